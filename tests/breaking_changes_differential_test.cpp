// The promise of mcgen --against, checked on random models and random edits
// of them (the property test's generator): for each pair that mcgen accepts
// without a warning, a program written against the old headers, which
// stacks every component's layers, implements every top service of every
// component with the header's exact types and assigns and reads every
// status type, compiles against the new headers if and only if mcgen finds
// nothing in `source` or `provider`; each edit that gives a `source` finding
// is one such a program shows, and so is each new top service. (The other
// provider rules are about bottom services, which no header declares.)
//
// MODEGEN_DIFFERENTIAL_FIRST_SEED and MODEGEN_DIFFERENTIAL_SEEDS choose the
// seeds (1 and 600 unless set); each seed gives a model and an edit of it.
// The compiles run on MODEGEN_DIFFERENTIAL_JOBS threads (8 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Choices.h"
#include "Golden.h"
#include "LayerStackProgram.h"
#include "Process.h"
#include "ProviderProgram.h"
#include "RandomModels.h"

namespace fs = std::filesystem;

namespace {

std::uint32_t fromEnvironment(const char* name, std::uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using Role = ModelToken::Role;

ModelToken word(const std::string& text) { return {text, Role::Structure, {}}; }

// The indices of the tokens where `texts` stand in a row.
std::vector<std::size_t> whereStands(const std::vector<ModelToken>& tokens,
                                     const std::vector<std::string>& texts) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + texts.size() <= tokens.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < texts.size() && all; ++k) all = tokens[i + k].text == texts[k];
    if (all) found.push_back(i);
  }
  return found;
}

// The items of the sections that follow `keyword` "{": [first, last] token
// ranges, each ended by its ';'.
std::vector<std::pair<std::size_t, std::size_t>> itemsOf(const std::vector<ModelToken>& tokens,
                                                         const std::string& keyword) {
  std::vector<std::pair<std::size_t, std::size_t>> items;
  for (const std::size_t at : whereStands(tokens, {keyword, "{"})) {
    std::size_t first = at + 2;
    int depth = 0;
    for (std::size_t i = first; i < tokens.size(); ++i) {
      const std::string& text = tokens[i].text;
      if (text == "(" || text == "<") ++depth;
      if (text == ")" || text == ">") --depth;
      if (text == "}" && depth == 0) break;
      if (text == ";" && depth == 0) {
        items.emplace_back(first, i);
        first = i + 1;
      }
    }
  }
  return items;
}

