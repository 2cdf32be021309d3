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

}  // namespace
