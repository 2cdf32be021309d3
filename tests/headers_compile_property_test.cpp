// The promise that a model mcgen accepts gives headers that compile, checked
// on random models: each one is either rejected with a located error and
// nothing written, or accepted, and then all its headers, included together,
// and a program that stacks every component's layers compile with g++ and
// clang++: in the GNU dialect with -Wall -Wextra -Werror (the headers need no
// exception: no warning of these comes from their fixed text), and in the
// standard dialect with the warnings of a strict build, -Werror, for the
// support header and the program, the headers' folder included as a system
// one (their fixed text gives some of those warnings). The model's umbrella
// header comes first in the program, its stacks and provider bases made
// complete, so that its order and its definitions compile with every model.
// A model that mcgen accepts with a warning is not compiled: the warning
// says that the headers need help. The mutations' runs write mocks too
// (--mocks), which the checks must refuse where they would clash, and which
// the program leaves out; every thirtieth seed's model has them written
// and compiled, gmock included first (a compile with gmock takes some
// seconds: all of them would take as long again as the rest of the test).
//
// MODEGEN_PROPERTY_FIRST_SEED and MODEGEN_PROPERTY_SEEDS choose the seeds
// (1 and 300 unless set); each seed gives a model and a mutation of it. The
// seeds are shared out among SHARDS tests, which `ctest -j` runs side by
// side, each compiling on MODEGEN_PROPERTY_JOBS threads (2 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Golden.h"
#include "LayerStackProgram.h"
#include "Process.h"
#include "RandomModels.h"
#include "StrictWarnings.h"

