#include "language/checks/Checker.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/cpp/Names.h"
#include "language/diagnostics/QuotedText.h"
#include "language/diagnostics/Suggestions.h"
#include "language/syntax/TypeGrammar.h"

namespace {

// "OWNER::MEMBER" or "OWNER.MEMBER", as diagnostics name a member.
std::string memberName(std::string_view owner, const char* separator, std::string_view member) {
  return std::string(owner).append(separator).append(member);
}

using Scope = std::uint32_t;

// Names declared in one scope at a time (a component's variables, a
// service's parameters...), by symbol. Opening a scope forgets the names of
// the previous one without clearing anything: entries carry their scope.
// The tables are made when the first scope opens: a model of 10^5 names
// and no services would otherwise clear megabytes of them for nothing.
template <typename Decl>
class ScopedNames {
 public:
  explicit ScopedNames(std::size_t symbols) : symbols(symbols) {}

  Scope open() {
    if (current == 0) {
      scopeOf.assign(symbols, 0);
      first.assign(symbols, nullptr);
    }
    return ++current;
  }

  // Declares `symbol` in `scope`; returns the earlier declaration, if any.
  const Decl* declare(Scope scope, std::uint32_t symbol, const Decl* decl) {
    if (scopeOf[symbol] == scope) return first[symbol];
    scopeOf[symbol] = scope;
    first[symbol] = decl;
    return nullptr;
  }

  bool holds(Scope scope, std::uint32_t symbol) const { return scopeOf[symbol] == scope; }
  const Decl* find(Scope scope, std::uint32_t symbol) const {
    return holds(scope, symbol) ? first[symbol] : nullptr;
  }

 private:
  std::size_t symbols;
  Scope current = 0;
  std::vector<Scope> scopeOf;
  std::vector<const Decl*> first;
};

class Checker {
 public:
  Checker(const ModelAst& model, Diagnostics& diagnostics, const GeneratedCode& code,
          const HeaderChoice& choice)
      : model(model),
        diagnostics(diagnostics),
        code(code),
        choice(choice),
        statusTypes(model.symbols.size()),
        components(model.symbols.size()),
        variableNames(model.symbols.size()),
        usedTypes(model.symbols.size()),
        serviceNames(model.symbols.size()),
        sectionServices(model.symbols.size()),
        parameterNames(model.symbols.size()),
        nameClasses(model.symbols.size(), NameClass::Unknown) {}

  ModelResolution run() {
    resolution.refinements.reserve(model.refinements.size());
    indexHeaders();
    declareStatusTypes();
    declareComponents();
    for (const StatusTypeDecl& type : model.statusTypes) checkWrappedType(type);
    for (const ComponentDecl& component : model.components) checkComponent(component);
    for (const RefineDecl& refinement : model.refinements) {
      checkRefinement(refinement, resolution.refinements.emplace_back());
    }
    checkTriggerLayerNames();
    checkDeclaredNames();
    resolution.headers = std::move(headers);
    return std::move(resolution);
  }

 private:
  enum class NameClass : std::uint8_t {
    Unknown,
    Plain,
    Keyword,
    UsedByGeneratedCode,
    Reserved,
    PredefinedMacro,
    StandardLibraryMacro
  };

  // A name that the generated code declares must be usable there.
  void checkName(const Name& name, const char* kind) {
    const NameClass nameClass = classOf(name);
    const char* why = nameClass == NameClass::Keyword               ? " is a C++ keyword"
                      : nameClass == NameClass::UsedByGeneratedCode ? " is used by the generated code"
                      : nameClass == NameClass::Reserved
                          ? " is reserved for the C++ implementation"
                          : nullptr;
    if (why) {
      diagnostics.error(name.range(), quote(name.text) + why + " and cannot name a " + kind,
                        DiagnosticKind::ReservedName);
    } else if (nameClass == NameClass::PredefinedMacro ||
               nameClass == NameClass::StandardLibraryMacro) {
      const char* macro =
          nameClass == NameClass::PredefinedMacro ? PREDEFINED_MACRO : STANDARD_LIBRARY_MACRO;
      diagnostics.error(name.range(),
                        quote(name.text) + " is " + macro + " and cannot name a " + kind,
                        DiagnosticKind::ReservedName);
    } else if (std::optional<GuardedHeader> header = headerGuardedBy(name.text)) {
      diagnostics
          .error(name.range(),
                 quote(name.text) + " is the include guard of header " +
                     quote(header->fileName) + " and cannot name a " + kind,
                 DiagnosticKind::ReservedName)
          .notes(std::move(header->notes));
    }
  }

  static constexpr const char* PREDEFINED_MACRO =
      "a macro that g++ and clang++ predefine in their GNU dialects";
  static constexpr const char* STANDARD_LIBRARY_MACRO =
      "a macro of the C and C++ standard library headers";

  static Note comesFrom(const HeaderName& header) {
    return {header.where, quote(header.fileName) + " comes from here"};
  }

  struct GuardedHeader {
    std::string fileName;
    std::vector<Note> notes;  // where the model gives the header
  };

  // The header whose include guard macro is `identifier`, a model's or
  // mode_support.h, if any: a name equal to it would vanish from every
  // header included after it. Every guard ends in "_H", and most names
  // are told apart by that alone, inline, for every name and type checked.
  std::optional<GuardedHeader> headerGuardedBy(std::string_view identifier) const {
    if (identifier.size() < 3 || identifier[identifier.size() - 1] != 'H' ||
        identifier[identifier.size() - 2] != '_') {
      return std::nullopt;
    }
    return headerWithGuard(identifier);
  }
  [[gnu::noinline]] std::optional<GuardedHeader> headerWithGuard(
      std::string_view identifier) const {
    if (identifier == MODE_SUPPORT_GUARD) return GuardedHeader{"mode_support.h", {}};
    const auto found = byGuard.find(identifier);
    if (found == byGuard.end()) return {};
    // The umbrella header comes from no declaration.
    const HeaderName& header = *found->second;
    if (roleOf(header) == HeaderRole::Umbrella) return GuardedHeader{header.fileName, {}};
    return GuardedHeader{header.fileName, {comesFrom(header)}};
  }

