#include "playground/ModelParts.h"

#include <string_view>

#include "model/Type.h"

namespace {

template <typename Decl>
const Decl* namedIn(const std::vector<Decl>& decls, std::string_view name) {
  for (const Decl& decl : decls) {
    if (decl.name.text == name) return &decl;
  }
  return nullptr;
}

const ServiceDecl* serviceNamed(const ComponentDecl& component, std::string_view name) {
  for (const auto* section : {&component.top, &component.bottom}) {
    if (!*section) continue;
    if (const ServiceDecl* service = namedIn((*section)->services, name)) return service;
  }
  return nullptr;
}

}  // namespace

// Each kind of object lies in declaration order, so the sets that a model
// object hands out (in address order) pair with the declarations one by
// one. Status types and services are found by name: the model declares a
// status type once, a service once in its component.
ModelParts::ModelParts(LoadedModel& loaded, const ModelAst& model) : model(model) {
  for (std::size_t index = 0; index < model.components.size(); ++index) {
    const ComponentDecl& declared = model.components[index];
    const ModeComponent& component = loaded.component(index);
    places[&component] = declared.name.where;
    if (const StatusAPI* status = component.getStatusInterface(); status && declared.status) {
      auto variable = declared.status->variables.begin();
      for (const StatusVariable* object : status->getStatusVars()) {
        if (variable == declared.status->variables.end()) break;
        places[object] = (variable++)->name.where;
        addStatusType(object->getType());
      }
    }
    if (const ServicesAPI* top = component.getTopInterface()) {
      for (const ServiceInterface* service : top->getServices()) addService(service);
    }
  }
  for (std::size_t index = 0; index < model.refinements.size(); ++index) {
    const RefineDecl& declared = model.refinements[index];
    const StatusAPIRefinement& refinement = loaded.refinement(index);
    places[&refinement] = declared.where;
    const StatusVariableDemon* demon = refinement.getDemonType();
    if (!demon || !declared.demon) continue;
    places[demon] = declared.demon->where;
    addStatusType(demon->getExtends());
    // A bottom service is reached through the demons that invoke it alone.
    if (const ServiceInterface* service = demon->getServiceToInvoke()) addService(service);
  }
}

void ModelParts::addStatusType(const StatusType* type) {
  if (!type || places.count(type)) return;
  if (const StatusTypeDecl* declared = namedIn(model.statusTypes, type->getTypeName())) {
    places[type] = declared->name.where;
  }
}

void ModelParts::addService(const ServiceInterface* service) {
  if (places.count(service)) return;
  const ServicesAPI* section = service->getServiceContainer();
  const ModeComponent* component = section ? section->getContainer() : nullptr;
  if (!component) return;
  const ComponentDecl* declared = namedIn(model.components, component->getName());
  const ServiceDecl* found = declared ? serviceNamed(*declared, service->getServiceName()) : nullptr;
  if (found) places[service] = found->name.where;
}

std::optional<SourceLocation> ModelParts::placeOf(const void* part) const {
  const auto found = places.find(part);
  if (found == places.end()) return std::nullopt;
  return found->second;
}
