/*
 * Gathers what one model file's reference page says, as plain data with links. referencePageOf
 * makes a builder for a single call, which fills one page in steps: imports, headers, then the
 * status types, components and triggers declared in the file. Declarations are picked by the file
 * index in their location, but their users and callers are sought in the whole model, so entries
 * can link to other pages. The steps lean on resolution tables that run parallel to the model's
 * lists, so positions are counted over the whole model, not over this file.
 */
#include "generators/ReferencePage.h"

#include <functional>
#include <string_view>

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "generators/UmbrellaContents.h"

namespace {

PageSpan words(std::string text) { return {PageSpan::Kind::Words, std::move(text), {}}; }
PageSpan code(std::string text) { return {PageSpan::Kind::Code, std::move(text), {}}; }

// An entry and the links to it both take their anchor from these two functions, so they agree. The
// prefixes keep a status type and a component of the same name apart on one page: `lamp` gives
// "status-type-lamp" or "component-lamp".
std::string statusTypeAnchor(std::string_view name) {
  return "status-type-" + std::string(name);
}
std::string componentAnchor(std::string_view name) { return "component-" + std::string(name); }

// Keeps references to its inputs, which must outlive it. It is good for one page: build() moves
// the result out, so a second call would start from a moved-from page.
class PageBuilder {
 public:
  PageBuilder(const ModelAst& model, const ModelResolution& resolution, const SourceFiles& files,
              const std::vector<std::uint32_t>& importedFiles, std::size_t file)
      : model(model), resolution(resolution), files(files), importedFiles(importedFiles),
        file(file) {}

  ReferencePage build() {
    const std::string& name = files.name(file);
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is the
    // title. Unlike in pageNameOf, the extension stays.
    page.title = name.substr(name.find_last_of('/') + 1);
    addImports();
    addHeaders();
    for (const StatusTypeDecl& type : model.statusTypes) {
      if (type.name.where.file == file) addStatusType(type);
    }
    for (std::size_t c = 0; c < model.components.size(); ++c) {
      if (model.components[c].name.where.file == file) addComponent(c);
    }
    for (std::size_t r = 0; r < model.refinements.size(); ++r) {
      if (model.refinements[r].where.file == file) addTrigger(r);
    }
    return std::move(page);
  }

 private:
  // The page of a declaration at `where`: empty for this one.
  std::string pageOf(const SourceLocation& where) const {
    return where.file == file ? "" : pageNameOf(files.name(where.file));
  }
  PageSpan statusTypeLink(std::uint32_t type) const {
    const StatusTypeDecl& decl = model.statusTypes[type];
    return {PageSpan::Kind::Link, "",
            {std::string(decl.name.text), pageOf(decl.name.where), statusTypeAnchor(decl.name.text)}};
  }
  PageSpan componentLink(std::uint32_t component) const {
    const ComponentDecl& decl = model.components[component];
    return {PageSpan::Kind::Link, "",
            {std::string(decl.name.text), pageOf(decl.name.where), componentAnchor(decl.name.text)}};
  }

  // Each file that this one imports, once, by the path of its first import.
  void addImports() {
    // Marks files by index, not by path: two imports that reach one file by different paths give
    // one link, with the first path as its text. An index past the end of `files` names no file
    // and gives no link.
    std::vector<bool> linked(files.size(), false);
    for (std::size_t i = 0; i < model.imports.size() && i < importedFiles.size(); ++i) {
      const std::uint32_t reached = importedFiles[i];
      if (model.imports[i].where.file != file || reached >= files.size() || linked[reached]) {
        continue;
      }
      linked[reached] = true;
      page.imports.push_back({model.imports[i].path, pageNameOf(files.name(reached)), ""});
    }
  }

