#include "graph/ModelGraph.h"

namespace {

// UTF-8, as both formats read their input.
const char* const RIGHT_ARROW = "\xE2\x86\x92";

// "«word»", as UML marks a kind of element.
std::string stereotype(const char* word) { return std::string("\xC2\xAB") + word + "\xC2\xBB"; }

// The checker warns of the same two conditions. They are read off the model
// here rather than off the diagnostics, which may also hold other warnings
// at the same place.
bool triggerNeedsHelp(const ServiceDecl& service, bool bottom) {
  return bottom || !service.parameters.empty();
}

}  // namespace

ModelGraph graphOf(const ModelAst& model, const ModelResolution& resolution,
                   const SourceFiles& files) {
  ModelGraph graph;
  std::size_t variableIndex = 0;
  graph.components.reserve(model.components.size());
  for (const ComponentDecl& declared : model.components) {
    GraphComponent& component = graph.components.emplace_back();
    component.name = declared.name.text;
    component.imported = files.imported(declared.name.where.file);
    if (declared.status) {
      for (const VariableDecl& variable : declared.status->variables) {
        const StatusTypeDecl& type = model.statusTypes[resolution.variableTypes[variableIndex++]];
        component.variables.push_back({std::string(variable.name.text),
                                       std::string(variable.type.text), type.wrapped.text});
      }
    }
    for (const auto* section : {&declared.top, &declared.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        component.services.push_back({signatureOf(service), section == &declared.bottom});
      }
    }
  }

  graph.triggers.reserve(model.refinements.size());
  for (std::size_t i = 0; i < model.refinements.size(); ++i) {
    const DemonDecl& demon = *model.refinements[i].demon;
    const ModelResolution::Refinement& links = resolution.refinements[i];
    GraphTrigger& trigger = graph.triggers.emplace_back();
    trigger.from = links.refined;
    trigger.to = links.provider;
    trigger.statusType = demon.statusType.text;
    trigger.service = demon.service.text;
    if (links.referenced != links.provider) trigger.references = links.referenced;
    const ComponentDecl& provider = model.components[links.provider];
    const ServicesSection& section = links.bottom ? *provider.bottom : *provider.top;
    trigger.warned = triggerNeedsHelp(section.services[links.service], links.bottom);
  }
  return graph;
}

std::vector<std::string> headingLines(const GraphComponent& component) {
  if (component.imported) return {component.name, stereotype("imported")};
  return {component.name};
}

// "STATUS_POSITION position (int)"
std::vector<std::string> variableLines(const GraphComponent& component) {
  std::vector<std::string> lines;
  for (const GraphVariable& variable : component.variables) {
    lines.push_back(variable.statusType + " " + variable.name + " (" + variable.wrappedType + ")");
  }
  return lines;
}

std::vector<std::string> serviceLines(const GraphComponent& component) {
  std::vector<std::string> lines;
  for (const GraphService& service : component.services) {
    lines.push_back(service.bottom ? stereotype("bottom") + " " + service.signature
                                   : service.signature);
  }
  return lines;
}

std::vector<std::string> triggerLabelLines(const ModelGraph& graph, const GraphTrigger& trigger) {
  std::vector<std::string> lines{trigger.statusType + " " + RIGHT_ARROW + " " + trigger.service};
  if (trigger.references) {
    lines.push_back("references " + graph.components[*trigger.references].name);
  }
  return lines;
}