// An edit of one of the kinds a model goes through: the generator's
// mutations of a token (one to three of them), a declaration (a line)
// taken out or two refinements swapped, a top service added, a service or a
// status variable taken out, a reference added to a refinement, a type made
// another builtin one.
std::string editOf(const RandomModel& model, std::uint32_t seed) {
  Choices choose(seed);
  RandomModel edited = model;
  std::vector<ModelToken>& tokens = edited.tokens;
  const std::uint32_t kind = choose.below(100);
  if (kind < 35) {
    const std::uint32_t mutations = 1 + choose.below(3);
    for (std::uint32_t i = 0; i < mutations; ++i) edited = mutated(edited, seed * 7 + i);
    return edited.text();
  }
  // Declarations are lines: each ends with a "\n" token.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t i = 0, first = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == "\n") {
      lines.emplace_back(first, i);
      first = i + 1;
    }
  }
  const auto erase = [&](std::size_t first, std::size_t last) {
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                 tokens.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  };
  if (kind < 45 && !lines.empty()) {
    const auto [first, last] = choose.among(lines);
    erase(first, last);
  } else if (kind < 50) {
    std::vector<std::pair<std::size_t, std::size_t>> refinements;
    for (const auto& line : lines) {
      if (tokens[line.first].text == "refine") refinements.push_back(line);
    }
    if (refinements.size() >= 2) {
      const std::size_t a = choose.below(static_cast<std::uint32_t>(refinements.size()));
      const std::size_t b = (a + 1 + choose.below(static_cast<std::uint32_t>(refinements.size() - 1))) %
                            refinements.size();
      const auto [x, y] = std::minmax(a, b);
      std::vector<ModelToken> first(tokens.begin() + static_cast<std::ptrdiff_t>(refinements[x].first),
                                    tokens.begin() + static_cast<std::ptrdiff_t>(refinements[x].second) + 1);
      std::vector<ModelToken> second(tokens.begin() + static_cast<std::ptrdiff_t>(refinements[y].first),
                                     tokens.begin() + static_cast<std::ptrdiff_t>(refinements[y].second) + 1);
      erase(refinements[y].first, refinements[y].second);
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(refinements[y].first), first.begin(), first.end());
      erase(refinements[x].first, refinements[x].second);
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(refinements[x].first), second.begin(), second.end());
    }
  } else if (kind < 60) {
    const std::vector<std::size_t> tops = whereStands(tokens, {"top", "{"});
    if (!tops.empty()) {
      const std::size_t at = choose.among(tops) + 2;
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                    {word("void"), word("added" + std::to_string(choose.below(1000))), word("("),
                     word(")"), word(";")});
    }
  } else if (kind < 70) {
    const auto items = itemsOf(tokens, choose.percent(70) ? "top" : "bottom");
    if (!items.empty()) {
      const auto [first, last] = choose.among(items);
      erase(first, last);
    }
  } else if (kind < 80) {
    const auto items = itemsOf(tokens, "status");
    if (!items.empty()) {
      const auto [first, last] = choose.among(items);
      erase(first, last);
    }
  } else if (kind < 90) {
    std::vector<std::string> components;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (tokens[i].text == "component") components.push_back(tokens[i + 1].text);
    }
    const std::vector<std::size_t> demons = whereStands(tokens, {"demon"});
    if (!demons.empty() && !components.empty()) {
      // After the demon's ";": a reference in place of the default, or a
      // second one, which mcgen refuses.
      std::size_t at = choose.among(demons);
      while (at < tokens.size() && tokens[at].text != ";") ++at;
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    {word("references"), {choose.among(components), Role::Name, {}}, word(";")});
    }
  } else {
    static const std::vector<std::string> BUILTINS{"int", "long", "double", "bool", "char", "short"};
    std::vector<std::size_t> typeNames;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].role == Role::TypeName &&
          std::find(BUILTINS.begin(), BUILTINS.end(), tokens[i].text) != BUILTINS.end()) {
        typeNames.push_back(i);
      }
    }
    if (!typeNames.empty()) tokens[choose.among(typeNames)].text = choose.among(BUILTINS);
  }
  return edited.text();
}

// Whether mcgen writes the headers of the model in `dir`/`model` into
// `dir`/`out` without an error or a warning.
bool generatedCleanly(const TempDir& dir, const std::string& model, const std::string& out) {
  const ProcessResult run = runProcess(MCGEN_PATH, {"--no-source", "-o", out, model}, dir.path());
  return run.exitStatus == 0 && run.err.empty();
}

bool compiles(const TempDir& dir, const std::string& headers, std::string& errors) {
  const ProcessResult built =
      runProcess("g++", {"-std=c++17", "-fsyntax-only", "-I", MODEGEN_RUNTIME_DIR, "-I", headers,
                         "program.cpp"},
                 dir.path());
  errors = built.err;
  return built.exitStatus == 0;
}

constexpr std::uint32_t EDIT_ATTEMPTS = 20;

struct Tally {
  std::atomic<std::uint32_t> compared{0}, broken{0}, unbroken{0}, aliases{0};
  std::mutex lock;
  std::map<std::string, std::uint32_t> findings;  // by rule

  void count(const std::string& rule) {
    std::lock_guard<std::mutex> hold(lock);
    ++findings[rule];
  }
};