  // Reuses the umbrella header's ordering on a narrower list: this file's headers, less the kinds
  // whose source is the model. The predicate passed on affects only providers and stacks, which
  // the page does not read. The standard headers are those that the types of the whole model name.
  void addHeaders() {
    std::vector<HeaderName> headers;
    for (const HeaderName& header : headerNamesOf(model)) {
      if (headerKind(header.kind).facts.source != HeaderSource::Model && header.where.file == file) {
        headers.push_back(header);
      }
    }
    const UmbrellaContents contents = umbrellaContentsOf(
        model, headers, [&](const ComponentDecl& component) { return component.name.where.file == file; });
    page.headers = contents.standardHeaders;
    page.headers.push_back("\"mode_support.h\"");
    for (const auto& block : contents.includes) {
      for (const std::string& header : block) page.headers.push_back("\"" + header + "\"");
    }
  }

  // `type` must be the element of model.statusTypes itself, not a copy, as its index is worked out
  // from its address. One pass over the components finds the status variables and services that
  // use it, one over the refinements the triggers.
  void addStatusType(const StatusTypeDecl& type) {
    PageStatusType entry{std::string(type.name.text), statusTypeAnchor(type.name.text),
                         type.wrapped.text, std::string(model.docOf(type.name.where)), {}};
    const std::uint32_t index = static_cast<std::uint32_t>(&type - model.statusTypes.data());
    std::size_t variable = 0;
    for (std::size_t c = 0; c < model.components.size(); ++c) {
      const ComponentDecl& component = model.components[c];
      if (component.status) {
        for (const VariableDecl& declared : component.status->variables) {
          // resolution.variableTypes is one flat list of the status variables of all components,
          // in model order, so the counter must move on for each variable, matched or not. With
          // two variables in the first component and no status section in the second, the third's
          // first variable is number 2.
          if (resolution.variableTypes[variable++] != index) continue;
          entry.users.push_back({words("status variable "), code(std::string(declared.name.text)),
                                 words(" of "), componentLink(static_cast<std::uint32_t>(c))});
        }
      }
      for (const auto* section : {&component.top, &component.bottom}) {
        if (!*section) continue;
        for (const ServiceDecl& service : (*section)->services) {
          // One flag for the whole service, so that one which returns the type and also takes it
          // twice is listed once.
          bool uses = isOf(service.returnType, index);
          for (const ParameterDecl& parameter : service.parameters) uses |= isOf(parameter.type, index);
          if (!uses) continue;
          entry.users.push_back({words("service "), code(std::string(service.name.text)),
                                 words(" of "), componentLink(static_cast<std::uint32_t>(c))});
        }
      }
    }
    for (std::size_t r = 0; r < model.refinements.size(); ++r) {
      if (resolution.refinements[r].statusType != index) continue;
      entry.users.push_back(
          {words("the trigger of "), componentLink(resolution.refinements[r].refined)});
    }
    page.statusTypes.push_back(std::move(entry));
  }

  // The resolution finds a type by the address of its TypeText, so the argument must be the
  // model's own object: a copy would not be found. A type absent from the map is no use of a
  // status type.
  bool isOf(const TypeText& type, std::uint32_t statusType) const {
    const auto found = resolution.statusTypeTexts.find(&type);
    return found != resolution.statusTypeTexts.end() && found->second == statusType;
  }

  PageItem serviceItem(const ServiceDecl& service) const {
    PageItem item{{code(signatureOf(service))}, std::string(model.docOf(service.name.where)), {}};
    for (const ParameterDecl& parameter : service.parameters) {
      const std::string_view doc = model.docOf(parameter.name.where);
      // The signature shows each parameter already, so only those with a doc comment get a line of
      // their own.
      if (!doc.empty()) item.details.push_back({{code(std::string(parameter.name.text))}, std::string(doc), {}});
    }
    return item;
  }

