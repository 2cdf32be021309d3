#include "lsp/Hovers.h"

#include <sstream>

#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"


namespace {

// Uses listed in a hover, at most; the count says how many more.
constexpr std::size_t MOST_USES = 12;

std::string code(std::string_view text) { return "`" + std::string(text) + "`"; }

// A declaration's doc comment as a paragraph of its own, if it has one.
std::string docParagraph(const ModelIndex& index, const SourceLocation& declared) {
  const std::string_view text = index.check().model.docOf(declared);
  return text.empty() ? "" : std::string(text) + "\n\n";
}

struct FoundService {
  const ServiceDecl* service = nullptr;
  bool bottom = false;
};

FoundService serviceNamed(const ComponentDecl& component, std::string_view name) {
  const std::optional<ServicesSection>* sections[2] = {&component.top, &component.bottom};
  for (int s = 0; s < 2; ++s) {
    if (!*sections[s]) continue;
    for (const ServiceDecl& service : (*sections[s])->services) {
      if (service.name.text == name) return {&service, s == 1};
    }
  }
  return {};
}

std::string statusTypeHover(const ModelIndex& index, const std::string& name) {
  std::ostringstream out;
  const StatusTypeDecl* type = index.statusType(name);
  if (!type) return "";
  out << "```mc\nstatus " << name << " : " << type->wrapped.text << ";\n```\n"
      << docParagraph(index, type->name.where);
  out << "A status type wrapping the C++ type " << code(type->wrapped.text)
      << " (its `DATATYPE`).\n";
  std::vector<std::string> uses;
  const ModelAst& model = index.check().model;
  for (const ComponentDecl& component : model.components) {
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        if (variable.type.text == name) {
          uses.push_back("status variable " + code(std::string(component.name.text) + "." +
                                                   std::string(variable.name.text)));
        }
      }
    }
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        bool uses_type = service.returnType.text == name;
        for (const ParameterDecl& parameter : service.parameters) {
          uses_type = uses_type || parameter.type.text == name;
        }
        if (uses_type) {
          uses.push_back("service " + code(std::string(component.name.text) + "." +
                                           std::string(service.name.text)));
        }
      }
    }
  }
  for (const RefineDecl& refinement : model.refinements) {
    if (refinement.demon && refinement.demon->statusType.text == name) {
      uses.push_back("the demon of the refinement of " + code(refinement.component.text));
    }
  }
  if (uses.empty()) {
    out << "\nNot used.\n";
    return out.str();
  }
  out << "\nUsed by:\n";
  for (std::size_t i = 0; i < uses.size() && i < MOST_USES; ++i) out << "- " << uses[i] << "\n";
  if (uses.size() > MOST_USES) out << "- and " << uses.size() - MOST_USES << " more\n";
  return out.str();
}

std::string componentHover(const ModelIndex& index, const std::string& name) {
  const ComponentDecl* component = index.component(name);
  if (!component) return "";
  std::ostringstream out;
  out << "```mc\ncomponent " << name << "\n```\n" << docParagraph(index, component->name.where);
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (component->status) {
    out << "- status: " << count(component->status->variables.size(), "variable", "variables");
    std::string separator = " (";
    for (const VariableDecl& variable : component->status->variables) {
      out << separator << code(variable.name.text);
      separator = ", ";
    }
    out << (component->status->variables.empty() ? "" : ")") << "\n";
  }
  const std::optional<ServicesSection>* sections[2] = {&component->top, &component->bottom};
  for (int s = 0; s < 2; ++s) {
    if (!*sections[s]) continue;
    out << "- " << (s == 0 ? "top" : "bottom") << ": "
        << count((*sections[s])->services.size(), "service", "services");
    std::string separator = " (";
    for (const ServiceDecl& service : (*sections[s])->services) {
      out << separator << code(service.name.text);
      separator = ", ";
    }
    out << ((*sections[s])->services.empty() ? "" : ")") << "\n";
  }
  if (!component->status && !component->top && !component->bottom) out << "No sections.\n";
  out << "\nIts interface class is " << code(name) << ", in " << code(name + ".H") << ".\n";
  return out.str();
}

