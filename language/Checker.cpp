#include "language/Checker.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "language/HeaderNames.h"
#include "language/Names.h"

namespace {

const std::string SUPERCLASS_PREFIX = "SUPERCLASS_";

std::string quoted(const std::string& name) { return "'" + name + "'"; }

class Checker {
 public:
  Checker(const ModelAst& model, Diagnostics& diagnostics)
      : model(model), diagnostics(diagnostics) {}

  void run() {
    declareStatusTypes();
    declareComponents();
    for (const StatusTypeDecl& type : model.statusTypes) checkWrappedType(type);
    for (const ComponentDecl& component : model.components) checkComponent(component);
    for (const RefineDecl& refinement : model.refinements) checkRefinement(refinement);
    checkHeaderNames();
  }

 private:
  // A name that the generated code declares must be usable there.
  void checkName(const Name& name, const char* kind) {
    if (isCppKeyword(name.text)) {
      diagnostics.error(name.where, quoted(name.text) + " is a C++ keyword and cannot name a " +
                                        kind);
    } else if (isUsedByGeneratedCode(name.text)) {
      diagnostics.error(name.where, quoted(name.text) +
                                        " is used by the generated code and cannot name a " + kind);
    }
  }

  template <typename Decl>
  void declareUnique(std::unordered_map<std::string, const Decl*>& table, const Name& name,
                     const Decl& decl, const std::string& what) {
    const auto [entry, added] = table.emplace(name.text, &decl);
    if (added) return;
    diagnostics.error(name.where, what + " " + quoted(name.text) + " is already declared")
        .notes.push_back({entry->second->name.where, "previous declaration is here"});
  }

  void declareStatusTypes() {
    for (const StatusTypeDecl& type : model.statusTypes) {
      checkName(type.name, "status type");
      declareUnique(statusTypes, type.name, type, "status type");
    }
  }

  void declareComponents() {
    for (const ComponentDecl& component : model.components) {
      checkName(component.name, "component");
      declareUnique(components, component.name, component, "component");
      if (tolv::upperCase(component.name.text) == component.name.text) {
        diagnostics.error(component.name.where,
                          "component " + quoted(component.name.text) +
                              " is its own name upper-cased, so its interface class and the "
                              "nested class in it would share the name; use a lower-case letter");
      }
    }
  }

  void checkWrappedType(const StatusTypeDecl& type) {
    const std::string& wrapped = type.wrapped.text;
    if (wrapped == "void") {
      diagnostics.error(type.wrapped.where,
                        "status type " + quoted(type.name.text) + " cannot wrap void");
    } else if (statusTypes.count(wrapped)) {
      diagnostics.error(type.wrapped.where, "status type " + quoted(type.name.text) +
                                                " wraps status type " + quoted(wrapped) +
                                                "; a status type wraps a plain C++ type");
    }
  }

  void checkComponent(const ComponentDecl& component) {
    if (component.status) checkStatusSection(component);
    if (component.top) checkServices(component, *component.top, true);
    if (component.bottom) checkServices(component, *component.bottom, false);
  }

  // Each variable's status type becomes a typedef in the interface class and
  // in its refinement layer, beside the nested class and the re-exported
  // component class; all of these must differ.
  void checkStatusSection(const ComponentDecl& component) {
    const std::string& name = component.name.text;
    const std::string nestedClass = tolv::upperCase(name);
    std::unordered_map<std::string, const VariableDecl*> variables;
    std::unordered_map<std::string, const VariableDecl*> typesInUse;
    for (const VariableDecl& variable : component.status->variables) {
      checkName(variable.name, "status variable");
      const auto [entry, added] = variables.emplace(variable.name.text, &variable);
      if (!added) {
        diagnostics
            .error(variable.name.where, "status variable " + quoted(variable.name.text) +
                                            " is already declared in component " + quoted(name))
            .notes.push_back({entry->second->name.where, "previous declaration is here"});
      }
      const std::string& type = variable.type.text;
      if (!statusTypes.count(type)) {
        diagnostics.error(variable.type.where, "unknown status type " + quoted(type));
        continue;
      }
      if (type == name || type == nestedClass) {
        diagnostics.error(variable.type.where,
                          "status type " + quoted(type) + " would share its name with the " +
                              (type == name ? "interface class " + quoted(name)
                                            : "nested class " + quoted(name + "::" + type)));
        continue;
      }
      const auto [used, first] = typesInUse.emplace(type, &variable);
      if (!first) {
        diagnostics
            .error(variable.type.where,
                   "component " + quoted(name) + " already has a variable of status type " +
                       quoted(type) + "; its interface class would declare " + quoted(type) +
                       " twice")
            .notes.push_back({used->second->type.where, "the first is here"});
      }
    }
    for (const auto& [type, variable] : typesInUse) {
      if (type.compare(0, SUPERCLASS_PREFIX.size(), SUPERCLASS_PREFIX) == 0 &&
          typesInUse.count(type.substr(SUPERCLASS_PREFIX.size()))) {
        diagnostics.error(variable->type.where,
                          "status type " + quoted(type) +
                              " would share its name with the refinement layer's name for " +
                              quoted(type.substr(SUPERCLASS_PREFIX.size())) + " below it");
      }
    }
  }