  // Looked up once per distinct name: models repeat a few names (v0, s0...)
  // in every component.
  NameClass classOf(const Name& name) {
    NameClass& known = nameClasses[name.symbol];
    if (known == NameClass::Unknown) {
      switch (kindOfName(name.text)) {
        case NameKind::CppKeyword: known = NameClass::Keyword; break;
        case NameKind::UsedByGeneratedCode: known = NameClass::UsedByGeneratedCode; break;
        case NameKind::Reserved: known = NameClass::Reserved; break;
        case NameKind::PredefinedMacro: known = NameClass::PredefinedMacro; break;
        case NameKind::StandardLibraryMacro: known = NameClass::StandardLibraryMacro; break;
        case NameKind::Plain: known = NameClass::Plain; break;
      }
    }
    return known;
  }

  // "WHAT 'NAME' is already declared[ SCOPE]", with a note at the first.
  void alreadyDeclared(const char* what, const Name& name, const Name& previous,
                       const std::string& scope = "") {
    diagnostics
        .error(name.range(),
               std::string(what) + " " + quote(name.text) + " is already declared" + scope,
               DiagnosticKind::Duplicate)
        .note(previous.range(), "previous declaration is here");
  }

  // Files `decl` under its name, or reports the name as declared before.
  template <typename Decl>
  void declareUnique(std::vector<const Decl*>& table, const Decl& decl, const char* what) {
    const Decl*& entry = table[decl.name.symbol];
    if (!entry) {
      entry = &decl;
      return;
    }
    alreadyDeclared(what, decl.name, entry->name);
  }

  // An unknown name is reported at its first use only; "unknown status
  // type" and "unknown component" each keep the names they reported.
  bool firstReport(std::unordered_set<std::uint32_t>& reported, const Name& name) {
    return reported.insert(name.symbol).second;
  }

  // Suggests in `report` the candidate whose name is closest to `name`, when
  // one is close enough, with a note where it is declared. Each unknown name
  // is compared with the names of its kind; past a budget of comparisons for
  // the run no more suggestions are made, so that a model of a million
  // unknown names does not take a million times a million.
  template <typename Decls, typename NameOf>
  void suggest(Diagnostics::Report report, const Name& name, const Decls& candidates,
               NameOf nameOf) {
    ClosestName closest(name.text);
    for (const auto& candidate : candidates) {
      if (suggestionBudget == 0) return;
      --suggestionBudget;
      closest.consider(nameOf(candidate).text);
    }
    const std::optional<std::string> best = closest.best();
    if (!best) return;
    report.suggest(best);
    for (const auto& candidate : candidates) {
      if (nameOf(candidate).text != *best) continue;
      report.note(nameOf(candidate).range(), quote(*best) + " declared here");
      return;
    }
  }
  std::size_t suggestionBudget = 10'000'000;

  void unknownStatusType(const Name& name) {
    if (!firstReport(unknownStatusTypes, name)) return;
    suggest(diagnostics.error(name.range(), "unknown status type " + quote(name.text),
                              DiagnosticKind::UnknownName),
            name, model.statusTypes, [](const StatusTypeDecl& type) -> const Name& {
              return type.name;
            });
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
      const std::string nestedClass = code.nestedClassOf(component.name.text);
      if (nestedClass == component.name.text) {
        diagnostics.error(component.name.range(),
                          "component " + quote(component.name.text) +
                              " is its own name upper-cased, so its interface class and the "
                              "nested class in it would share the name; use a lower-case letter",
                          DiagnosticKind::NameClash);
        continue;
      }
      // g++ declares namespace std in every translation unit.
      if (component.name.text == "std") {
        diagnostics.error(component.name.range(),
                          "component 'std' would share its name with the namespace of the C++ "
                          "standard library",
                          DiagnosticKind::NameClash);
      } else if (isStandardLibraryGlobalType(component.name.text)) {
        // The interface class is declared at global scope, beside them.
        diagnostics.error(component.name.range(),
                          quote(component.name.text) +
                              " is a type of the C and C++ standard library headers at global "
                              "scope and cannot name a component",
                          DiagnosticKind::NameClash);
      } else if (isStandardLibraryMacro(nestedClass) &&
                 !isStandardLibraryMacro(component.name.text)) {
        diagnostics.error(component.name.range(),
                          "component " + quote(component.name.text) +
                              " would give its nested class the name " + quote(nestedClass) +
                              ", " + STANDARD_LIBRARY_MACRO,
                          DiagnosticKind::NameClash);
      } else if (isReservedName(nestedClass) && !isReservedName(component.name.text)) {
        diagnostics.error(component.name.range(),
                          "component " + quote(component.name.text) +
                              " would give its nested class the reserved name " +
                              quote(nestedClass),
                          DiagnosticKind::ReservedName);
      } else if (std::optional<GuardedHeader> header = headerGuardedBy(nestedClass)) {
        diagnostics
            .error(component.name.range(),
                   "component " + quote(component.name.text) +
                       " would give its nested class the name " + quote(nestedClass) +
                       ", the include guard of header " + quote(header->fileName),
                   DiagnosticKind::NameClash)
            .notes(std::move(header->notes));
      }
    }
  }

  // A status type's value is copied in and assigned: the type must allow
  // both. Whether a text may be wrapped depends on the text alone, and the
  // status types of a model wrap a few texts: each is checked once.
  void checkWrappedType(const StatusTypeDecl& type) {
    const std::string& wrapped = type.wrapped.text;
    if (wrapped == lastWrappable) return;
    if (wrappable.count(wrapped) || isWrappable(type)) {
      if (wrappable.size() < MOST_WRAPPABLE_KEPT) wrappable.insert(wrapped);
      lastWrappable = wrapped;
    }
  }
  static constexpr std::size_t MOST_WRAPPABLE_KEPT = 4096;
  std::string_view lastWrappable;
  std::unordered_set<std::string_view> wrappable;