std::string serviceHover(const ModelIndex& index, const std::string& key) {
  const std::size_t dot = key.find('.');
  const ComponentDecl* component = index.component(key.substr(0, dot));
  if (!component) return "";
  const FoundService found = serviceNamed(*component, key.substr(dot + 1));
  if (!found.service) return "";
  std::string parameters;
  for (const ParameterDecl& parameter : found.service->parameters) {
    const std::string_view doc = index.check().model.docOf(parameter.name.where);
    if (!doc.empty()) {
      parameters += "- " + code(parameter.name.text) + ": " + std::string(doc) + "\n";
    }
  }
  if (!parameters.empty()) parameters += "\n";
  return "```cpp\n" + signatureOf(*found.service) + "\n```\n" +
         docParagraph(index, found.service->name.where) + parameters + "A " +
         (found.bottom ? "bottom" : "top") + " service of " + code(component->name.text) + ".\n";
}

// What the demon's layer does, in its header's words: the status type's
// class in the layer assigns and then calls the service through the
// pointer PROVIDERP to the provider's class PROVIDER::PROVIDER (upper-cased),
// which initializeConstraint sets and a provider derives from.
std::string demonHover(const ModelIndex& index, std::uint32_t refinementIndex) {
  const ModelAst& model = index.check().model;
  if (refinementIndex >= model.refinements.size()) return "";
  const RefineDecl& refinement = model.refinements[refinementIndex];
  if (!refinement.demon) return "";
  const DemonDecl& demon = *refinement.demon;
  const std::string type(demon.statusType.text), provider(demon.provider.text),
      service(demon.service.text);
  const std::string pointer = generatedCode().providerPointer(provider);
  const std::string providerClass = provider + "::" + generatedCode().nestedClassOf(provider);
  std::ostringstream out;
  out << "\n---\nDemon: in the refinement of " << code(refinement.component.text) << ", ";
  out << code("void operator=( const DATATYPE& d)") << " of " << code(type)
      << " assigns, then calls " << code(pointer + "->" + service + "()") << " when "
      << code(pointer) << " is set; "
      << code("void initializeConstraint(" + providerClass + "* ptr )") << " sets "
      << code(pointer) << " to the " << code(providerClass) << " to call, the class that "
      << code(provider) << "'s implementation derives from.\n";
  for (const HeaderName& header : headerNamesOf(model)) {
    if (generatedCode().factsOf(header.kind).role == HeaderRole::TriggerLayer &&
        header.declaration == refinementIndex) {
      std::string layer = header.fileName;
      if (layer.size() > 2 && layer.compare(layer.size() - 2, 2, ".H") == 0) {
        layer.resize(layer.size() - 2);
      }
      out << "\nThe mixin layer " << code(layer) << ", in " << code(header.fileName) << ".\n";
    }
  }
  return out.str();
}

}  // namespace

std::string hoverText(const ModelIndex& index, const Occurrence& occurrence) {
  std::string text;
  switch (occurrence.kind) {
    case SymbolKind::StatusType:
      text = statusTypeHover(index, occurrence.key);
      break;
    case SymbolKind::Component:
      text = componentHover(index, occurrence.key);
      break;
    case SymbolKind::Service:
      text = serviceHover(index, occurrence.key);
      break;
    case SymbolKind::Import: {
      const ModelCheck& check = index.check();
      if (occurrence.importedFile == ModelCheck::NO_FILE) return "Not found.";
      return "Imports " + code(check.sources.name(occurrence.importedFile)) + ".";
    }
  }
  if (occurrence.refinement != ModelCheck::NO_FILE) text += demonHover(index, occurrence.refinement);
  return text;
}

std::optional<Hover> hover(Documents& documents, const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const ModelIndex& index = *place->check->index;
  const Occurrence* occurrence =
      index.at(place->file, place->location.line, place->location.column);
  if (!occurrence) return std::nullopt;
  std::string text = hoverText(index, *occurrence);
  if (text.empty()) return std::nullopt;
  return Hover{std::move(text), documents.rangeOf(*place->check, occurrence->where)};
}