// Whether each pair of types is one type, as g++ sees them in the class of
// `component` in the new headers, with the program's includes.
bool sameTypes(const TempDir& dir, const std::string& component,
               const std::vector<std::pair<std::string, std::string>>& pairs,
               const std::string& program) {
  std::string check = program.substr(0, program.find("\nnamespace modegen_stack"));
  check += "\n#include <type_traits>\nstruct modegen_same : ::" + component + " {\n";
  for (const auto& [now, before] : pairs) {
    check += "  static_assert(std::is_same<" + now + ", " + before + ">::value, \"\");\n";
  }
  check += "};\n";
  writeFile(dir / "same.cpp", check);
  const ProcessResult built =
      runProcess("g++", {"-std=c++17", "-fsyntax-only", "-I", MODEGEN_RUNTIME_DIR, "-I",
                         "new_headers", "same.cpp"},
                 dir.path());
  return built.exitStatus == 0;
}

// What is wrong with the findings of one edit; empty if nothing. Pairs that
// mcgen refuses or warns of are passed over.
std::string problemWith(const RandomModel& model, std::uint32_t seed, std::string& after,
                        Tally& tally) {
  TempDir dir;
  writeFiles(dir.path(), {{"old/m.mc", model.text()}});
  if (!generatedCleanly(dir, "old/m.mc", "old_headers")) return "";
  // Most edits make a model that mcgen refuses; the first of a few that it
  // takes is the one compared.
  bool edited = false;
  for (std::uint32_t attempt = 0; attempt < EDIT_ATTEMPTS && !edited; ++attempt) {
    writeFile(dir / "m.mc", editOf(model, seed * EDIT_ATTEMPTS + attempt));
    edited = generatedCleanly(dir, "m.mc", "new_headers");
  }
  if (!edited) return "";
  ++tally.compared;
  const ProcessResult findings = runProcess(
      MCGEN_PATH, {"--no-source", "--against=old", "--breaking=source,provider", "m.mc"}, dir.path());
  after = readFile((dir / "m.mc").string());
  if (findings.exitStatus != 0 && findings.exitStatus != 3) {
    return "mcgen --against exits with " + std::to_string(findings.exitStatus) + ":\n" +
           findings.err;
  }
  bool source = false, topServiceAdded = false, any = false;
  // The source findings that name two types, which may be one type under two
  // names: the component whose class sees them, and the two.
  std::vector<std::pair<std::string, std::string>> typeChanges;
  std::string typeChangeScope;
  bool otherSource = false;
  for (const std::string& line : linesOf(findings.err)) {
    static const std::regex FINDING(".*: warning: (.*) \\[-W(breaking-[a-z-]+)\\]");
    std::smatch match;
    if (!std::regex_match(line, match, FINDING)) continue;
    any = true;
    const std::string rule = match[2], message = match[1];
    tally.count(rule);
    topServiceAdded |= rule == "breaking-top-service-added";
    const bool providerRule = rule == "breaking-top-service-added" ||
                              rule == "breaking-bottom-service-added" ||
                              rule == "breaking-bottom-service-changed";
    source |= !providerRule;
    static const std::regex WRAPS("status type '.*' wraps '(.*)' now, '(.*)' before, so '([^:']+)::.*");
    static const std::regex SIGNATURE(
        "service '([^.']+)\\.([^']+)' is '(.*)' now, '(.*)' before: .*");
    if (std::regex_match(message, match, WRAPS)) {
      typeChanges.emplace_back(match[1], match[2]);
      typeChangeScope = match[3];
    } else if (std::regex_match(message, match, SIGNATURE)) {
      // "R NAME(P, Q)" as the function type "R(P, Q)".
      const std::string name = " " + match[2].str() + "(";
      std::string now = match[3], before = match[4];
      now.replace(now.find(name), name.size(), "(");
      before.replace(before.find(name), name.size(), "(");
      typeChanges.emplace_back(now, before);
      typeChangeScope = match[1];
    } else if (!providerRule) {
      otherSource = true;
    }
  }
  if (any != (findings.exitStatus == 3)) return "findings and exit status disagree:\n" + findings.err;
  const std::string program =
      layerStackProgram(dir / "old_headers") + providerProgram(dir / "old_headers");
  writeFile(dir / "program.cpp", program);
  std::string errors;
  if (!compiles(dir, "old_headers", errors)) {
    return "the program does not compile against the old headers:\n" + errors + program;
  }
  const bool builds = compiles(dir, "new_headers", errors);
  (builds ? tally.unbroken : tally.broken)++;
  const bool mustBreak = source || topServiceAdded;
  const bool mayBreak = any;
  if (builds && mustBreak) {
    // A type written otherwise may be the same type through an alias
    // (std::vector<long>::size_type and std::vector<double>::size_type),
    // which mcgen cannot tell without a compiler: so it must be.
    if (!otherSource && !topServiceAdded && !typeChanges.empty() &&
        sameTypes(dir, typeChangeScope, typeChanges, program)) {
      ++tally.aliases;
      return "";
    }
    return "a finding that the program does not show: it compiles against the new headers\n" +
           findings.err + "the program:\n" + program;
  }
  if (!builds && !mayBreak) {
    return "no finding, but the program no longer compiles:\n" + errors + "the program:\n" + program;
  }
  return "";
}

