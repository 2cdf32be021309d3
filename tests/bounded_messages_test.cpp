// What mcgen prints about a model stays small whatever the model holds: a
// token of a megabyte is quoted cut to its start and end, and the source
// line is shown in its window, whichever message names it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "generators/HeaderKinds.h"
#include "language/Workspace.h"
#include "language/diagnostics/QuotedText.h"
#include "language/diagnostics/Suggestions.h"
#include "language/sources/MemorySources.h"

namespace {

const std::string HUGE_NAME = "h" + std::string(1 << 20, 'x') + "z";
// As long as a misspelt name that still gets a suggestion may be.
const std::string LONG_NAME(ClosestName::MOST_MISSPELT_BYTES - 1, 'l');

// The diagnostics of a model of one file, printed with source lines.
std::string printed(const std::string& text) {
  MemorySources sources;
  sources.set("m.mc", text);
  Workspace workspace(sources, generatedCode(), {});
  std::ostringstream out;
  workspace.check({"m.mc"}).diagnostics.print(
      out, DiagnosticOutput{DiagnosticOutput::Format::Text, false, true, ""});
  return out.str();
}

TEST(BoundedMessages, AHugeTokenIsQuotedCutAndShownInItsWindow) {
  const std::string cut = shortened(HUGE_NAME);
  ASSERT_EQ(MOST_QUOTED_BYTES, cut.size());
  ASSERT_EQ("hxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxxxxz", cut);
  const struct {
    const char* where;
    std::string model;
    std::string quoted;  // what the first message quotes
  } cases[] = {
      {"an unknown status type", "component c { status { " + HUGE_NAME + " v; } }\n",
       "'" + cut + "'"},
      {"an unexpected name", "component c { " + HUGE_NAME + " }\n", "'" + cut + "'"},
      {"an unexpected number", "component c { " + std::string(1 << 20, '1') + " }\n",
       "number " + shortened(std::string(1 << 20, '1'))},
      {"a suggestion of a long name",
       "status " + LONG_NAME + "y : int;\ncomponent c { status { " + LONG_NAME + "w v; } }\n",
       "did you mean '" + shortened(LONG_NAME + "y") + "'?"},
      {"a type that names a huge name", "status S : " + HUGE_NAME + "&;\n",
       "'" + shortened(HUGE_NAME + "&") + "'"},
      {"an import of a huge path", "import \"" + HUGE_NAME + ".mc\";\n",
       "'" + shortened(HUGE_NAME + ".mc") + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string out = printed(c.model);
    const std::string firstLine = out.substr(0, out.find('\n'));
    EXPECT_NE(std::string::npos, firstLine.find(c.quoted)) << firstLine;
    std::istringstream lines(out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      // The window's 200 columns, its "..." at both ends and the gutter.
      EXPECT_LE(line.size(), 220u) << line.substr(0, 300);
    }
    EXPECT_GE(count, 3u);
    EXPECT_LT(out.size(), 4096u);
  }
}

// Comparing a misspelt name of a megabyte with the names declared would
// take days: it gets no suggestion.
TEST(BoundedMessages, AHugeMisspeltNameGetsNoSuggestion) {
  const std::string out = printed("status " + HUGE_NAME + "y : int;\ncomponent c { status { " +
                                  HUGE_NAME + "w v; } }\n");
  EXPECT_NE(std::string::npos,
            out.find("error: unknown status type '" + shortened(HUGE_NAME + "w") + "'\n"))
      << out.substr(0, 300);
  EXPECT_EQ(std::string::npos, out.find("did you mean"));
}

}  // namespace
