#include "RandomModels.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <utility>

#include "RandomCppTypes.h"
#include "language/cpp/StandardLibraryNames.h"

std::string RandomModel::text() const {
  std::string out;
  for (const ModelToken& token : tokens) {
    if (token.text != "\n" && !out.empty() && out.back() != '\n') out += ' ';
    out += token.text;
  }
  return out;
}

namespace {

using Role = ModelToken::Role;

// Names the generated code and the compilers hold, some of which the checks
// must refuse and some of which are fine.
const std::vector<std::string> TRICKY_NAMES{"initializeConstraint",
                                            "d",
                                            "ptr",
                                            "DATATYPE",
                                            "status",
                                            "condition_impl",
                                            "MIXIN_LAYER_PARAMETER",
                                            "MODE_SUPPORT_H",
                                            "value",
                                            "get",
                                            "newValue",
                                            "T",
                                            "S",
                                            "unix",
                                            "linux",
                                            "i386",
                                            "std",
                                            "__x",
                                            "_X",
                                            "_x",
                                            "int",
                                            "class",
                                            "operator",
                                            "P",
                                            "main"};

const std::vector<CppTypeText> BUILTIN_TYPES{
    {{"int"}, 0},           {{"long"}, 0},     {{"unsigned", "long"}, -1},
    {{"double"}, 0},        {{"bool"}, 0},     {{"char"}, 0},
    {{"float"}, 0},         {{"short"}, 0},    {{"const", "char", "*"}, 1},
    {{"long", "long"}, -1}, {{"int", "*"}, 0}, {{"unsigned", "char"}, -1},
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct Service {
  std::string name;
  bool withoutParameters;
};

struct Component {
  std::string name;
  bool hasStatus = false;
  std::vector<std::string> heldTypes;
  std::vector<Service> top;
};

class ModelBuilder {
 public:
  explicit ModelBuilder(std::uint32_t seed) : choose(seed) {}

  RandomModel build() {
    std::vector<std::vector<ModelToken>> declarations;
    // Component names first, so that status types may be drawn from them
    // (a demon's status type named like its provider's pointer member...).
    const std::uint32_t componentCount = 1 + choose.below(4);
    std::vector<std::string> componentNames;
    for (std::uint32_t i = 0; i < componentCount; ++i) {
      // One of its own name upper-cased is refused; a few come from the
      // names that freshName derives, the rest are left out.
      std::string name = freshName(componentNames);
      if (name == upper(name) && !choose.percent(5)) name = lower(name) + "c";
      componentNames.push_back(name);
    }
    const std::uint32_t statusTypeCount = 1 + choose.below(5);
    for (std::uint32_t i = 0; i < statusTypeCount; ++i) {
      std::string name = freshName(statusTypes);
      statusTypes.push_back(name);
      std::vector<ModelToken> declaration{structure("status"), named(name), structure(":")};
      // A quarter of the types come from the grammar of types: the standard
      // headers that their templates need make each compile slower.
      appendType(declaration,
                 choose.percent(75) ? choose.among(BUILTIN_TYPES)
                                    : randomCppType(choose, CppTypePlace::StatusType),
                 {});
      declaration.push_back(structure(";"));
      declarations.push_back(std::move(declaration));
    }
    for (const std::string& name : componentNames) {
      components.push_back({name, false, {}, {}});
      declarations.push_back(component(components.back()));
    }
    for (const Component& refined : components) {
      if (refined.heldTypes.empty()) continue;
      const std::uint32_t refinements = choose.percent(60) ? 1 + choose.below(2) : 0;
      for (std::uint32_t i = 0; i < refinements; ++i) {
        if (auto refinement = refine(refined)) declarations.push_back(std::move(*refinement));
      }
    }
    // Declarations may come in any order.
    for (std::size_t i = declarations.size(); i > 1; --i) {
      std::swap(declarations[i - 1], declarations[choose.below(static_cast<std::uint32_t>(i))]);
    }
    RandomModel model;
    for (const std::string& type : statusTypes) model.typeNames.push_back(type);
    for (const Component& component : components) {
      model.typeNames.push_back(component.name);
      model.typeNames.push_back(upper(component.name));
      model.typeNames.push_back(upper(component.name) + "_H");
      if (component.hasStatus) {
        model.typeNames.push_back(component.name + "_status_type_refinement");
        model.typeNames.push_back(upper(component.name) + "_STATUS_TYPE_REFINEMENT_H");
      }
    }
    for (auto& declaration : declarations) {
      for (auto& token : declaration) model.tokens.push_back(std::move(token));
      model.tokens.push_back(structure("\n"));
    }
    return model;
  }

 private:
  static ModelToken structure(std::string text) { return {std::move(text), Role::Structure, {}}; }
  static ModelToken named(std::string text) { return {std::move(text), Role::Name, {}}; }

  void appendType(std::vector<ModelToken>& tokens, const CppTypeText& type,
                  const std::vector<std::string>& nearby) {
    for (std::size_t i = 0; i < type.words.size(); ++i) {
      const bool isName = static_cast<int>(i) == type.named;
      tokens.push_back({type.words[i], isName ? Role::TypeName : Role::TypeText,
                        isName ? nearby : std::vector<std::string>{}});
    }
  }

  // A type for a service: a plain one, or one of the component's status
  // types, which its interface class declares.
  // A bottom service reaches no header, so its types may name any status
  // type; a mutation that makes it a top service must then be refused.
  CppTypeText serviceType(const Component& component, bool top, bool mayBeVoid) {
    if (mayBeVoid && choose.percent(40)) return {{"void"}, -1};
    const std::vector<std::string>& named = top ? component.heldTypes : statusTypes;
    if (!named.empty() && choose.percent(30)) {
      const std::string& held = choose.among(named);
      switch (choose.below(3)) {
        case 0:
          return {{held}, 0};
        case 1:
          return {{"const", held, "&"}, 1};
        default:
          return {{held, "*"}, 0};
      }
    }
    if (choose.percent(75)) return choose.among(BUILTIN_TYPES);
    return randomCppType(choose, mayBeVoid ? CppTypePlace::ReturnType
                                : CppTypePlace::Parameter);
  }

  std::vector<ModelToken> component(Component& component) {
    std::vector<ModelToken> tokens{structure("component"), named(component.name), structure("{")};
    if (choose.percent(70)) {
      component.hasStatus = true;
      tokens.push_back(structure("status"));
      tokens.push_back(structure("{"));
      std::vector<std::string> variables;
      for (const std::string& type : statusTypes) {
        if (!choose.percent(50)) continue;
        component.heldTypes.push_back(type);
        variables.push_back(freshName(variables));
        tokens.push_back(named(type));
        tokens.push_back(named(variables.back()));
        tokens.push_back(structure(";"));
      }
      tokens.push_back(structure("}"));
    }
    if (choose.percent(70)) services(tokens, component, true);
    if (choose.percent(25)) services(tokens, component, false);
    tokens.push_back(structure("}"));
    return tokens;
  }

  void services(std::vector<ModelToken>& tokens, Component& component, bool top) {
    tokens.push_back(structure(top ? "top" : "bottom"));
    tokens.push_back(structure("{"));
    std::vector<std::string> names;
    const std::uint32_t count = choose.below(4);
    for (std::uint32_t i = 0; i < count; ++i) names.push_back(freshName(names));
    for (const std::string& name : names) {
      std::vector<std::string> nearby = names;
      appendType(tokens, serviceType(component, top, true), nearby);
      tokens.push_back(named(name));
      tokens.push_back(structure("("));
      const std::uint32_t parameterCount = choose.percent(50) ? 0 : 1 + choose.below(2);
      std::vector<std::string> parameters;
      for (std::uint32_t p = 0; p < parameterCount; ++p) {
        if (p > 0) tokens.push_back(structure(","));
        appendType(tokens, serviceType(component, top, false), nearby);
        parameters.push_back(freshName(parameters));
        nearby.push_back(parameters.back());
        tokens.push_back(named(parameters.back()));
      }
      tokens.push_back(structure(")"));
      tokens.push_back(structure(";"));
      if (top) component.top.push_back({name, parameterCount == 0});
    }
    tokens.push_back(structure("}"));
  }

  // A refinement whose demon invokes a top service without parameters, so
  // that the trigger's call compiles; none if the model has no such service.
  std::optional<std::vector<ModelToken>> refine(const Component& refined) {
    std::vector<std::pair<std::string, std::string>> callable;
    for (const Component& provider : components) {
      for (const Service& service : provider.top) {
        if (service.withoutParameters) callable.push_back({provider.name, service.name});
      }
    }
    if (callable.empty()) return std::nullopt;
    const auto& [provider, service] = choose.among(callable);
    const std::string& type = choose.among(refined.heldTypes);
    const std::string& referenced = choose.percent(30) ? choose.among(components).name : provider;
    // Two refinements of one header are refused; leave them out.
    const std::string header = refined.name + " " + type + " " + referenced;
    if (std::find(triggerHeaders.begin(), triggerHeaders.end(), header) != triggerHeaders.end()) {
      return std::nullopt;
    }
    triggerHeaders.push_back(header);
    std::vector<ModelToken> tokens{structure("refine"), named(refined.name), structure("{"),
                                   structure("demon"),  named(type),         structure("invokes"),
                                   named(provider),     structure("."),      named(service),
                                   structure(";")};
    if (referenced != provider || choose.percent(20)) {
      tokens.push_back(structure("references"));
      tokens.push_back(named(referenced));
      tokens.push_back(structure(";"));
    }
    tokens.push_back(structure("}"));
    return tokens;
  }

  // Mostly a new name; often one that the headers derive from names drawn
  // before, or one that the generated code or the compilers hold.
  std::string freshName(const std::vector<std::string>& taken) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::string name;
      const std::uint32_t kind = choose.below(100);
      if (kind < 6 && !drawn.empty()) {
        name = derivedFrom(choose.among(drawn));
      } else if (kind < 9) {
        name = choose.among(TRICKY_NAMES);
      } else if (kind < 12) {
        name = standardLibraryName();
      } else {
        name = randomIdentifier();
      }
      if (std::find(taken.begin(), taken.end(), name) == taken.end()) {
        drawn.push_back(name);
        return name;
      }
    }
    std::string name = "n" + std::to_string(drawn.size());
    drawn.push_back(name);
    return name;
  }

