/*
 * Writes a checked model as one JSON document, streamed member by member through a JsonWriter.
 * Before any member is written, the constructor sorts all declarations by place and numbers them,
 * and groups the headers by the declaration they come from. The writing methods then only read
 * these tables, so a declaration can refer by number to one that comes later in the document. The
 * numbers are positions in the "declarations" array, not the indices of the syntax tree, and
 * declarationOf turns the latter into the former.
 */
#include "language/ModelJson.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "language/text/JsonWriter.h"

namespace {

using Layout = JsonWriter::Layout;

// A declaration of the model: which one, by its kind and its indices in the
// syntax tree.
struct Declaration {
  enum class Kind : std::uint8_t { StatusType, Component, StatusVariable, Service, Refinement };
  Kind kind;
  SourceLocation where;  // of its name, by which the declarations are ordered
  // For a variable or a service this is the component that holds it: the second bottom service of
  // component 3 has index 3, member 1 and bottom true.
  std::uint32_t index;   // of the status type, component or refinement
  std::uint32_t member = 0;  // of a variable or a service in its section
  bool bottom = false;       // a service of the bottom section
};

// These strings are values in the document, so changing one changes the format. The switch has no
// default, which lets a compiler warn when a new kind is not handled.
const char* kindName(Declaration::Kind kind) {
  switch (kind) {
    case Declaration::Kind::StatusType: return "status_type";
    case Declaration::Kind::Component: return "component";
    case Declaration::Kind::StatusVariable: return "status_variable";
    case Declaration::Kind::Service: return "service";
    case Declaration::Kind::Refinement: break;
  }
  return "refinement";
}

class ModelJsonWriter {
 public:
  ModelJsonWriter(std::ostream& out, const ModelCheck& check, const GeneratedCode& code)
      : json(out),
        code(code),
        check(check),
        model(check.model),
        resolution(check.resolution),
        sources(check.sources) {
    // Runs in the body, when every reference it reads through and every table it fills has been
    // initialised.
    number();
  }

  void write(const GeneratorRequest* request) {
    json.beginObject();
    json.member("modegen_model_version", MODEL_JSON_VERSION);
    // The parameter hides the method of the same name, hence `this->`.
    if (request) this->request(*request);
    files();
    imports();
    declarations();
    writtenHeaders();
    json.endObject();
    json.finish();
  }

 private:
  using Kind = Declaration::Kind;

  // Every declaration gets its index, in the order of the places of their
  // names: file by file, as each file declares them.
  void number() {
    // Kinds without a section leave `member` at 0 and `bottom` at false; declarationOf has the
    // same defaults, so that its keys match.
    const auto add = [&](Kind kind, const Name& name, std::size_t index, std::size_t member = 0,
                         bool bottom = false) {
      declared.push_back({kind, name.where, static_cast<std::uint32_t>(index),
                          static_cast<std::uint32_t>(member), bottom});
    };
    for (std::size_t i = 0; i < model.statusTypes.size(); ++i) {
      add(Kind::StatusType, model.statusTypes[i].name, i);
    }
    for (std::size_t i = 0; i < model.components.size(); ++i) {
      const ComponentDecl& component = model.components[i];
      add(Kind::Component, component.name, i);
      if (component.status) {
        for (std::size_t v = 0; v < component.status->variables.size(); ++v) {
          add(Kind::StatusVariable, component.status->variables[v].name, i, v);
        }
      }
      for (const bool bottom : {false, true}) {
        const std::optional<ServicesSection>& section = bottom ? component.bottom : component.top;
        if (!section) continue;
        for (std::size_t s = 0; s < section->services.size(); ++s) {
          add(Kind::Service, section->services[s].name, i, s, bottom);
        }
      }
    }
    for (std::size_t i = 0; i < model.refinements.size(); ++i) {
      // A refinement is placed and named by its `component` name, not by its keyword.
      add(Kind::Refinement, model.refinements[i].component, i);
    }
    // Must come before indexOf is filled, which records final positions. Stable, so that equal
    // places would keep the order in which they were added.
    std::stable_sort(declared.begin(), declared.end(),
                     [](const Declaration& a, const Declaration& b) { return a.where < b.where; });
    for (std::size_t at = 0; at < declared.size(); ++at) {
      const Declaration& declaration = declared[at];
      indexOf[{declaration.kind, declaration.index, declaration.member, declaration.bottom}] = at;
    }
    // The status variables' types, components and variables in declaration
    // order, as the checker resolved them.
    std::size_t variable = 0;
    // Each component gets an offset, also one without a status section, so that the component's
    // index can be used directly: 2, 0 and 3 variables give offsets 0, 2 and 2.
    variableTypeOffsets.reserve(model.components.size());
    for (const ComponentDecl& component : model.components) {
      variableTypeOffsets.push_back(variable);
      if (component.status) variable += component.status->variables.size();
    }
    for (std::size_t i = 0; i < resolution.headers.size(); ++i) {
      const HeaderName& header = resolution.headers[i];
      const HeaderSource source = code.factsOf(header.kind).source;
      // A header of the whole model belongs to no declaration; it appears only in the list that
      // writtenHeaders writes.
      if (source == HeaderSource::Model) continue;
      const Kind kind = source == HeaderSource::Component ? Kind::Component : Kind::Refinement;
      // Keeps pointers into the resolution's headers, which must therefore stay unchanged while
      // the writer is in use.
      headersOf[{kind, header.declaration}].push_back(&header);
    }
  }

