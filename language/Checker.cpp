#include "language/Checker.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "emit/Naming.h"
#include "emit/tolv.h"
#include "language/HeaderNames.h"
#include "language/Names.h"

namespace {

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

using Scope = std::uint32_t;

// Names declared in one scope at a time (a component's variables, a
// service's parameters...), by symbol. Opening a scope forgets the names of
// the previous one without clearing anything: entries carry their scope.
template <typename Decl>
class ScopedNames {
 public:
  explicit ScopedNames(std::size_t symbols) : scopeOf(symbols, 0), first(symbols, nullptr) {}

  Scope open() { return ++current; }

  // Declares `symbol` in `scope`; returns the earlier declaration, if any.
  const Decl* declare(Scope scope, std::uint32_t symbol, const Decl* decl) {
    if (scopeOf[symbol] == scope) return first[symbol];
    scopeOf[symbol] = scope;
    first[symbol] = decl;
    return nullptr;
  }

  bool holds(Scope scope, std::uint32_t symbol) const { return scopeOf[symbol] == scope; }

 private:
  Scope current = 0;
  std::vector<Scope> scopeOf;
  std::vector<const Decl*> first;
};

class Checker {
 public:
  Checker(const ModelAst& model, Diagnostics& diagnostics)
      : model(model),
        diagnostics(diagnostics),
        statusTypes(model.symbols.size()),
        components(model.symbols.size()),
        variableNames(model.symbols.size()),
        usedTypes(model.symbols.size()),
        serviceNames(model.symbols.size()),
        parameterNames(model.symbols.size()),
        nameClasses(model.symbols.size(), NameClass::Unknown) {}

  void run() {
    declareStatusTypes();
    declareComponents();
    for (const StatusTypeDecl& type : model.statusTypes) checkWrappedType(type);
    for (const ComponentDecl& component : model.components) checkComponent(component);
    for (const RefineDecl& refinement : model.refinements) checkRefinement(refinement);
    checkHeaderNames();
  }

 private:
  enum class NameClass : std::uint8_t { Unknown, Plain, Keyword, UsedByGeneratedCode };

  // A name that the generated code declares must be usable there.
  void checkName(const Name& name, const char* kind) {
    const NameClass nameClass = classOf(name);
    if (nameClass == NameClass::Keyword) {
      diagnostics.error(name.where, quoted(name.text) + " is a C++ keyword and cannot name a " +
                                        kind);
    } else if (nameClass == NameClass::UsedByGeneratedCode) {
      diagnostics.error(name.where, quoted(name.text) +
                                        " is used by the generated code and cannot name a " + kind);
    }
  }

  // Looked up once per distinct name: models repeat a few names (v0, s0...)
  // in every component.
  NameClass classOf(const Name& name) {
    NameClass& known = nameClasses[name.symbol];
    if (known == NameClass::Unknown) {
      known = isCppKeyword(name.text)            ? NameClass::Keyword
              : isUsedByGeneratedCode(name.text) ? NameClass::UsedByGeneratedCode
                                                 : NameClass::Plain;
    }
    return known;
  }

  // Files `decl` under its name, or reports the name as declared before.
  template <typename Decl>
  void declareUnique(std::vector<const Decl*>& table, const Decl& decl, const std::string& what) {
    const Decl*& entry = table[decl.name.symbol];
    if (!entry) {
      entry = &decl;
      return;
    }
    diagnostics
        .error(decl.name.where, what + " " + quoted(decl.name.text) + " is already declared")
        .notes.push_back({entry->name.where, "previous declaration is here"});
  }

  // The status type that a name or a type text names, if any.
  const StatusTypeDecl* statusTypeNamed(const Name& name) const {
    return statusTypes[name.symbol];
  }
  const StatusTypeDecl* statusTypeNamed(const TypeText& type) const {
    const auto symbol = model.symbols.find(type.text);
    return symbol == Symbols::NONE ? nullptr : statusTypes[symbol];
  }

  void declareStatusTypes() {
    for (const StatusTypeDecl& type : model.statusTypes) {
      checkName(type.name, "status type");
      declareUnique(statusTypes, type, "status type");
    }
  }

