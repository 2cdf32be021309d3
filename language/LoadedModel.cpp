#include "language/LoadedModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::uint32_t NOT_DECLARED = ModelResolution::NONE;

template <typename Visit>
void forEachService(const ComponentDecl& component, Visit visit) {
  for (const auto* section : {&component.top, &component.bottom}) {
    if (!*section) continue;
    for (const ServiceDecl& service : (*section)->services) visit(service);
  }
}

}  // namespace

LoadedModel::LoadedModel(const ModelAst& model, const ModelResolution& resolution,
                         const Progress& progress) {
  try {
    build(model, resolution, progress);
  } catch (...) {
    if (progress) progress(*this, FAILED);
    throw;
  }
}

void LoadedModel::build(const ModelAst& model, const ModelResolution& resolution,
                        const Progress& progress) {
  // The status type that a service's type is, or NOT_DECLARED for a C++ type.
  const auto statusTypeOf = [&](const TypeText& type) {
    const auto found = resolution.statusTypeTexts.find(&type);
    return found == resolution.statusTypeTexts.end() ? NOT_DECLARED : found->second;
  };

  // Every distinct C++ type text becomes one CppType.
  std::unordered_map<std::string_view, std::size_t> cppTypeIndex;
  std::vector<const std::string*> cppTypeTexts;
  const auto noteCppType = [&](const TypeText& type) {
    if (type.text == "void" || statusTypeOf(type) != NOT_DECLARED) return;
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
    statusTypes.emplace_back(std::string(type.name.text), &cppTypes[cppTypeIndex.at(type.wrapped.text)]);
  }
  const auto typeOf = [&](const TypeText& type) -> const Type* {
    if (type.text == "void") return nullptr;
    const std::uint32_t status = statusTypeOf(type);
    if (status != NOT_DECLARED) return &statusTypes[status];
    return &cppTypes[cppTypeIndex.at(type.text)];
  };

  // Per component: its variables, services interfaces and services, then
  // the component itself, linked both ways. The services of each section lie
  // side by side from `firstService` on: [component][0] top, [1] bottom.
  std::vector<std::array<std::size_t, 2>> firstService;
  firstService.reserve(model.components.size());
  std::size_t variableIndex = 0;
  for (const ComponentDecl& component : model.components) {
    StatusAPI* statusAPI = nullptr;
    if (component.status) {
      statusAPI = &statusAPIs.emplace_back().object;
      for (const VariableDecl& variable : component.status->variables) {
        const std::uint32_t type = resolution.variableTypes[variableIndex++];
        const StatusVariable& added =
            variables.emplace_back(std::string(variable.name.text), &statusTypes[type]).object;
        statusAPI->addStatusVar(std::string(variable.name.text), &added);
      }
    }
    ServicesAPI* sections[2] = {nullptr, nullptr};
    const std::optional<ServicesSection>* declared[2] = {&component.top, &component.bottom};
    std::array<std::size_t, 2>& first = firstService.emplace_back();
    for (int s = 0; s < 2; ++s) {
      first[s] = services.size();
      if (!*declared[s]) continue;
      sections[s] = &servicesAPIs.emplace_back();
      for (const ServiceDecl& service : (*declared[s])->services) {
        ServiceInterface& added =
            services.emplace_back(std::string(service.name.text), sections[s], typeOf(service.returnType));
        for (const ParameterDecl& parameter : service.parameters) {
          added.appendParameter(std::string(parameter.name.text), typeOf(parameter.type));
        }
        sections[s]->addService(&added);
      }
    }
    ModeComponent& added =
        components.emplace_back(std::string(component.name.text), statusAPI, sections[0], sections[1]).object;
    if (statusAPI) statusAPI->setParent(&added);
    for (ServicesAPI* section : sections) {
      if (section) section->setContainer(&added);
    }
    if (progress) progress(*this, components.size());
  }

  for (const ModelResolution::Refinement& links : resolution.refinements) {
    const ServiceInterface& service =
        services[firstService[links.provider][links.bottom ? 1 : 0] + links.service];
    const StatusVariableDemon& addedDemon =
        demons.emplace_back(&statusTypes[links.statusType], &service);
    const ModeComponent& refined = components[links.refined].object;
    refinements.emplace_back(refined.getStatusInterface(), &addedDemon,
                             &components[links.referenced].object);
  }
}