  void checkServices(const ComponentDecl& component, const ServicesSection& section, bool top) {
    const char* const kind = top ? "top" : "bottom";
    const std::string nestedClass = tolv::upperCase(component.name.text);
    std::unordered_map<std::string, const ServiceDecl*> services;
    for (const ServiceDecl& service : section.services) {
      checkName(service.name, "service");
      const auto [entry, added] = services.emplace(service.name.text, &service);
      if (!added) {
        diagnostics
            .error(service.name.where, "service " + quoted(service.name.text) +
                                           " is already declared in the " + kind +
                                           " services of " + quoted(component.name.text))
            .notes.push_back({entry->second->name.where, "previous declaration is here"});
      }
      // The nested class declares the top services; one of its name would be
      // taken for a constructor.
      if (top && service.name.text == nestedClass) {
        diagnostics.error(service.name.where,
                          "service " + quoted(service.name.text) +
                              " would share its name with the nested class " +
                              quoted(component.name.text + "::" + nestedClass));
      }
      std::unordered_map<std::string, const ParameterDecl*> parameters;
      for (const ParameterDecl& parameter : service.parameters) {
        checkName(parameter.name, "parameter");
        const auto [previous, fresh] = parameters.emplace(parameter.name.text, &parameter);
        if (!fresh) {
          diagnostics
              .error(parameter.name.where, "parameter " + quoted(parameter.name.text) +
                                               " is already declared in service " +
                                               quoted(service.name.text))
              .notes.push_back({previous->second->name.where, "previous declaration is here"});
        }
        if (parameter.type.text == "void") {
          diagnostics.error(parameter.type.where, "parameter " + quoted(parameter.name.text) +
                                                      " cannot be of type void");
        }
      }
    }
  }

  const ComponentDecl* lookupComponent(const Name& name) {
    const auto found = components.find(name.text);
    if (found != components.end()) return found->second;
    diagnostics.error(name.where, "unknown component " + quoted(name.text));
    return nullptr;
  }

  static const ServiceDecl* findService(const std::optional<ServicesSection>& section,
                                        const std::string& name) {
    if (!section) return nullptr;
    for (const ServiceDecl& service : section->services) {
      if (service.name.text == name) return &service;
    }
    return nullptr;
  }

  void checkRefinement(const RefineDecl& refinement) {
    const ComponentDecl* refined = lookupComponent(refinement.component);
    if (refinement.references) lookupComponent(*refinement.references);
    if (!refinement.demon) {
      diagnostics.error(refinement.where, "refinement of " + quoted(refinement.component.text) +
                                              " has no demon");
      return;
    }
    const DemonDecl& demon = *refinement.demon;
    const std::string& type = demon.statusType.text;
    if (!statusTypes.count(type)) {
      diagnostics.error(demon.statusType.where, "unknown status type " + quoted(type));
    } else if (refined && !refined->status) {
      diagnostics.error(refinement.component.where,
                        "component " + quoted(refined->name.text) +
                            " has no status section to refine");
    } else if (refined && !hasVariableOfType(*refined, type)) {
      diagnostics.error(demon.statusType.where, "component " + quoted(refined->name.text) +
                                                    " has no status variable of type " +
                                                    quoted(type));
    }

    const ComponentDecl* provider = lookupComponent(demon.provider);
    if (!provider) return;
    const ServiceDecl* service = findService(provider->top, demon.service.text);
    const bool inBottom = !service && (service = findService(provider->bottom, demon.service.text));
    if (!service) {
      diagnostics.error(demon.service.where, "component " + quoted(provider->name.text) +
                                                 " has no service " + quoted(demon.service.text));
      return;
    }
    const std::string qualified = quoted(provider->name.text + "." + service->name.text);
    if (!service->parameters.empty()) {
      diagnostics
          .warning(demon.service.where,
                   "service " + qualified + " takes " + std::to_string(service->parameters.size()) +
                       (service->parameters.size() == 1 ? " parameter" : " parameters") +
                       ", but the trigger calls it with none")
          .notes.push_back({service->name.where, "declared here"});
    }
    if (inBottom) {
      diagnostics
          .warning(demon.service.where,
                   "service " + qualified + " is a bottom service, but the trigger calls it "
                   "through " + quoted(provider->name.text + "::" +
                                       tolv::upperCase(provider->name.text)) +
                       ", which declares only top services")
          .notes.push_back({service->name.where, "declared here"});
    }
  }

  static bool hasVariableOfType(const ComponentDecl& component, const std::string& type) {
    for (const VariableDecl& variable : component.status->variables) {
      if (variable.type.text == type) return true;
    }
    return false;
  }

  // Headers whose files or include guards coincide would overwrite or hide
  // each other.
  void checkHeaderNames() {
    std::unordered_map<std::string, HeaderName> byGuard;
    for (const HeaderName& header : headerNamesOf(model)) {
      // A component declared twice is reported as such, not once more here.
      const bool fromDuplicate = header.kind != HeaderKind::ConstraintTrigger &&
                                 components.at(header.baseName) !=
                                     &model.components[header.declaration];
      if (fromDuplicate) continue;
      const auto [entry, added] = byGuard.emplace(header.guard, header);
      if (added) continue;
      const HeaderName& first = entry->second;
      auto& error =
          first.fileName == header.fileName
              ? diagnostics.error(header.where, "header " + quoted(header.fileName) +
                                                    " would be written twice")
              : diagnostics.error(header.where, "header " + quoted(header.fileName) +
                                                    " would have the include guard " +
                                                    quoted(header.guard) + " of header " +
                                                    quoted(first.fileName));
      error.notes.push_back({first.where, quoted(first.fileName) + " comes from here"});
    }
  }

  const ModelAst& model;
  Diagnostics& diagnostics;
  std::unordered_map<std::string, const StatusTypeDecl*> statusTypes;
  std::unordered_map<std::string, const ComponentDecl*> components;
};

}  // namespace

void checkModel(const ModelAst& model, Diagnostics& diagnostics) {
  Checker(model, diagnostics).run();
}
