// Lint cases as data: each tests/data/lint/NAME.mc is run as
// `mcgen --lint [ARGS] NAME.mc` in a fresh folder that also holds a copy of
// files/; NAME.err holds the whole standard error expected, NAME.args the
// arguments ARGS, one a line. A case whose expected output holds a finding
// exits with 3, any other with 0. MODEGEN_REWRITE_EXPECTED=1 rewrites the
// .err files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "Markdown.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const fs::path CASES = fs::path(MODEGEN_TEST_DATA_DIR) / "lint";
const std::string SOURCE_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/..";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(Lint, EachCaseGivesItsExpectedFindings) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CASES)) {
    if (entry.path().extension() == ".mc") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE("case " + name);
    TempDir dir;
    fs::copy_file(CASES / (name + ".mc"), dir / (name + ".mc"));
    fs::copy(CASES / "files", dir / "files", fs::copy_options::recursive);
    std::vector<std::string> arguments{"--lint"};
    if (fs::exists(CASES / (name + ".args"))) {
      arguments.clear();
      for (const std::string& line : linesOf(readFile((CASES / (name + ".args")).string()))) {
        arguments.push_back(line);
      }
      if (std::none_of(arguments.begin(), arguments.end(),
                       [](const std::string& a) { return a.rfind("--lint", 0) == 0; })) {
        arguments.insert(arguments.begin(), "--lint");
      }
    }
    arguments.push_back(name + ".mc");
    const ProcessResult run = runProcess(MCGEN_PATH, arguments, dir.path());
    const fs::path expected = CASES / (name + ".err");
    EXPECT_TRUE(matchesExpectedFile(run.err, expected.string()));
    const bool finds = readFile(expected.string()).find("[-Wlint-") != std::string::npos;
    EXPECT_EQ(finds ? 3 : 0, run.exitStatus);
    EXPECT_EQ("", run.out);
    // Nothing is written.
    std::vector<std::string> present{"files", name + ".mc"};
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, listFolder(dir.path()));
  }
}

// The models that the repository ships as examples and documents follow its
// rules. (The models of tests/data are the checks' fixtures, whose names are
// chosen to meet what the checks refuse; the consumer walk's devices.mc
// declares components that later steps of the walk and its C++ code use.)
TEST(Lint, TheRepositorysOwnModelsFindNothing) {
  TempDir dir;
  writeFile(dir / "door.mc", snippetAfter("docs/language.md", "<!-- worked example: model door.mc -->"));
  const std::vector<std::vector<std::string>> runs = {
      {"--lint=standard", SOURCE_DIR + "/examples/thermostat/thermostat.mc"},
      {"--lint=standard", SOURCE_DIR + "/examples/lamp/lamp.mc"},
      {"--lint=standard", "door.mc"},
      {"--lint=minimal", "-I", SOURCE_DIR + "/tests/consumer/project/devices",
       SOURCE_DIR + "/tests/consumer/project/alarm/alarm.mc",
       SOURCE_DIR + "/tests/consumer/project/devices/devices.mc"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(arguments.back());
    const ProcessResult run = runProcess(MCGEN_PATH, arguments, dir.path());
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("", run.err);
  }
}

// modegen_generate_headers(... LINT) in a project of its own, with Ninja
// and with Make: a finding fails the build, the fixed model builds, and lint
// runs again only when a model it read, an imported one too, changes.
TEST(Lint, TheCMakeFunctionLintsAsPartOfTheBuild) {
  TempDir probe;
  std::vector<std::string> generators{"Unix Makefiles"};
  if (runProcess("ninja", {"--version"}, probe.path()).exitStatus == 0) {
    generators.push_back("Ninja");
  }
  for (const std::string& generator : generators) {
    SCOPED_TRACE(generator);
    TempDir dir;
    writeFiles(dir.path(),
               {{"main.cpp", "int main() { return 0; }\n"},
                {"units.mc", "status LEVEL : int;\n"},
                {"gauge.mc", "import \"units.mc\";\ncomponent Gauge { status { LEVEL level; } }\n"},
                {"CMakeLists.txt",
                 "cmake_minimum_required(VERSION 3.20)\n"
                 "project(lint_use CXX)\n"
                 "add_executable(modegen::mcgen IMPORTED)\n"
                 "set_target_properties(modegen::mcgen PROPERTIES IMPORTED_LOCATION \"" MCGEN_PATH
                 "\")\n"
                 "add_library(modegen::runtime INTERFACE IMPORTED)\n"
                 "include(\"" MODEGEN_TEST_SOURCE_DIR "/../cmake/ModegenGenerateHeaders.cmake\")\n"
                 "modegen_generate_headers(TARGET gauge_headers MODELS gauge.mc LINT\n"
                 "                         OPTIONS -Wno-lint-unused-component)\n"
                 "add_executable(program main.cpp)\n"
                 "target_link_libraries(program PRIVATE gauge_headers)\n"}});
    const auto configured =
        runProcess(CMAKE_COMMAND_PATH, {"-S", ".", "-B", "build", "-G", generator}, dir.path());
    ASSERT_EQ(0, configured.exitStatus) << configured.out << configured.err;
    const auto build = [&] { return runProcess(CMAKE_COMMAND_PATH, {"--build", "build"}, dir.path()); };

    const ProcessResult found = build();
    EXPECT_NE(0, found.exitStatus);
    EXPECT_NE(std::string::npos, (found.out + found.err).find("component 'Gauge' is not named in lower case"))
        << found.out << found.err;

    writeFile(dir / "gauge.mc", "import \"units.mc\";\ncomponent gauge { status { LEVEL level; } }\n");
    const ProcessResult fixed = build();
    EXPECT_EQ(0, fixed.exitStatus) << fixed.out << fixed.err;
    EXPECT_NE(std::string::npos, fixed.out.find("Linting the models of gauge_headers")) << fixed.out;

    const ProcessResult again = build();
    EXPECT_EQ(0, again.exitStatus) << again.out << again.err;
    EXPECT_EQ(std::string::npos, again.out.find("Linting")) << again.out;

    writeFile(dir / "units.mc", "// Shared.\nstatus LEVEL : int;\n");
    const ProcessResult imported = build();
    EXPECT_EQ(0, imported.exitStatus) << imported.out << imported.err;
    EXPECT_NE(std::string::npos, imported.out.find("Linting the models of gauge_headers"))
        << imported.out;
  }
}

}  // namespace
