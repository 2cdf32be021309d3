// The help, the manual page, the documentation's list of options and the
// bash completion are all made from the options table; the files in the tree
// are what it makes now (MODEGEN_REWRITE_EXPECTED=1 rewrites them), and each
// works where it is used: troff reads the manual page, bash completes with
// the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/diagnostics/DiagnosticKind.h"
#include "mcgen/CommandLine.h"
#include "mcgen/OptionDocuments.h"

namespace {

const std::string SOURCE_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/..";
const std::string MANUAL_PAGE = SOURCE_DIR + "/mcgen/mcgen.1";
const std::string COMPLETION = SOURCE_DIR + "/mcgen/completion.bash";
const std::string COMMAND_LINE_DOCUMENT = SOURCE_DIR + "/docs/command-line.md";
const std::string LIST_START = "<!-- options: made from the options table";
const std::string LIST_END = "<!-- end of options -->";

TEST(OptionDocuments, EveryOptionOfTheTableHasItsHelpAndAValueNameWhereItTakesOne) {
  const auto docs = optionDocs();
  ASSERT_FALSE(docs.empty());
  for (const OptionDoc& doc : docs) {
    SCOPED_TRACE(doc.synopsis);
    EXPECT_FALSE(doc.names.empty());
    EXPECT_FALSE(doc.help.empty());
    EXPECT_EQ(doc.value != OptionValue::None, !doc.metavar.empty());
    const bool choosing = doc.value == OptionValue::Choice ||
                          doc.value == OptionValue::OptionalChoice ||
                          doc.value == OptionValue::ChoiceList;
    EXPECT_EQ(choosing, !doc.choices.empty());
    for (const std::string& name : doc.names) {
      EXPECT_NE(std::string::npos, doc.synopsis.find(name)) << name;
    }
  }
}

// Each of the four shows every option by each of its names.
TEST(OptionDocuments, HelpManualPageListAndCompletionNameEveryOption) {
  std::string manual;  // as troff reads it: "\-" is "-"
  for (std::size_t at = 0; at < manualPage("1.0.0").size(); ++at) {
    const std::string page = manualPage("1.0.0");
    if (page.compare(at, 2, "\\-") == 0) continue;
    manual += page[at];
  }
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"help", helpText()},
      {"manual page", manual},
      {"list", markdownOptionList()},
      {"completion", bashCompletion()}};
  for (const auto& [what, text] : documents) {
    for (const OptionDoc& doc : optionDocs()) {
      for (const std::string& name : doc.names) {
        EXPECT_NE(std::string::npos, text.find(name)) << what << ": " << name;
      }
      for (const std::string& choice : doc.choices) {
        EXPECT_NE(std::string::npos, text.find(choice)) << what << ": " << choice;
      }
    }
    for (const std::string_view id : warningIds()) {
      EXPECT_NE(std::string::npos, text.find(std::string(id))) << what << ": " << id;
    }
  }
}

TEST(OptionDocuments, HelpIsWhatMcgenPrintsAndFitsEightyColumns) {
  TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    const auto run = runProcess(MCGEN_PATH, {option}, dir.path());
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ(helpText(), run.out);
  }
  const std::string help = helpText();
  for (std::size_t at = 0, end = 0; at < help.size(); at = end + 1) {
    end = help.find('\n', at);
    const std::string line = help.substr(at, end - at);
    // A synopsis longer than the line stands alone.
    if (line.rfind("  -Wno-NAME", 0) == 0) continue;
    EXPECT_GE(79u, line.size()) << line;
  }
}

TEST(OptionDocuments, TheManualPageInTheTreeIsMadeFromTheTable) {
  EXPECT_TRUE(matchesExpectedFile(manualPage(MCGEN_VERSION), MANUAL_PAGE));
}

TEST(OptionDocuments, TheCompletionInTheTreeIsMadeFromTheTable) {
  EXPECT_TRUE(matchesExpectedFile(bashCompletion(), COMPLETION));
}

// The lines of `document` between the line that starts with `start` and the
// line `end` are `made` (or are rewritten as it).
void expectMadeBlock(const std::string& document, const std::string& start,
                     const std::string& end, const std::string& made) {
  const std::string text = readFile(document);
  const auto startAt = text.find(start);
  ASSERT_NE(std::string::npos, startAt);
  const auto listAt = text.find('\n', startAt) + 1;
  const auto endAt = text.find(end, listAt);
  ASSERT_NE(std::string::npos, endAt);
  if (rewritingExpected()) {
    writeFile(document, text.substr(0, listAt) + made + text.substr(endAt));
    return;
  }
  EXPECT_TRUE(sameText(made, text.substr(listAt, endAt - listAt)));
}

TEST(OptionDocuments, TheCommandLineDocumentListsTheOptionsOfTheTable) {
  expectMadeBlock(COMMAND_LINE_DOCUMENT, LIST_START, LIST_END, markdownOptionList());
}