  void addComponent(std::size_t index) {
    const ComponentDecl& component = model.components[index];
    const std::string name(component.name.text);
    PageComponent entry{name, componentAnchor(name), std::string(model.docOf(component.name.where)),
                        {}, {}, {}, {}, {}};
    // The sentence grows by optional clauses, each of which brings its own leading semicolon; the
    // full stop is added after them, whichever are present.
    entry.headers = {words("Its interface class "), code(name), words(" is in "),
                     code(CG_InterfaceHeaderFileName(name))};
    if (hasTopServices(component)) {
      entry.headers.push_back(words("; a provider of its top services derives from "));
      entry.headers.push_back(code(name + "::" + tolv::upperCase(name)));
    }
    if (component.status) {
      entry.headers.push_back(words("; its status type refinement layer is in "));
      entry.headers.push_back(code(CG_StatusTypeRefinementFileName(name)));
    }
    entry.headers.push_back(words("."));
    if (component.status) {
      // Where this component's variables start in the flat list: after those of all earlier
      // components, whatever their file. With 2 and 3 variables before it, `first` is 5 and its
      // own are 5, 6 and so on. This must count just as addStatusType does.
      std::size_t first = 0;
      for (std::size_t c = 0; c < index; ++c) {
        if (model.components[c].status) first += model.components[c].status->variables.size();
      }
      for (std::size_t v = 0; v < component.status->variables.size(); ++v) {
        const VariableDecl& variable = component.status->variables[v];
        entry.variables.push_back({{statusTypeLink(resolution.variableTypes[first + v]),
                                    words(" "), code(std::string(variable.name.text))},
                                   std::string(model.docOf(variable.name.where)), {}});
      }
    }
    if (component.top) {
      for (const ServiceDecl& service : component.top->services) entry.top.push_back(serviceItem(service));
    }
    if (component.bottom) {
      for (const ServiceDecl& service : component.bottom->services) entry.bottom.push_back(serviceItem(service));
    }
    // Refinements of all files are searched, since one declared elsewhere may call this
    // component's services.
    for (std::size_t r = 0; r < model.refinements.size(); ++r) {
      const ModelResolution::Refinement& links = resolution.refinements[r];
      if (links.provider != index) continue;
      const RefineDecl& refinement = model.refinements[r];
      entry.triggeredBy.push_back({code(std::string(refinement.demon->service.text)),
                                   words(", when "), componentLink(links.refined), words("'s "),
                                   statusTypeLink(links.statusType), words(" is assigned")});
    }
    page.components.push_back(std::move(entry));
  }

  // Dereferences the refinement's demon and its referenced component without a test, so it relies
  // on a checked model.
  void addTrigger(std::size_t index) {
    const RefineDecl& refinement = model.refinements[index];
    const ModelResolution::Refinement& links = resolution.refinements[index];
    const std::string layer =
        CG_ConstraintUpdateRefinementFileName(std::string(refinement.component.text),
                                              std::string(refinement.demon->statusType.text),
                                              std::string(referencedComponent(refinement)->text));
    PageItem item{{words("Assigning "), componentLink(links.refined), words("'s "),
                   statusTypeLink(links.statusType), words(" calls "), componentLink(links.provider),
                   code("." + std::string(refinement.demon->service.text) + "()"),
                   words(std::string(links.bottom ? ", a bottom service," : "") +
                         " on the provider that "),
                   code(CG_INITIALIZE_CONSTRAINT),
                   words(" gives it; the layer is in "), code(layer), words(".")},
                  std::string(model.docOf(refinement.where)),
                  {}};
    // Both inserts go just before the last span, the full stop, so the link lands after the words:
    // "the layer is in X, and references Y." When the provider is itself the referenced component,
    // the text has named it already.
    if (links.referenced != links.provider) {
      item.text.insert(item.text.end() - 1, words(", and references "));
      item.text.insert(item.text.end() - 1, componentLink(links.referenced));
    }
    page.triggers.push_back(std::move(item));
  }

  const ModelAst& model;
  const ModelResolution& resolution;
  const SourceFiles& files;
  const std::vector<std::uint32_t>& importedFiles;
  const std::size_t file;
  ReferencePage page;
};

}  // namespace

ReferencePage referencePageOf(const ModelAst& model, const ModelResolution& resolution,
                              const SourceFiles& files,
                              const std::vector<std::uint32_t>& importedFiles, std::size_t file) {
  return PageBuilder(model, resolution, files, importedFiles, file).build();
}

std::string pageNameOf(const std::string& modelFile) {
  std::string name = modelFile.substr(modelFile.find_last_of('/') + 1);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes, and a leading dot is no extension: "a/b.c.mc" gives "b.c", while
  // ".mc" stays as it is.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}