  std::size_t declarationOf(Kind kind, std::size_t index, std::size_t member = 0,
                            bool bottom = false) const {
    // Throws std::out_of_range for a declaration that was never numbered, rather than writing a
    // wrong reference.
    return indexOf.at({kind, static_cast<std::uint32_t>(index),
                       static_cast<std::uint32_t>(member), bottom});
  }

  void request(const GeneratorRequest& asked) {
    json.key("request").beginObject();
    json.member("generator", asked.generator);
    json.member("options", asked.options);
    json.member("output_dir", asked.outputDir);
    json.member("list_only", asked.listOnly);
    json.endObject();
  }

  // A place of the model: a range on one line, its end the column after it.
  void place(const char* name, const SourceRange& range) {
    json.key(name).beginObject(Layout::OneLine);
    json.member("file", range.start.file);
    json.member("line", range.start.line);
    json.member("column", range.start.column);
    json.member("end_line", range.start.line);
    // A name of length 3 at column 5 ends at column 8.
    json.member("end_column", range.start.column + static_cast<int>(range.length));
    json.endObject();
  }

  void files() {
    // The import that first reached each imported file.
    std::vector<std::size_t> reachedBy(sources.size(), SIZE_MAX);
    // Goes from the last import to the first, so that the earliest one is what remains: if imports
    // 0 and 2 both reach file 4, entry 2 is written first and then replaced by 0. The condition
    // tests before it decrements, which also handles an empty list with an unsigned index.
    for (std::size_t i = check.importedFiles.size(); i-- > 0;) {
      const std::uint32_t file = check.importedFiles[i];
      // NO_FILE is not an index into `reachedBy` and must be passed over.
      if (file != ModelCheck::NO_FILE) reachedBy[file] = i;
    }
    json.key("files").beginArray();
    for (std::size_t file = 0; file < sources.size(); ++file) {
      json.beginObject(Layout::OneLine);
      json.member("path", sources.name(file));
      json.member("named", !sources.imported(file));
      // The member is left out, not written as null, when the file was named or no import is known
      // to reach it. Its value is an index into the "imports" array.
      if (sources.imported(file) && reachedBy[file] != SIZE_MAX) {
        json.member("reached_by", reachedBy[file]);
      }
      json.endObject();
    }
    json.endArray();
  }

  void imports() {
    json.key("imports").beginArray();
    // Written in the order of the model and without skipping any, since "reached_by" counts on
    // these positions.
    for (std::size_t i = 0; i < model.imports.size(); ++i) {
      const ImportDecl& import = model.imports[i];
      json.beginObject(Layout::OneLine);
      json.member("path", import.path);
      place("place", import.range());
      // `importedFiles` runs parallel to the model's imports but may be shorter; an import with no
      // entry, or with NO_FILE, is written without "reaches".
      if (i < check.importedFiles.size() && check.importedFiles[i] != ModelCheck::NO_FILE) {
        json.member("reaches", check.importedFiles[i]);
      }
      json.endObject();
    }
    json.endArray();
  }

  void type(const char* name, const TypeText& type) {
    json.key(name).beginObject(Layout::OneLine);
    json.member("written", type.spelling);
    json.member("canonical", type.text);
    place("place", type.range());
    // Looked up by address, so callers must pass the TypeText of the syntax tree itself. Only a
    // type that is a declared status type gets the member; a C++ type goes without it.
    const auto found = resolution.statusTypeTexts.find(&type);
    if (found != resolution.statusTypeTexts.end()) {
      json.member("status_type", declarationOf(Kind::StatusType, found->second));
    }
    json.endObject();
  }

