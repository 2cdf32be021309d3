#include "language/LoadedModel.h"

#include <string>
#include <unordered_map>

namespace {

// Indices by name, for linking.
template <typename Decl>
std::unordered_map<std::string, std::size_t> indexByName(const std::vector<Decl>& decls) {
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < decls.size(); ++i) index.emplace(decls[i].name.text, i);
  return index;
}

template <typename Visit>
void forEachService(const ComponentDecl& component, Visit visit) {
  for (const auto* section : {&component.top, &component.bottom}) {
    if (!*section) continue;
    for (const ServiceDecl& service : (*section)->services) visit(service);
  }
}

}  // namespace

LoadedModel::LoadedModel(const ModelAst& model) {
  const auto statusTypeIndex = indexByName(model.statusTypes);
  const auto componentIndex = indexByName(model.components);

  // Every distinct C++ type text becomes one CppType.
  std::unordered_map<std::string, std::size_t> cppTypeIndex;
  std::vector<const std::string*> cppTypeTexts;
  const auto noteCppType = [&](const TypeText& type) {
    if (type.text == "void" || statusTypeIndex.count(type.text)) return;
    if (cppTypeIndex.emplace(type.text, cppTypeTexts.size()).second)
      cppTypeTexts.push_back(&type.text);
  };
  std::size_t variableCount = 0, servicesAPICount = 0, serviceCount = 0, statusAPICount = 0;
  for (const StatusTypeDecl& type : model.statusTypes) noteCppType(type.wrapped);
  for (const ComponentDecl& component : model.components) {
    if (component.status) {
      ++statusAPICount;
      variableCount += component.status->variables.size();
    }
    servicesAPICount += (component.top ? 1 : 0) + (component.bottom ? 1 : 0);
    forEachService(component, [&](const ServiceDecl& service) {
      ++serviceCount;
      noteCppType(service.returnType);
      for (const ParameterDecl& parameter : service.parameters) noteCppType(parameter.type);
    });
  }

  // Reserved once: no array ever reallocates, so pointers into them hold.
  cppTypes.reserve(cppTypeTexts.size());
  statusTypes.reserve(model.statusTypes.size());
  variables.reserve(variableCount);
  servicesAPIs.reserve(servicesAPICount);
  services.reserve(serviceCount);
  statusAPIs.reserve(statusAPICount);
  components.reserve(model.components.size());
  demons.reserve(model.refinements.size());
  refinements.reserve(model.refinements.size());

  for (const std::string* text : cppTypeTexts) cppTypes.emplace_back(*text);
  for (const StatusTypeDecl& type : model.statusTypes) {
    statusTypes.emplace_back(type.name.text, &cppTypes[cppTypeIndex.at(type.wrapped.text)]);
  }
  const auto typeOf = [&](const TypeText& type) -> const Type* {
    if (type.text == "void") return nullptr;
    const auto status = statusTypeIndex.find(type.text);
    if (status != statusTypeIndex.end()) return &statusTypes[status->second];
    return &cppTypes[cppTypeIndex.at(type.text)];
  };

  // Per component: its variables, services interfaces and services, then
  // the component itself, linked both ways.
  std::unordered_map<const ServiceDecl*, const ServiceInterface*> serviceOf;
  for (const ComponentDecl& component : model.components) {
    StatusAPI* statusAPI = nullptr;
    if (component.status) {
      statusAPI = &statusAPIs.emplace_back();
      for (const VariableDecl& variable : component.status->variables) {
        const StatusVariable& added = variables.emplace_back(
            variable.name.text, &statusTypes[statusTypeIndex.at(variable.type.text)]);
        statusAPI->addStatusVar(variable.name.text, &added);
      }
    }
    ServicesAPI* sections[2] = {nullptr, nullptr};
    const std::optional<ServicesSection>* declared[2] = {&component.top, &component.bottom};
    for (int s = 0; s < 2; ++s) {
      if (!*declared[s]) continue;
      sections[s] = &servicesAPIs.emplace_back();
      for (const ServiceDecl& service : (*declared[s])->services) {
        ServiceInterface& added =
            services.emplace_back(service.name.text, sections[s], typeOf(service.returnType));
        for (const ParameterDecl& parameter : service.parameters) {
          added.appendParameter(parameter.name.text, typeOf(parameter.type));
        }
        sections[s]->addService(&added);
        serviceOf.emplace(&service, &added);
      }
    }
    ModeComponent& added =
        components.emplace_back(component.name.text, statusAPI, sections[0], sections[1]);
    if (statusAPI) statusAPI->setParent(&added);
    for (ServicesAPI* section : sections) {
      if (section) section->setContainer(&added);
    }
  }

  for (const RefineDecl& refinement : model.refinements) {
    const DemonDecl& demon = *refinement.demon;
    const ComponentDecl& provider = model.components[componentIndex.at(demon.provider.text)];
    const ServiceInterface* service = nullptr;
    forEachService(provider, [&](const ServiceDecl& candidate) {
      if (!service && candidate.name.text == demon.service.text) service = serviceOf.at(&candidate);
    });
    const StatusVariableDemon& addedDemon = demons.emplace_back(
        &statusTypes[statusTypeIndex.at(demon.statusType.text)], service);
    ModeComponent& refined = components[componentIndex.at(refinement.component.text)];
    refinements.emplace_back(refined.getStatusInterface(), &addedDemon,
                             &components[componentIndex.at(referencedComponent(refinement))]);
  }
}
