// The formatter on cases as data: each tests/data/format/NAME.mc is laid out
// and compared byte for byte with NAME.formatted (MODEGEN_REWRITE_EXPECTED=1
// rewrites them). Files that do not parse are refused, with the parser's
// diagnostics, and nothing formatted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "language/format/Formatter.h"

namespace fs = std::filesystem;

namespace {

// Runs the formatter in process on one text at a time and keeps what a caller would see of it:
// whether it parsed, the new layout and the printed diagnostics. Each call of the helper starts
// with fresh source files and diagnostics, so two results can be compared field by field. The
// tests feed it case files, broken and valid models, a passage of the documentation and short
// inline texts. Case names are read from the data folder at run time, so a new .mc file there
// joins both the golden test and the comparison of the two ways to format.
struct Formatted {
  bool parsed = false;
  std::string text;
  std::string diagnostics;  // as printed, without source lines
};

Formatted formatted(const std::string& text, bool byParsing = false) {
  SourceFiles files;
  // The name given here is what the printed places start with, as in case.mc:1:15, so the expected
  // diagnostics below depend on it.
  const std::size_t file = files.add("case.mc", text);
  Diagnostics diagnostics(files);
  Formatted result;
  result.parsed = byParsing ? formatModelByParsing(files.text(file), file, diagnostics, result.text)
                            : formatModel(files.text(file), file, diagnostics, result.text);
  std::ostringstream printed;
  diagnostics.print(printed, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  result.diagnostics = printed.str();
  return result;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dataPath("format"))) {
    if (entry.path().extension() == ".mc") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no specified order; sorting keeps the order of cases the same on every
  // machine.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Formatter, EachCaseGivesItsExpectedFileAndThatFileStaysAsItIs) {
  const std::vector<std::string> names = caseNames();
  // Without a lower bound, a folder with no cases would let the loop pass without testing
  // anything.
  ASSERT_GE(names.size(), 8u);
  for (const std::string& name : names) {
    SCOPED_TRACE("case " + name);
    const Formatted once = formatted(readFile(dataPath("format/" + name + ".mc")));
    ASSERT_TRUE(once.parsed) << once.diagnostics;
    EXPECT_EQ("", once.diagnostics);
    EXPECT_TRUE(matchesGolden(once.text, "format/" + name + ".formatted"));
    // The formatter's own output goes in again, not the golden file, so stability is checked even
    // where the golden comparison fails.
    const Formatted twice = formatted(once.text);
    EXPECT_TRUE(twice.parsed);
    EXPECT_TRUE(sameText(once.text, twice.text));
  }
}

// formatModel checks the grammar itself and leaves the rest to the parser;
// both ways must give one result, refusals included.
TEST(Formatter, TheOnePassAndTheParserAgree) {
  std::vector<std::string> texts;
  for (const std::string& name : caseNames()) texts.push_back(readFile(dataPath("format/" + name + ".mc")));
  // These bring in texts that are refused, so the comparison covers diagnostics as well as
  // layouts.
  for (const auto& entry : fs::directory_iterator(dataPath("diagnostics"))) {
    if (entry.path().extension() == ".mc") texts.push_back(readFile(entry.path().string()));
  }
  // No filter on the extension here: whatever is put into this folder is read as a model text.
  for (const auto& entry : fs::directory_iterator(dataPath("models"))) {
    texts.push_back(readFile(entry.path().string()));
  }
  for (const std::string& text : texts) {
    const Formatted fast = formatted(text), parsed = formatted(text, true);
    EXPECT_EQ(parsed.parsed, fast.parsed) << text;
    EXPECT_TRUE(sameText(parsed.text, fast.text)) << text;
    EXPECT_EQ(parsed.diagnostics, fast.diagnostics) << text;
  }
}

// The before and after of the language documentation are the formatter's.
TEST(Formatter, TheDocumentedBeforeGivesTheDocumentedAfter) {
  const std::string text = readFile(std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/language.md");
  // Returns the code block after a marker, with its last line break. For a block holding just "a",
  // the opening fence at 0 puts codeAt at 4, the closing "\n```" is found at 5, and 5 + 1 - 4 = 2
  // characters give "a\n". The opening fence must carry no language name, or the search runs on to
  // a later fence.
  const auto fenced = [&](const std::string& marker) {
    const auto markerAt = text.find(marker);
    if (markerAt == std::string::npos) return std::string();
    const auto codeAt = text.find("```\n", markerAt) + 4;
    return text.substr(codeAt, text.find("\n```", codeAt) + 1 - codeAt);
  };
  const std::string before = fenced("<!-- format: before -->");
  const std::string after = fenced("<!-- format: after -->");
  // A missing marker yields an empty string, and two empty strings could pass for a match below.
  ASSERT_NE("", before);
  ASSERT_NE("", after);
  const Formatted result = formatted(before);
  ASSERT_TRUE(result.parsed) << result.diagnostics;
  EXPECT_TRUE(sameText(after, result.text));
}

TEST(Formatter, RefusesWhatDoesNotParseWithTheParsersDiagnostics) {
  // Places count from 1 and name the token at fault: in the first text, int32 starts at column 15.
  // An unterminated string or comment is reported where it opens, not where the text ends.
  const struct {
    const char* text;
    const char* firstDiagnostic;
  } cases[] = {
      {"component A { int32 x = ", "case.mc:1:15: error: expected 'status', 'top' or 'bottom', "
                                   "found 'int32'\n"},
      {"component c {\n  status { A a }\n}\n", "case.mc:2:16: error: expected ';', found '}'\n"},
      {"status A : int; $\n", "case.mc:1:17: error: unexpected character '$'\n"},
      {"import \"open.mc;\n", "case.mc:1:8: error: unterminated string\n"},
      {"status A : int; /* open\n", "case.mc:1:17: error: unterminated comment\n"},
      {"component c { top { void f(int); } }\n",
       "case.mc:1:28: error: expected a name after 'int'\n"},
      {"status A : std::vector<int;\n", "case.mc:1:27: error: expected '>', found ';'\n"},
      {"status A : std::;\n", "case.mc:1:12: error: 'std::' is not a type\n"},
      {"refine c { demon A calls c.f; }\n",
       "case.mc:1:20: error: expected 'invokes', found 'calls'\n"},
      {"component c { }\n}\n", "case.mc:2:1: error: expected 'status', 'component', 'refine' or "
                               "'import', found '}'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Formatted result = formatted(c.text);
    EXPECT_FALSE(result.parsed);
    // Also holds where a good part comes first, as with the complete component before the stray
    // brace: no partial layout is handed back.
    EXPECT_EQ("", result.text);
    // Position 0 makes this a prefix test, so further diagnostics may follow the first.
    EXPECT_EQ(0u, result.diagnostics.find(c.firstDiagnostic)) << result.diagnostics;
  }
}

// What only the checks would refuse is still laid out, and reported by nobody.
TEST(Formatter, FormatsWhatParsesWhateverTheChecksWouldSay) {
  // The last text is already in its final layout and must come back unchanged; the others also
  // show where line breaks and blanks are put in, with an empty status block staying on one line
  // as "{ }".
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"component c{status{}status{}}", "component c {\n  status { }\n  status { }\n}\n"},
      {"refine c{demon A invokes p.f;demon B invokes p.g;}",
       "refine c {\n  demon A invokes p.f;\n  demon B invokes p.g;\n}\n"},
      {"import \"\";import \"/abs.mc\";", "import \"\";\nimport \"/abs.mc\";\n"},
      {"status class : Undeclared;", "status class : Undeclared;\n"},
  };
  for (const auto& c : cases) {
    const Formatted result = formatted(c.text);
    EXPECT_TRUE(result.parsed) << c.text;
    EXPECT_EQ(c.expected, result.text);
    EXPECT_EQ("", result.diagnostics);
  }
}

}  // namespace