namespace {

std::uint32_t fromEnvironment(const char* name, std::uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

bool runs(const std::string& compiler) {
  TempDir dir;
  return runProcess(compiler, {"--version"}, dir.path()).exitStatus == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string firstLines(const std::string& text, std::size_t count) {
  const std::vector<std::string> lines = linesOf(text);
  std::string out;
  for (std::size_t i = 0; i < lines.size() && i < count; ++i) out += lines[i] + "\n";
  if (lines.size() > count) out += "...\n";
  return out;
}

enum class Outcome { Rejected, Warned, Compiled };

// The program that stacks the layers of the headers in `dir`/out; with an
// umbrella header there, it includes that first, and has every stack and
// provider base that the umbrella header defines made complete. With
// `mocks`, gmock comes first, and an object of every mock class is made.
std::string stackProgram(const TempDir& dir, bool reversed, bool umbrella, bool mocks) {
  std::string program = layerStackProgram(dir / "out", reversed, mocks);
  if (!umbrella) return program;
  std::string complete;
  for (const std::string& line : linesOf(readFile((dir / "out/all.h").string()))) {
    // "struct NAME_provider : ...", "typedef ... NAME_stack;"
    std::string defined;
    if (line.rfind("struct ", 0) == 0 && line.find("_provider : ") != std::string::npos) {
      defined = line.substr(7, line.find(" : ") - 7);
    } else if (line.rfind("typedef ", 0) == 0 && line.size() > 7 &&
               line.compare(line.size() - 7, 7, "_stack;") == 0) {
      defined = line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 2);
    }
    if (!defined.empty()) complete += "static_assert(sizeof(::" + defined + ") > 0, \"\");\n";
  }
  const std::string gmock = "#include <gmock/gmock.h>\n";
  if (mocks) program.erase(0, gmock.size());
  return (mocks ? gmock : "") + "#include \"all.h\"\n" + program + complete;
}

// What is wrong with mcgen's handling of `model`; empty if nothing. With
// `reversed`, the program includes the interface headers in reverse order;
// else mcgen writes an umbrella header too, which the program includes
// first (so that it sees the order of the umbrella header). With `mocks`,
// mcgen writes mocks, which the program compiles with gmock when
// `compileMocks`.
std::string problemWith(const std::string& model, const std::vector<std::string>& compilers,
                        bool reversed, bool mocks, bool compileMocks, Outcome& outcome) {
  outcome = Outcome::Rejected;
  TempDir dir;
  writeFile(dir / "m.mc", model);
  std::filesystem::create_directory(dir / "out");
  std::vector<std::string> arguments{"--no-source", "-o", "out", "m.mc"};
  if (!reversed) arguments.insert(arguments.begin(), {"--umbrella", "all.h"});
  if (mocks) arguments.insert(arguments.begin(), "--mocks");
  const ProcessResult run = runProcess(MCGEN_PATH, arguments, dir.path());
  static const std::regex LOCATED("m\\.mc:[0-9]+:[0-9]+: (error|warning|note): .+");
  bool errors = false, warnings = false;
  for (const std::string& line : linesOf(run.err)) {
    if (!std::regex_match(line, LOCATED)) return "a diagnostic without a place:\n" + run.err;
    errors |= line.find(": error: ") != std::string::npos;
    warnings |= line.find(": warning: ") != std::string::npos;
  }
  if (run.exitStatus == 1) {
    if (!errors) return "exit status 1 without an error:\n" + run.err;
    if (!listFolder(dir / "out").empty()) return "rejected, but headers were written:\n" + run.err;
    return "";
  }
  if (run.exitStatus != 0) {
    return "exit status " + std::to_string(run.exitStatus) + ":\n" + run.err;
  }
  if (errors) return "accepted with errors:\n" + run.err;
  // A warning says that the headers need help to compile.
  outcome = warnings ? Outcome::Warned : Outcome::Compiled;
  if (warnings) return "";
  writeFile(dir / "stack.cpp", stackProgram(dir, reversed, !reversed, compileMocks));
  // The GNU dialect predefines macros of its own (`linux`, `unix`); the
  // standard one is where a strict build's warnings are given.
  std::vector<std::string> strict{"-std=c++17", "-Werror", "-fsyntax-only", "-I",
                                  MODEGEN_RUNTIME_DIR, "-isystem", "out", "stack.cpp"};
  strict.insert(strict.begin() + 2, strictWarnings().begin(), strictWarnings().end());
  const std::vector<std::string> gnu{"-std=gnu++17", "-Wall", "-Wextra", "-Werror",
                                     "-fsyntax-only", "-I", MODEGEN_RUNTIME_DIR, "-I", "out",
                                     "stack.cpp"};
  const std::vector<std::string>* const builds[] = {&strict, &gnu};
  for (const std::string& compiler : compilers) {
    for (const std::vector<std::string>* arguments : builds) {
      const ProcessResult built = runProcess(compiler, *arguments, dir.path());
      if (built.exitStatus != 0) {
        return "accepted, but " + compiler + " " + arguments->front() + " fails:\n" +
               firstLines(built.err, 30) + "the program:\n" +
               readFile((dir / "stack.cpp").string());
      }
    }
  }
  return "";
}

const std::uint32_t SHARDS = 10;
// Every this many seeds, a model's mocks are compiled.
const std::uint32_t MOCKS_COMPILED_EVERY = 30;

class GeneratedHeaders : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(GeneratedHeaders, AcceptedRandomModelsCompileWhenAllIncludedTogether) {
  std::vector<std::string> compilers, missing;
  for (const char* compiler : {"g++", "clang++"})
    (runs(compiler) ? compilers : missing).push_back(compiler);
  if (compilers.empty()) MODEGEN_SKIP_WITHOUT("neither g++ nor clang++ runs here");

  // This shard's part of the seeds: the first `allSeeds % SHARDS` shards
  // take one more.
  const std::uint32_t allSeeds = fromEnvironment("MODEGEN_PROPERTY_SEEDS", 300);
  const std::uint32_t shard = GetParam();
  const std::uint32_t seeds = allSeeds / SHARDS + (shard < allSeeds % SHARDS ? 1 : 0);
  const std::uint32_t firstSeed = fromEnvironment("MODEGEN_PROPERTY_FIRST_SEED", 1) +
                                  shard * (allSeeds / SHARDS) + std::min(shard, allSeeds % SHARDS);
  struct Failure {
    std::uint32_t seed;
    bool mutated;
    std::string model, what;
  };
  std::vector<Failure> failures;
  std::mutex failuresLock;
  std::atomic<std::uint32_t> next{0};
  std::atomic<std::uint32_t> outcomes[3] = {};
  // Compiles are independent processes; a few at a time keep the run short.
  const unsigned workers = std::max(1u, fromEnvironment("MODEGEN_PROPERTY_JOBS", 2));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::uint32_t i; (i = next++) < seeds;) {
        const std::uint32_t seed = firstSeed + i;
        const RandomModel model = randomModel(seed);
        const RandomModel mutation = mutated(model, seed);
        for (const auto& [isMutation, text] :
             {std::pair{false, model.text()}, std::pair{true, mutation.text()}}) {
          Outcome outcome;
          // Mutations take the interface headers in the other order.
          const bool compileMocks = !isMutation && seed % MOCKS_COMPILED_EVERY == 0;
          std::string what = problemWith(text, compilers, isMutation, isMutation || compileMocks,
                                         compileMocks, outcome);
          ++outcomes[static_cast<int>(outcome)];
          if (what.empty()) continue;
          std::lock_guard<std::mutex> hold(failuresLock);
          failures.push_back({seed, isMutation, text, std::move(what)});
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::sort(failures.begin(), failures.end(),
            [](const Failure& a, const Failure& b) { return a.seed < b.seed; });
  for (const Failure& failure : failures) {
    ADD_FAILURE() << "seed " << failure.seed << (failure.mutated ? ", mutated" : "") << ", model:\n"
                  << failure.model << failure.what
                  << "again: MODEGEN_PROPERTY_FIRST_SEED=" << failure.seed
                  << " MODEGEN_PROPERTY_SEEDS=1\n";
  }
  std::cout << "models rejected: " << outcomes[0] << ", accepted with warnings: " << outcomes[1]
            << ", compiled: " << outcomes[2] << "\n";
  // Random models that mcgen mostly rejects would show nothing.
  EXPECT_GE(outcomes[2] * 4, seeds) << "too few models were accepted";
  if (!missing.empty())
    MODEGEN_SKIP_WITHOUT(missing.front() << " does not run here; checked with "
                                         << compilers.front() << " only");
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedHeaders, ::testing::Range(std::uint32_t{0}, SHARDS));

}  // namespace