  // Only components and refinements have entries in headersOf; the other kinds get an empty array,
  // so that the member is there for every declaration.
  void headers(Kind kind, std::size_t index) {
    json.key("headers").beginArray();
    const auto found = headersOf.find({kind, index});
    if (found != headersOf.end()) {
      for (const HeaderName* header : found->second) {
        json.beginObject(Layout::OneLine);
        json.member("file", header->fileName);
        json.member("kind", headerKindName(code.factsOf(header->kind)));
        json.endObject();
      }
    }
    json.endArray();
  }

  void declarations() {
    json.key("declarations").beginArray();
    // The order of `declared` is what the numbers mean: skipping or reordering an entry here would
    // make every later reference point to the wrong declaration.
    for (const Declaration& declaration : declared) {
      json.beginObject();
      json.member("kind", kindName(declaration.kind));
      switch (declaration.kind) {
        case Kind::StatusType: statusType(declaration); break;
        case Kind::Component: component(declaration); break;
        case Kind::StatusVariable: statusVariable(declaration); break;
        case Kind::Service: service(declaration); break;
        case Kind::Refinement: refinement(declaration); break;
      }
      json.endObject();
    }
    json.endArray();
  }

  // A declaration's name and place, and its doc comment if it has one,
  // which the model keeps by the place of the name (a refinement's, by that
  // of its keyword: `documented`).
  void named(const Name& name, const SourceLocation* documented = nullptr) {
    json.member("name", name.text);
    place("place", name.range());
    const std::string_view doc = model.docOf(documented ? *documented : name.where);
    // No comment and an empty one look the same here: neither gives a "doc" member.
    if (!doc.empty()) json.member("doc", doc);
  }

  void statusType(const Declaration& declaration) {
    const StatusTypeDecl& type = model.statusTypes[declaration.index];
    named(type.name);
    headers(Kind::StatusType, declaration.index);
    // The local variable hides the method `type`.
    this->type("type", type.wrapped);
  }

  // Writes the numbers of a section's members, not the members themselves, which have their own
  // entries. A component numbered 0 whose two variables come right after it gives [1, 2].
  void members(const char* name, Kind kind, std::size_t component, std::size_t count,
               bool bottom = false) {
    json.key(name).beginArray(Layout::OneLine);
    for (std::size_t member = 0; member < count; ++member) {
      json.number(static_cast<std::int64_t>(declarationOf(kind, component, member, bottom)));
    }
    json.endArray();
  }

  void component(const Declaration& declaration) {
    const ComponentDecl& component = model.components[declaration.index];
    named(component.name);
    headers(Kind::Component, declaration.index);
    if (component.status) {
      json.key("status").beginObject();
      // The section holds only a start, so the length is given here: "status" is 6 characters
      // long, and from column 3 the range ends at 9.
      place("place", {component.status->where, 6});
      members("variables", Kind::StatusVariable, declaration.index,
              component.status->variables.size());
      json.endObject();
    }
    for (const bool bottom : {false, true}) {
      // An absent section gives no member at all, whereas a declared one without services gives an
      // empty "services" array.
      const std::optional<ServicesSection>& section = bottom ? component.bottom : component.top;
      if (!section) continue;
      json.key(bottom ? "bottom" : "top").beginObject();
      // The lengths of "bottom" and "top". They are unsigned because a value chosen at run time
      // may not be narrowed inside braces.
      place("place", {section->where, bottom ? 6u : 3u});
      members("services", Kind::Service, declaration.index, section->services.size(), bottom);
      json.endObject();
    }
  }

  void statusVariable(const Declaration& declaration) {
    const VariableDecl& variable =
        model.components[declaration.index].status->variables[declaration.member];
    named(variable.name);
    headers(Kind::StatusVariable, declaration.index);
    json.member("component", declarationOf(Kind::Component, declaration.index));
    // Two steps: the checker's flat list gives the status type's index in the syntax tree, and
    // declarationOf gives its number in the document. With offsets 0, 2 and 2, variable 1 of
    // component 2 reads variableTypes[3].
    json.member("status_type",
                declarationOf(Kind::StatusType,
                              resolution.variableTypes[variableTypeOffsets[declaration.index] +
                                                       declaration.member]));
    place("status_type_place", variable.type.range());
  }