TEST(BreakingChangesDifferential, NoFindingMeansTheOldProgramStillCompilesAndEachFindingBreaksIt) {
  TempDir probe;
  if (runProcess("g++", {"--version"}, probe.path()).exitStatus != 0) {
    ASSERT_FALSE(integrationsRequired()) << "no g++";
    GTEST_SKIP() << "no g++ to compile with";
  }
  const std::uint32_t first = fromEnvironment("MODEGEN_DIFFERENTIAL_FIRST_SEED", 1);
  const std::uint32_t seeds = fromEnvironment("MODEGEN_DIFFERENTIAL_SEEDS", 600);
  const unsigned workers = std::max(1u, fromEnvironment("MODEGEN_DIFFERENTIAL_JOBS", 8));
  struct Failure {
    std::uint32_t seed;
    std::string before, after, what;
  };
  std::vector<Failure> failures;
  std::mutex failuresLock;
  std::atomic<std::uint32_t> next{0};
  Tally tally;
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::uint32_t i; (i = next++) < seeds;) {
        const std::uint32_t seed = first + i;
        const RandomModel model = randomModel(seed);
        std::string after;
        std::string what = problemWith(model, seed, after, tally);
        if (what.empty()) continue;
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back({seed, model.text(), after, std::move(what)});
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::sort(failures.begin(), failures.end(),
            [](const Failure& a, const Failure& b) { return a.seed < b.seed; });
  for (const Failure& failure : failures) {
    ADD_FAILURE() << "seed " << failure.seed << ", before:\n"
                  << failure.before << "after:\n"
                  << failure.after << failure.what
                  << "again: MODEGEN_DIFFERENTIAL_FIRST_SEED=" << failure.seed
                  << " MODEGEN_DIFFERENTIAL_SEEDS=1\n";
  }
  std::cout << "edits compared: " << tally.compared << " of " << seeds
            << "; the old program broke on " << tally.broken << ", kept compiling on "
            << tally.unbroken << ", of which " << tally.aliases
            << " with a type written otherwise that is the same type\nfindings:";
  for (const auto& [rule, count] : tally.findings) std::cout << " " << rule << " " << count;
  std::cout << "\n";
  // Edits that mcgen mostly refuses, or that break nothing, would show little.
  EXPECT_GE(tally.compared * 4, seeds) << "too few edits were compared";
  EXPECT_GE(tally.broken * 10, tally.compared) << "too few edits broke the program";
  EXPECT_GE(tally.unbroken * 10, tally.compared) << "too few edits kept it compiling";
}

}  // namespace