  void declareComponents() {
    for (const ComponentDecl& component : model.components) {
      checkName(component.name, "component");
      declareUnique(components, component, "component");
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
    } else if (statusTypeNamed(type.wrapped)) {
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
    const Scope variables = variableNames.open();
    const Scope typesInUse = usedTypes.open();
    std::vector<const VariableDecl*> firstOfType;
    for (const VariableDecl& variable : component.status->variables) {
      checkName(variable.name, "status variable");
      if (const VariableDecl* previous = variableNames.declare(variables, variable.name.symbol,
                                                               &variable)) {
        diagnostics
            .error(variable.name.where, "status variable " + quoted(variable.name.text) +
                                            " is already declared in component " + quoted(name))
            .notes.push_back({previous->name.where, "previous declaration is here"});
      }
      const std::string& type = variable.type.text;
      if (!statusTypeNamed(variable.type)) {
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
      if (const VariableDecl* previous =
              usedTypes.declare(typesInUse, variable.type.symbol, &variable)) {
        diagnostics
            .error(variable.type.where,
                   "component " + quoted(name) + " already has a variable of status type " +
                       quoted(type) + "; its interface class would declare " + quoted(type) +
                       " twice")
            .notes.push_back({previous->type.where, "the first is here"});
      } else {
        firstOfType.push_back(&variable);
      }
    }
    // The refinement layer names the type N of the layer below SUPERCLASS_N.
    for (const VariableDecl* variable : firstOfType) {
      const std::string& type = variable->type.text;
      if (type.compare(0, CG_SUPERCLASS_PREFIX.size(), CG_SUPERCLASS_PREFIX) != 0) continue;
      const std::string below = type.substr(CG_SUPERCLASS_PREFIX.size());
      const auto symbol = model.symbols.find(below);
      if (symbol != Symbols::NONE && usedTypes.holds(typesInUse, symbol)) {
        diagnostics.error(variable->type.where,
                          "status type " + quoted(type) +
                              " would share its name with the refinement layer's name for " +
                              quoted(below) + " below it");
      }
    }
  }

  void checkServices(const ComponentDecl& component, const ServicesSection& section, bool top) {
    const char* const kind = top ? "top" : "bottom";
    const std::string nestedClass = tolv::upperCase(component.name.text);
    const Scope services = serviceNames.open();
    for (const ServiceDecl& service : section.services) {
      checkName(service.name, "service");
      if (const ServiceDecl* previous =
              serviceNames.declare(services, service.name.symbol, &service)) {
        diagnostics
            .error(service.name.where, "service " + quoted(service.name.text) +
                                           " is already declared in the " + kind +
                                           " services of " + quoted(component.name.text))
            .notes.push_back({previous->name.where, "previous declaration is here"});
      }
      // The nested class declares the top services; one of its name would be
      // taken for a constructor.
      if (top && service.name.text == nestedClass) {
        diagnostics.error(service.name.where,
                          "service " + quoted(service.name.text) +
                              " would share its name with the nested class " +
                              quoted(component.name.text + "::" + nestedClass));
      }
      const Scope parameters = parameterNames.open();
      for (const ParameterDecl& parameter : service.parameters) {
        checkName(parameter.name, "parameter");
        if (const ParameterDecl* previous =
                parameterNames.declare(parameters, parameter.name.symbol, &parameter)) {
          diagnostics
              .error(parameter.name.where, "parameter " + quoted(parameter.name.text) +
                                               " is already declared in service " +
                                               quoted(service.name.text))
              .notes.push_back({previous->name.where, "previous declaration is here"});
        }
        if (parameter.type.text == "void") {
          diagnostics.error(parameter.type.where, "parameter " + quoted(parameter.name.text) +
                                                      " cannot be of type void");
        }
      }
    }
  }

  const ComponentDecl* lookupComponent(const Name& name) {
    if (const ComponentDecl* found = components[name.symbol]) return found;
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
    if (!statusTypeNamed(demon.statusType)) {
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
    const std::vector<HeaderName> headers = headerNamesOf(model);
    std::unordered_map<std::string_view, const HeaderName*> byGuard;
    byGuard.reserve(headers.size());
    for (const HeaderName& header : headers) {
      // A component declared twice is reported as such, not once more here.
      const bool fromDuplicate =
          header.kind != HeaderKind::ConstraintTrigger &&
          components[model.components[header.declaration].name.symbol] !=
              &model.components[header.declaration];
      if (fromDuplicate) continue;
      const auto [entry, added] = byGuard.emplace(header.guard, &header);
      if (added) continue;
      const HeaderName& first = *entry->second;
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
  // Indexed by symbol.
  std::vector<const StatusTypeDecl*> statusTypes;
  std::vector<const ComponentDecl*> components;
  ScopedNames<VariableDecl> variableNames;
  ScopedNames<VariableDecl> usedTypes;
  ScopedNames<ServiceDecl> serviceNames;
  ScopedNames<ParameterDecl> parameterNames;
  std::vector<NameClass> nameClasses;
};

}  // namespace

void checkModel(const ModelAst& model, Diagnostics& diagnostics) {
  Checker(model, diagnostics).run();
}