  // A macro or a global type of the standard headers that a program
  // includes before the generated ones: errno, EOF, size_t, FILE...
  std::string standardLibraryName() {
    const NameTable table =
        choose.percent(50) ? standardLibraryMacros() : standardLibraryGlobalTypes();
    const auto size = static_cast<std::uint32_t>(table.last - table.first);
    return std::string(table.first[choose.below(size)]);
  }

  std::string derivedFrom(const std::string& name) {
    switch (choose.below(10)) {
      case 0:
        return upper(name);
      case 1:
        return name + "_status_type_refinement";
      case 2:
        return upper(name) + "_H";
      case 3:
        return name + "P";
      case 4:
        return "SUPERCLASS_" + name;
      case 5:
        return lower(name) + "_h";
      case 6:
        return lower(name);
      // What a mock class declares: its name, and gmock's beside a service.
      case 7:
        return name + "_mock";
      case 8:
        return "gmock_" + name;
      default: {
        const std::string& other = choose.among(drawn);
        return name + "_status_constraint_" + other + "_updates_" + choose.among(drawn);
      }
    }
  }

  std::string randomIdentifier() {
    static const std::string LETTERS = "abcdefghijklmnopqrstuvwxyz";
    const std::uint32_t length = 1 + choose.below(5);
    const std::uint32_t letterCase = choose.below(4);  // lower, upper, capitalised, mixed
    std::string name;
    for (std::uint32_t i = 0; i < length; ++i) {
      char c = LETTERS[choose.below(static_cast<std::uint32_t>(LETTERS.size()))];
      if (i > 0 && choose.percent(15)) c = choose.percent(50) ? '_' : char('0' + choose.below(10));
      const bool toUpper =
          letterCase == 1 || (letterCase == 2 && i == 0) || (letterCase == 3 && choose.percent(50));
      name += toUpper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    return name;
  }

  Choices choose;
  std::vector<std::string> statusTypes;
  std::vector<Component> components;
  std::vector<std::string> drawn;  // every name so far
  std::vector<std::string> triggerHeaders;
};

const std::vector<std::string> LANGUAGE_WORDS{"status", "component", "top",     "bottom",
                                              "refine", "demon",     "invokes", "references"};

bool isWord(const std::string& text) {
  return std::find(LANGUAGE_WORDS.begin(), LANGUAGE_WORDS.end(), text) != LANGUAGE_WORDS.end();
}

}  // namespace