TEST(OptionDocuments, TheEvolvingModelsDocumentListsTheRules) {
  expectMadeBlock(SOURCE_DIR + "/docs/evolving-models.md", "<!-- rules: made from the rules",
                  "<!-- end of rules -->", markdownRuleTable());
}

// troff reads the page without a warning, and it reads as a manual page.
TEST(OptionDocuments, TheManualPageRendersWithoutWarnings) {
  if (!onPath("groff")) {
    ASSERT_FALSE(integrationsRequired()) << "no groff to render the manual page with";
    GTEST_SKIP() << "no groff to render the manual page with (Debian: groff-base)";
  }
  TempDir dir;
  const auto rendered =
      runProcess("groff", {"-man", "-Tascii", "-ww", "-P-cbou", MANUAL_PAGE}, dir.path());
  EXPECT_EQ(0, rendered.exitStatus);
  EXPECT_EQ("", rendered.err);
  for (const char* shown : {"NAME", "mcgen - generate", "SYNOPSIS", "OPTIONS", "-o DIR, --out-dir DIR",
                            "EXIT STATUS", "modegen " MCGEN_VERSION}) {
    EXPECT_NE(std::string::npos, rendered.out.find(shown)) << shown << "\n" << rendered.out;
  }
}

// What the completion offers for the words of a command line, the last one
// being completed, in a folder with a model, another file and a folder.
std::vector<std::string> completed(const std::vector<std::string>& words) {
  TempDir dir;
  writeFiles(dir.path(), {{"alarm.mc", ""}, {"notes.txt", ""}, {"models/", ""},
                          {"-odd.mc", ""}});
  std::vector<std::string> arguments = {
      "-c",
      "source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _mcgen && "
      "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort",
      "bash", COMPLETION};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const auto run = runProcess("bash", arguments, dir.path());
  EXPECT_EQ(0, run.exitStatus) << run.err;
  std::vector<std::string> offered;
  for (std::size_t at = 0, end = 0; at < run.out.size(); at = end + 1) {
    end = run.out.find('\n', at);
    if (end > at) offered.push_back(run.out.substr(at, end - at));
  }
  return offered;
}

using Words = std::vector<std::string>;

TEST(OptionDocuments, BashCompletesOptionsTheirValuesAndModelFiles) {
  const std::vector<std::pair<Words, Words>> cases = {
      {{"mcgen", "--gr"}, {"--graph-out", "--graph="}},
      {{"mcgen", "--col"}, {"--color="}},
      // "=" is a word of its own where COMP_WORDBREAKS holds it, as by default.
      {{"mcgen", "--color", "="}, {"always", "auto", "never"}},
      {{"mcgen", "--color", "=", "al"}, {"always"}},
      {{"mcgen", "--graph=m"}, {"--graph=mermaid"}},
      {{"mcgen", "--graph", "d"}, {"dot"}},
      {{"mcgen", "--diagnostics-format", "=", ""}, {"github", "sarif", "text"}},
      {{"mcgen", "-fmax"}, {"-fmax-errors="}},
      {{"mcgen", "-fmax-errors", "=", ""}, {}},
      {{"mcgen", "-Wno-t"}, {"-Wno-trigger-arguments"}},
      {{"mcgen", "-Werror", "=", "bo"}, {"bottom-service"}},
      {{"mcgen", "--lint="}, {"--lint=comments", "--lint=minimal", "--lint=standard"}},
      {{"mcgen", "--lint", ""}, {"-odd.mc", "alarm.mc", "models"}},
      {{"mcgen", "--breaking", "=", "b"}, {"behaviour", "build"}},
      {{"mcgen", "-o", ""}, {"models"}},
      {{"mcgen", "--depfile", "n"}, {"notes.txt"}},
      {{"mcgen", "a"}, {"alarm.mc"}},
      {{"mcgen", "-Werror", "m"}, {"models"}},
      {{"mcgen", "--", "-"}, {"-odd.mc"}},
      {{"mcgen", "--", "--werror", ""}, {"-odd.mc", "alarm.mc", "models"}},
  };
  for (const auto& [words, expected] : cases) {
    std::string line;
    for (const std::string& word : words) line += "[" + word + "]";
    EXPECT_EQ(expected, completed(words)) << line;
  }
}

TEST(OptionDocuments, BashOffersEveryLongOptionOfTheTable) {
  const Words offered = completed({"mcgen", "--"});
  for (const OptionDoc& doc : optionDocs()) {
    for (const std::string& name : doc.names) {
      if (name.rfind("--", 0) != 0) continue;
      const bool found = std::find(offered.begin(), offered.end(), name) != offered.end() ||
                         std::find(offered.begin(), offered.end(), name + "=") != offered.end();
      EXPECT_TRUE(found) << name;
    }
  }
}

}  // namespace