  // Reports what keeps `type` from wrapping its C++ type; false then.
  bool isWrappable(const StatusTypeDecl& type) {
    const std::string& wrapped = type.wrapped.text;
    // A type of one word is no reference, array or template.
    const bool oneWord = std::all_of(wrapped.begin(), wrapped.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    TypeShape shape;
    if (oneWord) {
      shape.isVoid = wrapped == "void";
    } else {
      shape = shapeOfType(wrapped);
    }
    // Made only for an error: a model may have 10^5 status types.
    const auto cannotWrap = [&] {
      return "status type " + quote(type.name.text) + " cannot wrap ";
    };
    if (shape.isVoid) {
      diagnostics.error(type.wrapped.range(), cannotWrap() + "void", DiagnosticKind::InvalidType);
    } else if (shape.reference) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + "the reference " + quote(wrapped) +
                            "; a status type holds its value",
                        DiagnosticKind::InvalidType);
    } else if (shape.array) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + "the array " + quote(wrapped) +
                            "; an array cannot be assigned (a std::array can)",
                        DiagnosticKind::InvalidType);
    } else if (shape.function) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + "the function type " + quote(wrapped) +
                            "; a status type holds a value (a std::function can)",
                        DiagnosticKind::InvalidType);
    } else if (shape.constant) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + quote(wrapped) + "; a const value cannot be assigned",
                        DiagnosticKind::InvalidType);
    } else if (shape.volatileQualified) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + quote(wrapped) +
                            "; the status type takes its values as references to const "
                            "volatile, which no temporary binds",
                        DiagnosticKind::InvalidType);
    } else if (!shape.unassignable.empty()) {
      diagnostics.error(type.wrapped.range(),
                        cannotWrap() + quote(wrapped) + "; " +
                            (shape.unassignableIsConst
                                 ? "its " + quote(shape.unassignable) + " cannot be assigned"
                                 : quote(shape.unassignable) + " cannot be copied and assigned"),
                        DiagnosticKind::InvalidType);
    } else if (statusTypeNamed(type.wrapped)) {
      diagnostics.error(type.wrapped.range(),
                        "status type " + quote(type.name.text) + " wraps status type " +
                            quote(wrapped) + "; a status type wraps a plain C++ type",
                        DiagnosticKind::InvalidType);
    } else if (std::optional<Problem> problem = problemOfWrappedType(type.wrapped)) {
      diagnostics
          .error(type.wrapped.range(),
                 "status type " + quote(type.name.text) + " wraps " + quote(wrapped) +
                     ", which names " + problem->what,
                 DiagnosticKind::InvalidType)
          .notes(std::move(problem->notes));
    } else {
      return true;
    }
    return false;
  }

  // What an identifier of type text would mean in the interface classes other
  // than what the model means by it.
  struct Problem {
    std::string what;
    std::vector<Note> notes;
  };

  // Type text stands in interface classes, where the identifiers that the
  // model or the headers declare find something else than the user's own
  // types, or no type at all, or vanish as macros.
  // `symbol` is the identifier's number in the model's symbols (NONE for
  // one that the model does not declare, or that is qualified).
  std::optional<Problem> problemOfIdentifier(std::string_view identifier, bool qualified,
                                             std::uint32_t symbol) const {
    if (isPredefinedMacro(identifier)) {
      return Problem{quote(identifier) + ", " + PREDEFINED_MACRO, {}};
    }
    if (std::optional<GuardedHeader> header = headerGuardedBy(identifier)) {
      return Problem{quote(identifier) + ", the include guard of header " +
                         quote(header->fileName),
                     std::move(header->notes)};
    }
    if (qualified) return std::nullopt;
    if (symbol != Symbols::NONE && components[symbol]) {
      return Problem{"component " + quote(identifier) +
                         "; an interface header cannot refer to a component's class",
                     {{components[symbol]->name.range(), "declared here"}}};
    }
    // Type text is mostly builtin words: no string is built for those.
    const bool upperCased = std::none_of(identifier.begin(), identifier.end(),
                                         [](char c) { return c >= 'a' && c <= 'z'; });
    if (upperCased) {
      const std::string upper(identifier);
      const auto interface = byGuard.find(code.includeGuard(upper));
      if (interface != byGuard.end() && roleOf(*interface->second) == HeaderRole::InterfaceClass &&
          code.nestedClassOf(interface->second->baseName) == upper) {
        const HeaderName& header = *interface->second;
        return Problem{quote(identifier) + ", the nested class " +
                           quote(header.baseName + "::" + upper) +
                           ", which an interface header cannot refer to",
                       {comesFrom(header)}};
      }
    } else if (const HeaderName* layer = layerNamed(identifier)) {
      return Problem{"the layer template " + quote(identifier) +
                         ", which no interface header can see",
                     {comesFrom(*layer)}};
    }
    return std::nullopt;
  }

  template <typename MeaningOfDeclaredName>
  std::optional<Problem> problemOfType(const TypeText& type,
                                       MeaningOfDeclaredName meaningOfDeclaredName) const {
    std::optional<Problem> problem;
    forEachIdentifier(type.text, [&](std::string_view identifier, bool qualified, bool scope) {
      if (problem) return;
      const auto symbol = qualified ? Symbols::NONE : model.symbols.find(identifier);
      problem = problemOfIdentifier(identifier, qualified, symbol);
      if (problem || qualified) return;
      if (symbol != Symbols::NONE) problem = meaningOfDeclaredName(symbol, scope);
    });
    return problem;
  }

  std::optional<Problem> problemOfWrappedType(const TypeText& type) const {
    return problemOfType(type, [&](std::uint32_t symbol, bool) -> std::optional<Problem> {
      const StatusTypeDecl* statusType = statusTypes[symbol];
      if (!statusType) return std::nullopt;
      return Problem{"status type " + quote(statusType->name.text) +
                         "; a status type wraps a plain C++ type",
                     {{statusType->name.range(), "declared here"}}};
    });
  }

  // A top service's type stands in the nested class, after the component's
  // status type typedefs and among its services and the service's parameters.
  void checkServiceType(const TypeText& type, const ComponentDecl& component, Scope typesInUse,
                        Scope services, Scope parameters) {
    std::optional<Problem> problem =
        problemOfType(type, [&](std::uint32_t symbol, bool scope) -> std::optional<Problem> {
          // The innermost scope first: a parameter hides the rest.
          if (const ParameterDecl* parameter = parameterNames.find(parameters, symbol)) {
            return Problem{"parameter " + quote(parameter->name.text) + " before it",
                           {{parameter->name.range(), "declared here"}}};
          }
          if (const StatusTypeDecl* statusType = statusTypes[symbol]) {
            if (usedTypes.holds(typesInUse, symbol) && scope) {
              // "std::string" where the class declares a status type 'std'.
              return Problem{"status type " + quote(statusType->name.text) +
                                 " before '::'; the interface class declares it, so the name "
                                 "looks into it",
                             {{statusType->name.range(), "declared here"}}};
            }
            if (usedTypes.holds(typesInUse, symbol)) return std::nullopt;
            return Problem{"status type " + quote(statusType->name.text) + ", but component " +
                               quote(component.name.text) +
                               " has no variable of it; its interface class declares only the "
                               "status types of its variables",
                           {{statusType->name.range(), "declared here"}}};
          }
          if (const ServiceDecl* service = sectionServices.find(services, symbol)) {
            return Problem{"service " +
                               quote(memberName(component.name.text, ".", service->name.text)) +
                               ", which the nested class declares",
                           {{service->name.range(), "declared here"}}};
          }
          return std::nullopt;
        });
    if (problem) {
      diagnostics
          .error(type.range(), "type " + quote(type.text) + " names " + problem->what,
                 DiagnosticKind::InvalidType)
          .notes(std::move(problem->notes));
    }
  }

  void checkComponent(const ComponentDecl& component) {
    const Scope typesInUse = usedTypes.open();
    if (component.status) checkStatusSection(component, typesInUse);
    if (component.top) checkServices(component, *component.top, true, typesInUse);
    if (component.bottom) checkServices(component, *component.bottom, false, typesInUse);
  }

  // Each variable's status type becomes a typedef in the interface class and
  // in its refinement layer, beside the nested class and the re-exported
  // component class; all of these must differ.
  void checkStatusSection(const ComponentDecl& component, Scope typesInUse) {
    const std::string name(component.name.text);
    const std::string nestedClass = code.nestedClassOf(name);
    const Scope variables = variableNames.open();
    std::vector<const VariableDecl*>& firstOfType = firstOfTypeBuffer;
    firstOfType.clear();
    for (const VariableDecl& variable : component.status->variables) {
      checkName(variable.name, "status variable");
      if (const VariableDecl* previous = variableNames.declare(variables, variable.name.symbol,
                                                               &variable)) {
        alreadyDeclared("status variable", variable.name, previous->name,
                        " in component " + quote(name));
      }
      const std::string_view type = variable.type.text;
      resolution.variableTypes.push_back(indexOf(statusTypeNamed(variable.type)));
      if (!statusTypeNamed(variable.type)) {
        // What the variable's type was meant to be is unknown; no refinement
        // is told that the component lacks a variable of its type.
        withUnknownVariableType.insert(&component);
        unknownStatusType(variable.type);
        continue;
      }
      if (type == name || type == nestedClass) {
        diagnostics.error(variable.type.range(),
                          "status type " + quote(type) + " would share its name with the " +
                              (type == name ? "interface class " + quote(name)
                                            : "nested class " + quote(memberName(name, "::", type))),
                          DiagnosticKind::NameClash);
        continue;
      }
      if (const VariableDecl* previous =
              usedTypes.declare(typesInUse, variable.type.symbol, &variable)) {
        diagnostics
            .error(variable.type.range(),
                   "component " + quote(name) + " already has a variable of status type " +
                       quote(type) + "; its interface class would declare " + quote(type) +
                       " twice",
                   DiagnosticKind::Duplicate)
            .note(previous->type.range(), "the first is here");
      } else {
        firstOfType.push_back(&variable);
      }
    }
    // The refinement layer names the type N of the layer below SUPERCLASS_N,
    // and re-exports the component's class under its name.
    const std::string layer = code.statusLayerOf(name);
    const std::string_view below = code.belowPrefix;
    for (const VariableDecl* variable : firstOfType) {
      const std::string_view type = variable->type.text;
      // The alias is built only where it is reported: this runs once per
      // status type of the component.
      const auto isAlias = [&](std::string_view full) {
        return full.size() == below.size() + type.size() &&
               full.substr(0, below.size()) == below && full.substr(below.size()) == type;
      };
      const auto alias = [&] { return std::string(below).append(type); };
      if (type == layer) {
        diagnostics.error(variable->type.range(),
                          "status type " + quote(type) +
                              " would share its name with the status type refinement layer " +
                              quote(layer) + " that declares it",
                          DiagnosticKind::NameClash);
        continue;
      }
      std::optional<GuardedHeader> header;
      if (type.size() >= 2 && type.substr(type.size() - 2) == "_H") {
        header = headerGuardedBy(alias());
      }
      if (header) {
        diagnostics
            .error(variable->type.range(),
                   "the refinement layer's name for status type " + quote(type) +
                       " below it, " + quote(alias()) + ", is the include guard of header " +
                       quote(header->fileName),
                   DiagnosticKind::NameClash)
            .notes(std::move(header->notes));
        continue;
      }
      if (isAlias(layer) || isAlias(name)) {
        diagnostics.error(variable->type.range(),
                          "the refinement layer's name for status type " + quote(type) +
                              " below it, " + quote(alias()) + ", would be the name of " +
                              (isAlias(layer) ? "the layer itself" : "component " + quote(name) +
                                                                         ", which it re-exports"),
                          DiagnosticKind::NameClash);
        continue;
      }
      if (type.compare(0, below.size(), below) != 0) continue;
      const std::string_view typeBelow = type.substr(below.size());
      const auto symbol = model.symbols.find(typeBelow);
      if (symbol != Symbols::NONE && usedTypes.holds(typesInUse, symbol)) {
        diagnostics.error(variable->type.range(),
                          "status type " + quote(type) +
                              " would share its name with the refinement layer's name for " +
                              quote(typeBelow) + " below it",
                          DiagnosticKind::NameClash);
      }
    }
  }

  // Only the top services reach a header: the nested class declares them.
  void checkServices(const ComponentDecl& component, const ServicesSection& section, bool top,
                     Scope typesInUse) {
    const char* const kind = top ? "top" : "bottom";
    const std::string nestedClass = code.nestedClassOf(component.name.text);
    const Scope services = serviceNames.open();
    const Scope allServices = sectionServices.open();
    for (const ServiceDecl& service : section.services) {
      sectionServices.declare(allServices, service.name.symbol, &service);
    }
    for (const ServiceDecl& service : section.services) {
      resolveType(service.returnType);
      for (const ParameterDecl& parameter : service.parameters) resolveType(parameter.type);
      checkName(service.name, "service");
      if (const ServiceDecl* previous =
              serviceNames.declare(services, service.name.symbol, &service)) {
        alreadyDeclared("service", service.name, previous->name,
                        std::string(" in the ") + kind + " services of " +
                            quote(component.name.text));
      }
      // The nested class declares the top services; one of its name would be
      // taken for a constructor.
      if (top && service.name.text == nestedClass) {
        diagnostics.error(service.name.range(),
                          "service " + quote(service.name.text) +
                              " would share its name with the nested class " +
                              quote(memberName(component.name.text, "::", nestedClass)),
                          DiagnosticKind::NameClash);
      }
      // A function of a status type's name hides the typedef in the nested
      // class, and changes what the type means there.
      if (top && usedTypes.holds(typesInUse, service.name.symbol)) {
        diagnostics.error(service.name.range(),
                          "service " + quote(service.name.text) + " would hide status type " +
                              quote(service.name.text) + " of the interface class " +
                              quote(component.name.text) + " in its nested class",
                          DiagnosticKind::NameClash);
      }
      checkReturnType(service);
      const Scope parameters = parameterNames.open();
      if (top) checkServiceType(service.returnType, component, typesInUse, allServices, parameters);
      for (const ParameterDecl& parameter : service.parameters) {
        if (top) checkServiceType(parameter.type, component, typesInUse, allServices, parameters);
        checkName(parameter.name, "parameter");
        if (const ParameterDecl* previous =
                parameterNames.declare(parameters, parameter.name.symbol, &parameter)) {
          alreadyDeclared("parameter", parameter.name, previous->name,
                          " in service " + quote(service.name.text));
        }
        const TypeShape shape = parameter.type.facts.shape();
        if (isVoid(parameter.type.text) || shape.isVoid) {
          diagnostics.error(parameter.type.range(),
                            "parameter " + quote(parameter.name.text) + " cannot be of type void",
                            DiagnosticKind::InvalidType);
        } else if (parameter.type.text.back() == ']' || shape.array) {
          diagnostics.error(parameter.type.range(),
                            "parameter " + quote(parameter.name.text) +
                                " cannot be of array type " + quote(parameter.type.text) +
                                "; pass a pointer or a std::array",
                            DiagnosticKind::InvalidType);
        }
      }
    }
  }

  // A service cannot return an array or a function; a const or volatile on
  // its value is ignored, or keeps the value from being moved.
  void checkReturnType(const ServiceDecl& service) {
    const TypeText& type = service.returnType;
    const TypeShape shape = type.facts.shape();
    if (type.text.back() == ']' || shape.array || shape.function) {
      diagnostics.error(type.range(),
                        "service " + quote(service.name.text) + " cannot return " +
                            (shape.function ? "function" : "array") + " type " + quote(type.text) +
                            (shape.function ? "; return a std::function" : "; return a std::array"),
                        DiagnosticKind::InvalidType);
      return;
    }
    if (!shape.constant && !shape.volatileQualified) return;
    const std::string qualifier = shape.constant && shape.volatileQualified ? "'const volatile'"
                                  : shape.constant                          ? "'const'"
                                                                            : "'volatile'";
    diagnostics.warning(DiagnosticKind::IgnoredQualifiers, type.range(),
                        qualifier + " on return type " + quote(type.text) + " of service " +
                            quote(service.name.text) +
                            (shape.scalar ? " has no effect, and g++ and clang++ warn of it"
                             : shape.knownClass
                                 ? " keeps the returned value from being moved"
                                 : " has no effect on a value of a builtin type, of which the "
                                   "compilers warn, and keeps one of a class from being moved"));
  }

  // "void", or "const void" and the like.
  static bool isVoid(const std::string& type) {
    if (type == "void") return true;
    if (type.size() > sizeof "volatile const void") return false;
    bool hasVoid = false;
    for (std::size_t at = 0; at < type.size();) {
      const std::size_t end = std::min(type.find(' ', at), type.size());
      const std::string_view word(type.data() + at, end - at);
      if (word != "const" && word != "volatile" && word != "void") return false;
      hasVoid |= word == "void";
      at = end + 1;
    }
    return hasVoid;
  }

  // The place of a declaration among its kind's, for the resolution.
  template <typename Decl>
  static std::uint32_t indexIn(const Decl* decl, const std::vector<Decl>& decls) {
    return decl ? static_cast<std::uint32_t>(decl - decls.data()) : ModelResolution::NONE;
  }
  std::uint32_t indexOf(const StatusTypeDecl* type) const {
    return indexIn(type, model.statusTypes);
  }
  std::uint32_t indexOf(const ComponentDecl* component) const {
    return indexIn(component, model.components);
  }

  // A type that is a status type is the status type; any other a C++ type.
  void resolveType(const TypeText& type) {
    if (const StatusTypeDecl* statusType = statusTypeNamed(type)) {
      resolution.statusTypeTexts.emplace(&type, indexOf(statusType));
    }
  }

  const ComponentDecl* lookupComponent(const Name& name) {
    if (const ComponentDecl* found = components[name.symbol]) return found;
    if (firstReport(unknownComponents, name)) {
      suggest(diagnostics.error(name.range(), "unknown component " + quote(name.text),
                                DiagnosticKind::UnknownName),
              name, model.components,
              [](const ComponentDecl& component) -> const Name& { return component.name; });
    }
    return nullptr;
  }

  static const ServiceDecl* findService(const std::optional<ServicesSection>& section,
                                        std::string_view name) {
    if (!section) return nullptr;
    for (const ServiceDecl& service : section->services) {
      if (service.name.text == name) return &service;
    }
    return nullptr;
  }

  void checkRefinement(const RefineDecl& refinement, ModelResolution::Refinement& links) {
    const ComponentDecl* refined = lookupComponent(refinement.component);
    links.refined = indexOf(refined);
    if (refinement.references) links.referenced = indexOf(lookupComponent(*refinement.references));
    if (!refinement.demon) {
      diagnostics.error({refinement.where, REFINE_LENGTH},
                        "refinement of " + quote(refinement.component.text) + " has no demon",
                        DiagnosticKind::InvalidRefinement);
      return;
    }
    const DemonDecl& demon = *refinement.demon;
    const std::string_view type = demon.statusType.text;
    links.statusType = indexOf(statusTypeNamed(demon.statusType));
    if (!statusTypeNamed(demon.statusType)) {
      unknownStatusType(demon.statusType);
    } else if (refined && !refined->status) {
      diagnostics.error(refinement.component.range(),
                        "component " + quote(refined->name.text) +
                            " has no status section to refine",
                        DiagnosticKind::InvalidRefinement);
    } else if (refined && !withUnknownVariableType.count(refined) &&
               !hasVariableOfType(*refined, type)) {
      diagnostics.error(demon.statusType.range(),
                        "component " + quote(refined->name.text) +
                            " has no status variable of type " + quote(type),
                        DiagnosticKind::InvalidRefinement);
    }

    const ComponentDecl* provider = lookupComponent(demon.provider);
    if (!provider) return;
    links.provider = indexOf(provider);
    if (!refinement.references) links.referenced = links.provider;
    if (statusTypeNamed(demon.statusType)) checkTriggerClassNames(demon, *provider);
    const ServiceDecl* service = findService(provider->top, demon.service.text);
    const bool inBottom = !service && (service = findService(provider->bottom, demon.service.text));
    if (!service) {
      std::vector<const ServiceDecl*> services;
      for (const auto* section : {&provider->top, &provider->bottom}) {
        if (!*section) continue;
        for (const ServiceDecl& candidate : (*section)->services) services.push_back(&candidate);
      }
      suggest(diagnostics.error(demon.service.range(),
                                "component " + quote(provider->name.text) + " has no service " +
                                    quote(demon.service.text),
                                DiagnosticKind::UnknownName),
              demon.service, services,
              [](const ServiceDecl* candidate) -> const Name& { return candidate->name; });
      return;
    }
    links.bottom = inBottom;
    const ServicesSection& section = inBottom ? *provider->bottom : *provider->top;
    links.service = indexIn(service, section.services);
    const std::string qualified = quote(memberName(provider->name.text, ".", service->name.text));
    if (!service->parameters.empty()) {
      diagnostics
          .warning(DiagnosticKind::TriggerArguments, demon.service.range(),
                   "service " + qualified + " takes " + std::to_string(service->parameters.size()) +
                       (service->parameters.size() == 1 ? " parameter" : " parameters") +
                       ", but the trigger calls it with none")
          .note(service->name.range(), "declared here");
    }
    if (inBottom) {
      diagnostics
          .warning(DiagnosticKind::BottomService, demon.service.range(),
                   "service " + qualified + " is a bottom service, but the trigger calls it "
                   "through " + quote(memberName(provider->name.text, "::",
                                              code.nestedClassOf(provider->name.text))) +
                       ", which declares only top services")
          .note(service->name.range(), "declared here");
    }
  }

  // The trigger class bears the demon's status type's name; it declares its
  // name for the type below, its function initializeConstraint and its
  // pointer to the provider, and names the provider's nested class.
  void checkTriggerClassNames(const DemonDecl& demon, const ComponentDecl& provider) {
    const std::string_view member = code.triggerMember;
    const std::string type(demon.statusType.text);
    const std::string providerName(provider.name.text);
    const std::string providerType = providerName + "::" + code.nestedClassOf(providerName);
    const std::string pointer = code.providerPointer(providerName);
    const std::string below = std::string(code.belowPrefix) + type;
    if (type == member || type == pointer) {
      diagnostics.error(demon.statusType.range(),
                        "status type " + quote(type) + " would give the trigger class the name " +
                            (type == pointer ? "of its pointer to " + quote(providerType)
                                             : "of its member function " + quote(type)),
                        DiagnosticKind::NameClash);
    } else if (below == pointer) {
      diagnostics.error(demon.statusType.range(),
                        "the trigger class's name for status type " + quote(type) +
                            " below it, " + quote(below) + ", would be the name of its pointer "
                            "to " + quote(providerType),
                        DiagnosticKind::NameClash);
    }
    const char* const hiddenBy = providerName == type    ? "the trigger class's own name"
                                 : providerName == below ? "its name for the status type below"
                                 : providerName == member
                                     ? "its member function"
                                     : nullptr;
    if (hiddenBy) {
      diagnostics.error(demon.provider.range(),
                        "component " + quote(providerName) +
                            " would be hidden inside the trigger class by " + hiddenBy +
                            ", where the trigger names " + quote(providerType),
                        DiagnosticKind::NameClash);
    }
  }

  // A trigger layer derives from the layers below it, in whatever order they
  // are stacked; a layer's own name found there hides the status type of that
  // name that the layers above take from below.
  void checkTriggerLayerNames() {
    for (const HeaderName& header : headers) {
      if (roleOf(header) != HeaderRole::TriggerLayer) continue;
      const std::string_view layer = layerOf(header);
      const auto symbol = model.symbols.find(layer);
      if (symbol == Symbols::NONE || !statusTypes[symbol]) continue;
      const RefineDecl& refinement = model.refinements[header.declaration];
      const ComponentDecl* refined = components[refinement.component.symbol];
      if (!refined || !refined->status || !hasVariableOfType(*refined, layer)) continue;
      diagnostics
          .error({header.where, REFINE_LENGTH},
                 "trigger layer " + quote(layer) + " would share its name with status type " +
                     quote(layer) + " of component " + quote(refined->name.text) +
                     ", which the layers above it would not find",
                 DiagnosticKind::NameClash)
          .note(statusTypes[symbol]->name.range(), "declared here");
    }
  }

  static bool hasVariableOfType(const ComponentDecl& component, std::string_view type) {
    for (const VariableDecl& variable : component.status->variables) {
      if (variable.type.text == type) return true;
    }
    return false;
  }

  HeaderRole roleOf(const HeaderName& header) const { return code.factsOf(header.kind).role; }

  // The class or layer that a header declares bears the name of its file,
  // less the suffix.
  std::string_view layerOf(const HeaderName& header) const {
    return std::string_view(header.fileName)
        .substr(0, header.fileName.size() - code.headerSuffix.size());
  }

  // The header of the layer template of that name, if any: found by its
  // guard, which is looked up only for a name with a '_' (every layer's
  // has one, and builtin words none), so that type text of builtin words
  // builds no string.
  const HeaderName* layerNamed(std::string_view name) const {
    if (name.find('_') == std::string_view::npos) return nullptr;
    const auto found = byGuard.find(code.includeGuard(name));
    if (found == byGuard.end()) return nullptr;
    const HeaderName& header = *found->second;
    const HeaderRole role = roleOf(header);
    const bool layer = role == HeaderRole::StatusLayer || role == HeaderRole::TriggerLayer;
    return layer && layerOf(header) == name ? &header : nullptr;
  }

  // Headers whose files or include guards coincide would overwrite or hide
  // each other; a file name longer than a file system allows cannot be
  // written. Files the headers by guard for the checks of names.
  void indexHeaders() {
    headers = code.headersOf(model, choice);
    byGuard.reserve(headers.size());
    std::vector<bool> componentSeen(model.symbols.size(), false);
    bool fromDuplicate = false;
    for (const HeaderName& header : headers) {
      // A component declared twice is reported as such, not once more here.
      // Its other headers follow its interface header.
      const HeaderKindFacts& facts = code.factsOf(header.kind);
      if (facts.role == HeaderRole::InterfaceClass) {
        const auto symbol = model.components[header.declaration].name.symbol;
        fromDuplicate = componentSeen[symbol];
        componentSeen[symbol] = true;
      } else if (facts.source != HeaderSource::Component) {
        fromDuplicate = false;
      }
      if (fromDuplicate) continue;
      // Its name and guard were checked with the command line.
      if (facts.role == HeaderRole::Umbrella) {
        indexUmbrellaHeader(header);
        continue;
      }
      if (header.fileName.size() > MAX_HEADER_FILE_NAME_BYTES) {
        const SourceRange where = facts.source == HeaderSource::Refinement
                                      ? SourceRange{header.where, REFINE_LENGTH}
                                      : model.components[header.declaration].name.range();
        diagnostics.error(where,
                          "header file name " + quote(header.fileName) + " would be " +
                              std::to_string(header.fileName.size()) +
                              " bytes long; a file system allows at most " +
                              std::to_string(MAX_HEADER_FILE_NAME_BYTES),
                          DiagnosticKind::HeaderClash);
        continue;
      }
      if (header.guard == MODE_SUPPORT_GUARD) {
        diagnostics.error(header.where,
                          "header " + quote(header.fileName) + " would have the include guard " +
                              quote(header.guard) + " of header 'mode_support.h'",
                          DiagnosticKind::HeaderClash);
        continue;
      }
      const auto [entry, added] = byGuard.emplace(header.guard, &header);
      if (added) continue;
      const HeaderName& first = *entry->second;
      Diagnostics::Report error =
          first.fileName == header.fileName
              ? diagnostics.error(header.where,
                                  "header " + quote(header.fileName) + " would be written twice",
                                  DiagnosticKind::HeaderClash)
              : diagnostics.error(header.where,
                                  "header " + quote(header.fileName) +
                                      " would have the include guard " + quote(header.guard) +
                                      " of header " + quote(first.fileName),
                                  DiagnosticKind::HeaderClash);
      error.note(first.where, quote(first.fileName) + " comes from here");
    }
  }

  // The umbrella header comes from no declaration: a clash is reported at
  // the header it clashes with.
  void indexUmbrellaHeader(const HeaderName& umbrella) {
    const auto [entry, added] = byGuard.emplace(umbrella.guard, &umbrella);
    if (added) return;
    const HeaderName& other = *entry->second;
    const std::string problem =
        other.fileName == umbrella.fileName
            ? " would be written over by the umbrella header of that name"
            : " would have the include guard " + quote(umbrella.guard) +
                  " of the umbrella header " + quote(umbrella.fileName);
    diagnostics.error(other.where, "header " + quote(other.fileName) + problem,
                      DiagnosticKind::HeaderClash);
  }

  // Some headers declare names at global scope for components, beside the
  // classes and layers of every header and what the standard library and
  // the compilers define: the umbrella header a stack and its base for each
  // component that trigger layers refine, and a provider base for each with
  // top services. The umbrella header's are checked for every component of
  // the model, imported ones too: the umbrella header of the library that
  // declares one defines them, and is included with this one.
  void checkDeclaredNames() {
    const bool declaring = std::any_of(headers.begin(), headers.end(), [&](const HeaderName& h) {
      return !code.factsOf(h.kind).declares.empty();
    });
    if (!declaring) return;
    std::unordered_set<std::string_view> refined;
    for (const HeaderName& header : headers) {
      if (roleOf(header) == HeaderRole::TriggerLayer) refined.insert(header.baseName);
    }
    const auto isOf = [&](const ComponentDecl& component, DeclaredName::Of of) {
      return of == DeclaredName::Of::WithTopServices
                 ? hasTopServices(component)
                 : refined.count(component.name.text) && component.status;
    };
    for (const HeaderName& header : headers) {
      const HeaderKindFacts& facts = code.factsOf(header.kind);
      if (facts.declares.empty()) continue;
      const auto check = [&](const ComponentDecl& component) {
        if (components[component.name.symbol] != &component) return;
        for (const DeclaredName& declared : facts.declares) {
          if (!isOf(component, declared.of)) continue;
          const std::string name = declared.name(component.name.text);
          checkDeclaredName(header, component, name, declared.what);
          checkClassMembers(header, component, name, declared);
        }
      };
      if (facts.source == HeaderSource::Component) {
        // A header that clashes with another is reported as such.
        const auto indexed = byGuard.find(header.guard);
        if (indexed == byGuard.end() || indexed->second != &header) continue;
        check(model.components[header.declaration]);
      } else {
        for (const ComponentDecl& component : model.components) check(component);
      }
    }
  }

  // A class that a header declares for a component holds members named
  // after the component's services and status types: none may bear the
  // class's own name, which would be taken for a constructor, and one that
  // the code declares beside a service none that another member bears.
  // Members of one name from the model alone (two services, a service and a
  // status type) are reported as such by the other checks.
  void checkClassMembers(const HeaderName& header, const ComponentDecl& component,
                         const std::string& className, const DeclaredName& declared) {
    struct Member {
      std::string name;
      const Name* from;
      const char* kind;
      bool besides;  // declared beside a service by the code
    };
    std::vector<Member> members;
    if (declared.declaresStatusTypes && component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        members.push_back({std::string(variable.type.text), &variable.type, "status type", false});
      }
    }
    if (component.top) {
      for (const ServiceDecl& service : component.top->services) {
        for (std::size_t i = 0; i < declared.membersOfEachTopService.size(); ++i) {
          members.push_back(
              {declared.membersOfEachTopService[i](service.name.text), &service.name, "service",
               i > 0});
        }
      }
    }
    if (members.empty()) return;
    const std::string inClass = " the " + std::string(declared.what) + " " + quote(className) +
                                " of the " + code.factsOf(header.kind).what + " " +
                                quote(header.fileName);
    std::unordered_map<std::string_view, const Member*> byName;
    for (const Member& member : members) {
      const std::string by = std::string(member.kind) + " " + quote(member.from->text);
      if (member.name == className) {
        diagnostics.error(member.from->range(),
                          by + " would give" + inClass + " a member " + quote(member.name) +
                              ", the class's own name",
                          DiagnosticKind::NameClash);
        continue;
      }
      const auto [entry, added] = byName.emplace(member.name, &member);
      const Member& first = *entry->second;
      if (added || (!member.besides && !first.besides)) continue;
      diagnostics
          .error(member.from->range(),
                 by + " would give" + inClass + " a second member " + quote(member.name),
                 DiagnosticKind::NameClash)
          .note(first.from->range(),
                "the first is for " + std::string(first.kind) + " " + quote(first.from->text));
    }
  }

  void checkDeclaredName(const HeaderName& header, const ComponentDecl& component,
                         const std::string& defined, const char* what) {
    std::string taken;
    std::vector<Note> notes;
    const auto symbol = model.symbols.find(defined);
    if (symbol != Symbols::NONE && components[symbol]) {
      // A class named like its own header: the component's interface header
      // is that file, a clash that is reported as such.
      if (defined + std::string(code.headerSuffix) == header.fileName) return;
      taken = "the name of component " + quote(defined);
      notes.push_back({components[symbol]->name.range(), "declared here"});
    } else if (const HeaderName* layer = layerNamed(defined)) {
      taken = "the name of the layer template of " + quote(layer->fileName);
      notes.push_back(comesFrom(*layer));
    } else if (isUsedByGeneratedCode(defined)) {
      taken = "a name that the generated code uses";
    } else if (isPredefinedMacro(defined) || isStandardLibraryMacro(defined)) {
      taken = "a macro that the compilers or the standard library define";
    } else if (isStandardLibraryGlobalType(defined)) {
      taken = "a type that the standard library declares at global scope";
    } else {
      return;
    }
    diagnostics
        .error(component.name.range(),
               "the " + std::string(code.factsOf(header.kind).what) + " " +
                   quote(header.fileName) + " would define " + quote(defined) + ", the " +
                   what + " of component " + quote(component.name.text) + ", which is " + taken,
               DiagnosticKind::NameClash)
        .notes(std::move(notes));
  }

  const ModelAst& model;
  Diagnostics& diagnostics;
  const GeneratedCode& code;
  const HeaderChoice& choice;
  ModelResolution resolution;
  std::vector<HeaderName> headers;
  std::unordered_map<std::string_view, const HeaderName*> byGuard;
  // Indexed by symbol.
  std::vector<const StatusTypeDecl*> statusTypes;
  std::vector<const ComponentDecl*> components;
  ScopedNames<VariableDecl> variableNames;
  ScopedNames<VariableDecl> usedTypes;
  ScopedNames<ServiceDecl> serviceNames;
  ScopedNames<ServiceDecl> sectionServices;  // all of a section's, for the types in it
  ScopedNames<ParameterDecl> parameterNames;
  std::vector<NameClass> nameClasses;
  std::unordered_set<std::uint32_t> unknownStatusTypes, unknownComponents;  // reported, by symbol
  std::unordered_set<const ComponentDecl*> withUnknownVariableType;
  // Reused by every component's status section.
  std::vector<const VariableDecl*> firstOfTypeBuffer;
  static constexpr std::uint32_t REFINE_LENGTH = sizeof "refine" - 1;
};

}  // namespace

ModelResolution checkModel(const ModelAst& model, Diagnostics& diagnostics,
                           const GeneratedCode& code, const HeaderChoice& choice) {
  return Checker(model, diagnostics, code, choice).run();
}
