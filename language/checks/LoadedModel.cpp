/*
 * Turns a checked model into linked objects for its types, components, services, variables and
 * refinements. A planning pass walks the syntax tree once, gives every object an index in arrays
 * shared by the whole model, and makes the types. Each component is then made at its planned
 * indices, and refinements come last because they point into finished components. Indices from the
 * resolution are used directly, so the model must have passed the checks without an error.
 */
#include "language/checks/LoadedModel.h"

#include <string>

namespace {

constexpr std::uint32_t NOT_DECLARED = ModelResolution::NONE;

// Visits the top services before the bottom ones, in declaration order, and skips a section that
// the component lacks.
template <typename Visit>
void forEachService(const ComponentDecl& component, Visit visit) {
  for (const auto* section : {&component.top, &component.bottom}) {
    if (!*section) continue;
    for (const ServiceDecl& service : (*section)->services) visit(service);
  }
}

// The status type that a service's type is, or NOT_DECLARED for a C++ type.
std::uint32_t statusTypeOf(const ModelResolution& resolution, const TypeText& type) {
  // The key is the address of the type's node, not its text, so the resolution must have been made
  // from this very syntax tree.
  const auto found = resolution.statusTypeTexts.find(&type);
  return found == resolution.statusTypeTexts.end() ? NOT_DECLARED : found->second;
}

}  // namespace

// Once the delegated constructor returns, the object counts as constructed. If building then
// throws, the destructor runs and destroys the components already finished.
LoadedModel::LoadedModel(const ModelAst& model, const ModelResolution& resolution)
    : LoadedModel(Planned{}, model, resolution) {
  for (std::size_t index = 0; index < componentCount(); ++index) buildComponent(index);
  buildRefinements();
}

// Makes the types and the plan but no component. It keeps the addresses of the model and the
// resolution, so both must outlive any building.
LoadedModel::LoadedModel(Planned, const ModelAst& model, const ModelResolution& resolution)
    : source(&model), resolution(&resolution), docComments(model.docComments) {
  plan();
}

// Only components flagged as built are destroyed, since the others have no objects at their
// places. This body runs before the members' own destructors, so demons and refinements still
// exist while the components they point to go.
LoadedModel::~LoadedModel() {
  for (std::size_t index = 0; index < componentsBuilt.size(); ++index) {
    if (componentsBuilt[index]) destroyComponent(index, allOf(index));
  }
}

// Works out the counts of a complete component from where the next one starts; the extra last
// place makes this work for the last component too. With firstService {4, 6} and the next place
// starting at 9, there are 2 top and 3 bottom services.
LoadedModel::Made LoadedModel::allOf(std::size_t index) const {
  const ComponentPlace& place = places[index];
  const ComponentPlace& next = places[index + 1];
  Made all;
  all.statusAPI = place.statusAPI != NO_PLACE;
  all.variables = next.firstVariable - place.firstVariable;
  for (int s = 0; s < 2; ++s) all.servicesAPI[s] = place.servicesAPI[s] != NO_PLACE;
  all.services[0] = place.firstService[1] - place.firstService[0];
  all.services[1] = next.firstService[0] - place.firstService[1];
  all.component = true;
  return all;
}