  void service(const Declaration& declaration) {
    const ComponentDecl& component = model.components[declaration.index];
    // Here too the section must exist, as number() adds services only from declared sections.
    const ServiceDecl& service =
        (declaration.bottom ? *component.bottom : *component.top).services[declaration.member];
    named(service.name);
    headers(Kind::Service, declaration.index);
    json.member("component", declarationOf(Kind::Component, declaration.index));
    json.member("section", declaration.bottom ? "bottom" : "top");
    type("return_type", service.returnType);
    // Parameters are written in full inside their service. They are not in `declared`, so they
    // have no number and nothing can refer to them.
    json.key("parameters").beginArray();
    for (const ParameterDecl& parameter : service.parameters) {
      json.beginObject();
      named(parameter.name);
      type("type", parameter.type);
      json.endObject();
    }
    json.endArray();
  }

  void refinement(const Declaration& declaration) {
    const RefineDecl& refinement = model.refinements[declaration.index];
    // Parallel to the model's refinements: one index serves for both.
    const ModelResolution::Refinement& links = resolution.refinements[declaration.index];
    // The name and place are those of the component name, but the doc comment is looked up by the
    // place of the refinement itself.
    named(refinement.component, &refinement.where);
    headers(Kind::Refinement, declaration.index);
    json.member("component", declarationOf(Kind::Component, links.refined));
    // Written whether or not the source spells out a reference, so the link must be a valid
    // component index in both cases; the place below is written only when there is text to point
    // to.
    json.member("referenced_component", declarationOf(Kind::Component, links.referenced));
    if (refinement.references) place("references_place", refinement.references->range());
    // Without a demon in the source, its links are not read and the member is left out.
    if (refinement.demon) {
      const DemonDecl& demon = *refinement.demon;
      json.key("demon").beginObject();
      place("place", {demon.where, 5});
      json.member("status_type", declarationOf(Kind::StatusType, links.statusType));
      place("status_type_place", demon.statusType.range());
      json.member("provider", declarationOf(Kind::Component, links.provider));
      place("provider_place", demon.provider.range());
      // The service's index counts within its section, so `bottom` is needed as well: service 0
      // exists once in top and once in bottom.
      json.member("service",
                  declarationOf(Kind::Service, links.provider, links.service, links.bottom));
      place("service_place", demon.service.range());
      json.endObject();
    }
  }

  // The headers that a run on the model writes: those of the declarations
  // of the named files, and the umbrella header if asked for.
  void writtenHeaders() {
    json.key("headers").beginArray();
    for (const HeaderName& header : resolution.headers) {
      const HeaderSource source = code.factsOf(header.kind).source;
      // The header of an imported declaration is left out here, though that declaration's own
      // "headers" member still names it. A header of the whole model is kept wherever its place
      // is.
      if (source != HeaderSource::Model && sources.imported(header.where.file)) continue;
      json.beginObject(Layout::OneLine);
      json.member("file", header.fileName);
      json.member("kind", headerKindName(code.factsOf(header.kind)));
      if (source == HeaderSource::Model) {
        json.key("declaration").null();
      } else {
        // Chooses the kind just as number() does when it fills headersOf; the two must stay in
        // step.
        json.member("declaration",
                    declarationOf(source == HeaderSource::Component ? Kind::Component
                                                                    : Kind::Refinement,
                                  header.declaration));
      }
      json.endObject();
    }
    json.endArray();
  }

  JsonWriter json;
  // The writer holds references to the check and to the code, not copies, so both must outlive it.
  const GeneratedCode& code;
  const ModelCheck& check;
  const ModelAst& model;
  const ModelResolution& resolution;
  const SourceFiles& sources;
  // Sorted by place; the position of an entry is its number in the document.
  std::vector<Declaration> declared;
  // From kind, index, member and bottom to the position in `declared`. All four are needed: a
  // status type and a component can share index 0, and so can services of the two sections.
  std::map<std::tuple<Kind, std::uint32_t, std::uint32_t, bool>, std::size_t> indexOf;
  // For each component, where its variables start in the resolution's variableTypes.
  std::vector<std::size_t> variableTypeOffsets;
  std::map<std::pair<Kind, std::size_t>, std::vector<const HeaderName*>> headersOf;
};

}  // namespace

std::string headerKindName(const HeaderKindFacts& kind) {
  std::string name = kind.what;
  const std::string header = " header";
  // Cuts the ending only when something remains before it: "status type refinement header" goes
  // from 29 characters to 22, while a name that is just "header" is kept whole.
  if (name.size() > header.size() && name.compare(name.size() - header.size(), header.size(),
                                                  header) == 0) {
    name.resize(name.size() - header.size());
  }
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

void writeModelJson(std::ostream& out, const ModelCheck& check, const GeneratedCode& code,
                    const GeneratorRequest* request) {
  // The writer lives for this one call, so its references and its pointers into the check cannot
  // outlast what they refer to.
  ModelJsonWriter(out, check, code).write(request);
}
