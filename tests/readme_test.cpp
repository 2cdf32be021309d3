// The README's usage snippet, taken from README.md as it stands, must compile
// and do what it says, so that the README cannot drift from the generated code.
#include <gtest/gtest.h>

#include <string>

#include "Golden.h"
#include "Process.h"

namespace {

const std::string SOURCE_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/..";
const std::string SNIPPET_MARKER = "<!-- usage snippet:";

// The code of the first fenced block after `marker` in `text`; empty when
// there is none.
std::string fencedBlockAfter(const std::string& text, const std::string& marker) {
  const auto markerAt = text.find(marker);
  if (markerAt == std::string::npos) return "";
  const auto fenceAt = text.find("```cpp\n", markerAt);
  if (fenceAt == std::string::npos) return "";
  const auto codeAt = fenceAt + std::string("```cpp\n").size();
  const auto endAt = text.find("\n```", codeAt);
  if (endAt == std::string::npos) return "";
  return text.substr(codeAt, endAt + 1 - codeAt);
}

TEST(Readme, UsageSnippetCompilesAfterCstdlibAndIostreamAndTriggersOnce) {
  const std::string snippet = fencedBlockAfter(readFile(SOURCE_DIR + "/README.md"), SNIPPET_MARKER);
  ASSERT_NE("", snippet) << "no ```cpp block after '" << SNIPPET_MARKER << "' in README.md";

  TempDir dir;
  const auto generated = runProcess(
      MCGEN_PATH, {"--werror", "-o", "gen", SOURCE_DIR + "/examples/thermostat/thermostat.mc"},
      dir.path());
  ASSERT_EQ(0, generated.exitStatus) << generated.err;
  writeFile(dir / "main.cpp", "#include <cstdlib>\n#include <iostream>\n" + snippet);
  const auto built =
      runProcess(CXX_COMPILER,
                 {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-I", MODEGEN_RUNTIME_DIR, "-I",
                  (dir / "gen").string(), "main.cpp", "-o", "snippet"},
                 dir.path());
  ASSERT_EQ(0, built.exitStatus) << built.err << "\n" << snippet;
  const auto ran = runProcess((dir / "snippet").string(), {}, dir.path());
  EXPECT_EQ(0, ran.exitStatus);
  EXPECT_EQ("refresh\n", ran.out);
}

// The diagnostics the README shows in full are those of the case it names,
// run under the name it gives.
TEST(Readme, TheDiagnosticShownInFullIsMcgensOwn) {
  const std::string readme = readFile(SOURCE_DIR + "/README.md");
  const std::string marker = "<!-- diagnostics of tests/data/diagnostics/";
  const auto markerAt = readme.find(marker);
  ASSERT_NE(std::string::npos, markerAt) << "no '" << marker << "' in README.md";
  const auto caseAt = markerAt + marker.size();
  const auto asAt = readme.find(" as ", caseAt);
  const auto endAt = readme.find(" -->\n```\n", asAt);
  ASSERT_NE(std::string::npos, endAt);
  const std::string model = readme.substr(caseAt, asAt - caseAt);
  const std::string name = readme.substr(asAt + 4, endAt - asAt - 4);
  const auto shownAt = endAt + std::string(" -->\n```\n").size();
  const std::string shown = readme.substr(shownAt, readme.find("```", shownAt) - shownAt);

  TempDir dir;
  writeFile(dir / name, readFile(dataPath("diagnostics/" + model)));
  const auto run = runProcess(MCGEN_PATH, {name}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_TRUE(sameText(shown, run.err));
}

}  // namespace