void LoadedModel::plan() {
  const ModelAst& model = *source;
  // Every distinct C++ type text becomes one CppType. Most status types of
  // a model wrap the type that the one before wraps: that type's index is
  // kept, not looked up again.
  std::vector<const std::string*> cppTypeTexts;
  const std::string* lastText = nullptr;
  std::size_t lastIndex = 0;
  const auto noteCppType = [&](const TypeText& type) {
    if (lastText && type.text == *lastText) return lastIndex;
    // When the text is already known, emplace adds nothing and returns the entry with its first
    // index. The texts int, int, float thus get 0, 0, 1.
    const auto [entry, added] = cppTypeIndex.emplace(type.text, cppTypeTexts.size());
    if (added) cppTypeTexts.push_back(&type.text);
    lastText = &type.text;
    lastIndex = entry->second;
    return lastIndex;
  };
  // Leaves out void and status types by the same tests as typeOf, so whatever typeOf looks up in
  // cppTypeIndex has been noted here.
  const auto noteServiceType = [&](const TypeText& type) {
    if (type.text != "void" && statusTypeOf(*resolution, type) == NOT_DECLARED) noteCppType(type);
  };
  // A status type wraps a C++ type, never void (see the checks).
  std::vector<std::size_t> wrapped;
  wrapped.reserve(model.statusTypes.size());
  for (const StatusTypeDecl& type : model.statusTypes) wrapped.push_back(noteCppType(type.wrapped));

  // Each component's objects follow those of the components before it. The
  // last place, past the components, holds the totals.
  places.reserve(model.components.size() + 1);
  // Running totals: each component's place starts as a copy of it, and it then moves on past that
  // component's variables and services.
  ComponentPlace next;
  std::uint32_t statusAPICount = 0, servicesAPICount = 0;
  for (const ComponentDecl& component : model.components) {
    ComponentPlace& place = places.emplace_back(next);
    if (component.status) {
      place.statusAPI = statusAPICount++;
      next.firstVariable += static_cast<std::uint32_t>(component.status->variables.size());
    }
    const std::optional<ServicesSection>* declared[2] = {&component.top, &component.bottom};
    std::uint32_t service = place.firstService[0];
    for (int s = 0; s < 2; ++s) {
      // Set even when the section is absent, so that its count comes out as zero. Starting at 4
      // with no top section and 3 bottom services, firstService is {4, 4} and the next component
      // starts at 7.
      place.firstService[s] = service;
      if (!*declared[s]) continue;
      place.servicesAPI[s] = servicesAPICount++;
      service += static_cast<std::uint32_t>((*declared[s])->services.size());
    }
    next.firstService[0] = next.firstService[1] = service;
    forEachService(component, [&](const ServiceDecl& declaredService) {
      noteServiceType(declaredService.returnType);
      for (const ParameterDecl& parameter : declaredService.parameters) {
        noteServiceType(parameter.type);
      }
    });
  }
  places.push_back(next);

  // Reserved once: no array ever reallocates, so pointers into them hold.
  cppTypes.reserve(cppTypeTexts.size());
  // Filled in the order of cppTypeTexts, so the indices handed out above are also the positions in
  // cppTypes.
  for (const std::string* text : cppTypeTexts) cppTypes.emplace_back(*text);
  statusTypes.reserve(model.statusTypes.size());
  for (std::size_t i = 0; i < model.statusTypes.size(); ++i) {
    const StatusTypeDecl& type = model.statusTypes[i];
    statusTypes.emplace_back(type.name.text, &cppTypes[wrapped[i]])
        .setDocComment(docOf(type.name.where));
  }
  componentsBuilt.assign(model.components.size(), 0);
  variables.allocate(next.firstVariable);
  servicesAPIs.allocate(servicesAPICount);
  services.allocate(next.firstService[0]);
  statusAPIs.allocate(statusAPICount);
  components.allocate(model.components.size());
  demons.reserve(model.refinements.size());
  refinements.reserve(model.refinements.size());
}

// Gives null for void. Any other type must belong to a service that plan() has visited, or the
// lookup by text throws.
const Type* LoadedModel::typeOf(const TypeText& type) const {
  if (type.text == "void") return nullptr;
  const std::uint32_t status = statusTypeOf(*resolution, type);
  if (status != NOT_DECLARED) return &statusTypes[status];
  return &cppTypes[cppTypeIndex.at(type.text)];
}

