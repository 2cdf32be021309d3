// What a program may do with the status objects of a layer stack, compiled
// with g++ and clang++ against the headers of the thermostat example: a
// status object takes values, through its demon; assigning it another status
// object, which would skip that demon and take the other's provider, does not
// compile, and the compiler shows the support header's line that says what to
// write instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Golden.h"
#include "Markdown.h"
#include "Process.h"
#include "StrictWarnings.h"

namespace {

const std::string SOURCE_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/..";
const std::string READABLE_MESSAGE = "a status object takes values: write y = x.get()";

// The thermostat's headers, through its umbrella header, and a provider
// that counts the calls of its service.
const std::string PROLOGUE =
    "#include <cstdio>\n"
    "#include <utility>\n"
    "#include \"thermostat.h\"\n"
    "typedef sensor_stack stack;\n"
    "struct counter : display_provider {\n"
    "  int calls = 0;\n"
    "  void refresh() override { ++calls; }\n"
    "};\n"
    "int main() {\n"
    "  counter a, b;\n"
    "  stack::TEMPERATURE x(1), y(2);\n"
    "  x.initializeConstraint(&a);\n"
    "  y.initializeConstraint(&b);\n";
const int FIRST_BODY_LINE = 14;

std::vector<std::string> compilers() {
  std::vector<std::string> found;
  TempDir dir;
  for (const char* compiler : {"g++", "clang++"}) {
    if (runProcess(compiler, {"--version"}, dir.path()).exitStatus == 0) found.push_back(compiler);
  }
  return found;
}

class StatusObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    found = compilers();
    if (found.empty()) MODEGEN_SKIP_WITHOUT("neither g++ nor clang++ runs here");
    const auto generated = runProcess(MCGEN_PATH,
                                      {"--werror", "--umbrella", "thermostat.h", "-o", "gen",
                                       SOURCE_DIR + "/examples/thermostat/thermostat.mc"},
                                      dir.path());
    ASSERT_EQ(0, generated.exitStatus) << generated.err;
  }

  // Compiles PROLOGUE, `body` and the end of main with `compiler`, under
  // the strict warnings; with `run`, links and runs it too.
  ProcessResult build(const std::string& compiler, const std::string& body, bool run) {
    writeFile(dir / "main.cpp", PROLOGUE + body + "  return 0;\n}\n");
    std::vector<std::string> arguments{"-std=c++17", "-Werror", "-I",      MODEGEN_RUNTIME_DIR,
                                       "-isystem",   "gen",     "main.cpp"};
    arguments.insert(arguments.begin() + 1, strictWarnings().begin(), strictWarnings().end());
    if (!run) arguments.push_back("-fsyntax-only");
    if (run) arguments.insert(arguments.end(), {"-o", "main"});
    ProcessResult built = runProcess(compiler, arguments, dir.path());
    if (!run || built.exitStatus != 0) return built;
    return runProcess((dir / "main").string(), {}, dir.path());
  }

  TempDir dir;
  std::vector<std::string> found;
};

TEST_F(StatusObjects, AssigningAnotherStatusObjectFailsToCompileAndSaysWhatToWrite) {
  const struct {
    const char* what;
    const char* body;  // its first line is the one the compiler must point at
  } cases[] = {
      {"two objects of the trigger class", "  y = x;\n"},
      {"a temporary of the trigger class", "  y = stack::TEMPERATURE(3);\n"},
      {"moved from another", "  y = std::move(x);\n"},
      // The status<T> below every layer: through a reference to it, the
      // assignment would skip the demon of the object referred to.
      {"at the bottom, status<int>", "  sensor::TEMPERATURE& below = y; below = x;\n"},
      {"at the bottom, two status<int> objects",
       "  sensor::TEMPERATURE p(1), q(2); q = p; (void)q;\n"},
  };
  for (const std::string& compiler : found) {
    for (const auto& c : cases) {
      const ProcessResult built = build(compiler, c.body, false);
      EXPECT_NE(0, built.exitStatus) << compiler << ", " << c.what << ": compiled";
      EXPECT_NE(std::string::npos,
                built.err.find("main.cpp:" + std::to_string(FIRST_BODY_LINE) + ":"))
          << compiler << ", " << c.what << ": the error is not at the assignment:\n"
          << built.err;
      EXPECT_NE(std::string::npos, built.err.find(READABLE_MESSAGE))
          << compiler << ", " << c.what << ": the message does not say what to write:\n"
          << built.err;
    }
  }
}

// Assigning the other's value goes through the demon, and the provider
// stays; a copy is a status object of its own, made with the original's
// value and provider, and takes values as any other.
TEST_F(StatusObjects, WhatCompilesDoesWhatItSays) {
  const struct {
    const char* body;
    const char* printed;  // a's calls, b's calls, and values
  } cases[] = {
      {"  y = x.get();\n  y = 7;\n  std::printf(\"%d %d %d\\n\", a.calls, b.calls, y.get());\n",
       "0 2 7\n"},
      {"  stack::TEMPERATURE copy(x);\n  copy = 5;\n"
       "  std::printf(\"%d %d %d %d\\n\", a.calls, b.calls, x.get(), copy.get());\n",
       "1 0 1 5\n"},
  };
  for (const std::string& compiler : found) {
    for (const auto& c : cases) {
      const ProcessResult ran = build(compiler, c.body, true);
      EXPECT_EQ(0, ran.exitStatus) << compiler << ": " << ran.err << c.body;
      EXPECT_EQ(c.printed, ran.out) << compiler << ": " << c.body;
    }
  }
}

// The documentation's two demons on one status type: its program compiles
// and calls both providers; the call that the upper layer's
// initializeConstraint hides does not compile.
TEST_F(StatusObjects, TwoDemonsOnOneStatusTypeAsTheDocumentationShows) {
  const std::string model = snippetAfter("docs/generated-code.md", "<!-- two demons model:");
  const std::string program = snippetAfter("docs/generated-code.md", "<!-- two demons program:");
  ASSERT_NE("", model);
  ASSERT_NE("", program);
  writeFile(dir / "alarm.mc", model);
  const auto generated =
      runProcess(MCGEN_PATH, {"--werror", "-o", "alarm", "alarm.mc"}, dir.path());
  ASSERT_EQ(0, generated.exitStatus) << generated.err;

  const std::string lowerByTypedef = "level.with_lamp::LEVEL::initializeConstraint(&l);";
  const auto hiddenAt = program.find(lowerByTypedef);
  ASSERT_NE(std::string::npos, hiddenAt);
  std::string hidden = program;
  hidden.replace(hiddenAt, lowerByTypedef.size(), "level.initializeConstraint(&l);");
  for (const std::string& compiler : found) {
    const std::vector<std::string> arguments{
        "-std=c++17", "-Wall", "-Wextra",  "-Werror", "-I",  MODEGEN_RUNTIME_DIR,
        "-I",         "alarm", "main.cpp", "-o",      "main"};
    writeFile(dir / "main.cpp", program);
    const auto built = runProcess(compiler, arguments, dir.path());
    ASSERT_EQ(0, built.exitStatus) << compiler << ":\n" << built.err;
    EXPECT_EQ("lamp\nsiren\nlamp\n", runProcess((dir / "main").string(), {}, dir.path()).out);
    writeFile(dir / "main.cpp", hidden);
    EXPECT_NE(0, runProcess(compiler, arguments, dir.path()).exitStatus)
        << compiler << ": the lower layer's initializeConstraint is not hidden";
  }
}

}  // namespace