RandomModel randomModel(std::uint32_t seed) { return ModelBuilder(seed).build(); }

RandomModel mutated(const RandomModel& model, std::uint32_t seed) {
  Choices choose(seed);
  std::vector<std::size_t> changeable;
  std::set<std::string> names;
  for (std::size_t i = 0; i < model.tokens.size(); ++i) {
    const ModelToken& token = model.tokens[i];
    if (token.role == Role::Name) names.insert(token.text);
    // Commas and type text stay: without them a type would take in its
    // neighbours, and mcgen takes type text as it stands.
    if (token.role == Role::TypeText || token.text == "\n" || token.text == ",") continue;
    changeable.push_back(i);
  }
  RandomModel result = model;
  if (changeable.empty()) return result;
  const std::size_t at = choose.among(changeable);
  ModelToken& token = result.tokens[at];
  const std::uint32_t action = choose.below(100);
  // A type's name is only ever replaced: "int int" or "const *" is no C++.
  if (token.role == Role::TypeName || (token.role == Role::Name && action < 70)) {
    std::vector<std::string> pool;
    if (token.role == Role::TypeName) {
      // What a type may name: the model's names that the headers declare
      // (its status types, components and what derives from them), or a
      // builtin type; other names would be the user's own C++.
      pool = token.nearby;
      pool.insert(pool.end(), model.typeNames.begin(), model.typeNames.end());
      for (const char* macro : {"unix", "linux", "MODE_SUPPORT_H", "int", "double"}) {
        pool.push_back(macro);
      }
    } else {
      pool.assign(names.begin(), names.end());
      for (const std::string& name : names) {
        pool.push_back(upper(name));
        pool.push_back(name + "P");
        pool.push_back("SUPERCLASS_" + name);
        pool.push_back(upper(name) + "_H");
        pool.push_back(name + "_status_type_refinement");
      }
      pool.insert(pool.end(), TRICKY_NAMES.begin(), TRICKY_NAMES.end());
      for (const char* standard : {"errno", "stdout", "EOF", "size_t", "FILE"}) {
        pool.push_back(standard);
      }
    }
    token.text = choose.among(pool);
  } else if (token.role == Role::Structure && action < 25 && isWord(token.text)) {
    // Another of the language's words: a top section made bottom, a
    // component made a status type...
    token.text = choose.among(LANGUAGE_WORDS);
  } else if (action < 85 || token.role == Role::Name) {
    // A doubled name after a type would join it: "long x x" is a parameter
    // of type "long x".
    result.tokens.erase(result.tokens.begin() + static_cast<std::ptrdiff_t>(at));
  } else {
    result.tokens.insert(result.tokens.begin() + static_cast<std::ptrdiff_t>(at), token);
  }
  return result;
}