// Its variables, services interfaces and services, then the component
// itself, linked both ways. Should making one fail (out of memory), what was
// made of the component is destroyed again.
void LoadedModel::buildComponent(std::size_t index) {
  const ComponentDecl& component = source->components[index];
  const ComponentPlace& place = places[index];
  Made made;
  try {
    StatusAPI* statusAPI = nullptr;
    if (component.status) {
      statusAPI = &statusAPIs.make(place.statusAPI).object;
      statusAPI->reserve(component.status->variables.size());
      made.statusAPI = true;
      for (const VariableDecl& variable : component.status->variables) {
        // The same index serves the variable's place and its entry in the resolution, which
        // therefore lists variable types across the whole model in declaration order. With
        // firstVariable 5, the component's third variable is at 7.
        const std::size_t at = place.firstVariable + made.variables;
        const std::uint32_t type = resolution->variableTypes[at];
        StatusVariable& added =
            variables.make(at, variable.name.text, &statusTypes[type]).object;
        added.setDocComment(docOf(variable.name.where));
        ++made.variables;
        // The check found the component's variable names distinct.
        statusAPI->addUniqueStatusVar(&added);
      }
    }
    ServicesAPI* sections[2] = {nullptr, nullptr};
    const std::optional<ServicesSection>* declared[2] = {&component.top, &component.bottom};
    for (int s = 0; s < 2; ++s) {
      if (!*declared[s]) continue;
      sections[s] = &servicesAPIs.make(place.servicesAPI[s]);
      made.servicesAPI[s] = true;
      for (const ServiceDecl& service : (*declared[s])->services) {
        ServiceInterface& added =
            services.make(place.firstService[s] + made.services[s], std::string(service.name.text),
                          sections[s], typeOf(service.returnType));
        // Counted before the doc comment and parameters are added, so that a failure there still
        // destroys this service.
        ++made.services[s];
        added.setDocComment(docOf(service.name.where));
        for (const ParameterDecl& parameter : service.parameters) {
          added.appendParameter(std::string(parameter.name.text), typeOf(parameter.type),
                                docOf(parameter.name.where));
        }
        sections[s]->addService(&added);
      }
    }
    ModeComponent& added = components
                               .make(index, std::string(component.name.text), statusAPI,
                                     sections[0], sections[1])
                               .object;
    made.component = true;
    added.setDocComment(docOf(component.name.where));
    // The links back to the component can only be set now, as its constructor needed the status
    // and services interfaces to exist first.
    if (statusAPI) statusAPI->setParent(&added);
    for (ServicesAPI* section : sections) {
      if (section) section->setContainer(&added);
    }
  } catch (...) {
    destroyComponent(index, made);
    // The built flag is still 0 here, so the destructor will not destroy this component a second
    // time.
    throw;
  }
  componentsBuilt[index] = 1;
}

// Destroyed in the reverse order of making.
void LoadedModel::destroyComponent(std::size_t index, const Made& made) {
  // Serves both a finished component and one abandoned halfway: `made` says how much exists. The
  // counts are unsigned, so the loops test before decrementing; a count of 3 visits 2, 1, 0, and a
  // count of 0 visits nothing.
  const ComponentPlace& place = places[index];
  if (made.component) components.destroy(index);
  for (int s = 1; s >= 0; --s) {
    for (std::size_t i = made.services[s]; i-- > 0;) services.destroy(place.firstService[s] + i);
    if (made.servicesAPI[s]) servicesAPIs.destroy(place.servicesAPI[s]);
  }
  for (std::size_t i = made.variables; i-- > 0;) variables.destroy(place.firstVariable + i);
  if (made.statusAPI) statusAPIs.destroy(place.statusAPI);
}

// Needs every component built, because it takes references to their services and status
// interfaces. The resolution's refinements run parallel to those of the syntax tree, which
// supplies the doc comments by the same index.
void LoadedModel::buildRefinements() {
  for (std::size_t index = 0; index < resolution->refinements.size(); ++index) {
    const ModelResolution::Refinement& links = resolution->refinements[index];
    // The resolution numbers a service within its section. For a provider with firstService {4,
    // 6}, bottom service 1 is at 7.
    const ServiceInterface& service =
        services[places[links.provider].firstService[links.bottom ? 1 : 0] + links.service];
    // The refinement keeps company with its demon by address, so the demon is made first, in the
    // room that plan() reserved.
    const StatusVariableDemon& addedDemon =
        demons.emplace_back(&statusTypes[links.statusType], &service);
    const ModeComponent& refined = components[links.refined].object;
    refinements
        .emplace_back(refined.getStatusInterface(), &addedDemon,
                      &components[links.referenced].object)
        .object.setDocComment(docOf(source->refinements[index].where));
  }
}
