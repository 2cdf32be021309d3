#include "language/LoadedModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// 32 bits, as symbols are: an index has an entry for every symbol, and a
// model of a million elements has two million of them.
using DeclIndex = std::uint32_t;
constexpr DeclIndex NOT_DECLARED = UINT32_MAX;

// Indices of the declarations by the symbol of their names, for linking.
template <typename Decl>
std::vector<DeclIndex> indexBySymbol(const std::vector<Decl>& decls, const Symbols& symbols) {
  std::vector<DeclIndex> index(symbols.size(), NOT_DECLARED);
  for (std::size_t i = 0; i < decls.size(); ++i) {
    index[decls[i].name.symbol] = static_cast<DeclIndex>(i);
  }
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
  const auto statusTypeIndex = indexBySymbol(model.statusTypes, model.symbols);
  const auto componentIndex = indexBySymbol(model.components, model.symbols);
  // The status type that a type text names, or NOT_DECLARED.
  const auto statusTypeOf = [&](const TypeText& type) {
    const auto symbol = model.symbols.find(type.text);
    return symbol == Symbols::NONE ? NOT_DECLARED : statusTypeIndex[symbol];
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
    const DeclIndex status = statusTypeOf(type);
    if (status != NOT_DECLARED) return &statusTypes[status];
    return &cppTypes[cppTypeIndex.at(type.text)];
  };

  // Per component: its variables, services interfaces and services, then
  // the component itself, linked both ways. A component's services lie side
  // by side, top ones first, from `firstService` on.
  std::vector<std::size_t> firstService;
  firstService.reserve(model.components.size());
  for (const ComponentDecl& component : model.components) {
    firstService.push_back(services.size());
    StatusAPI* statusAPI = nullptr;
    if (component.status) {
      statusAPI = &statusAPIs.emplace_back().object;
      for (const VariableDecl& variable : component.status->variables) {
        const StatusVariable& added =
            variables.emplace_back(std::string(variable.name.text),
                                   &statusTypes[statusTypeIndex[variable.type.symbol]])
                .object;
        statusAPI->addStatusVar(std::string(variable.name.text), &added);
      }
    }
    ServicesAPI* sections[2] = {nullptr, nullptr};
    const std::optional<ServicesSection>* declared[2] = {&component.top, &component.bottom};
    for (int s = 0; s < 2; ++s) {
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
  }

  for (const RefineDecl& refinement : model.refinements) {
    const DemonDecl& demon = *refinement.demon;
    const std::size_t providerIndex = componentIndex[demon.provider.symbol];
    const ServiceInterface* service = nullptr;
    std::size_t next = firstService[providerIndex];
    forEachService(model.components[providerIndex], [&](const ServiceDecl& candidate) {
      if (!service && candidate.name.text == demon.service.text) service = &services[next];
      ++next;
    });
    const StatusVariableDemon& addedDemon = demons.emplace_back(
        &statusTypes[statusTypeIndex[demon.statusType.symbol]], service);
    const ModeComponent& refined = components[componentIndex[refinement.component.symbol]].object;
    const ModeComponent& referenced =
        components[componentIndex[referencedComponent(refinement)->symbol]].object;
    refinements.emplace_back(refined.getStatusInterface(), &addedDemon, &referenced);
  }
}
