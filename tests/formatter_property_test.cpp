// The formatter's promises (see FormattingPromises.h) over random models,
// each laid out at random and with comments between its tokens, valid and
// mutated; over the tests' models and the fuzz corpus; and the repository's
// own model files, which are formatted and stay so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FormattingPromises.h"
#include "Golden.h"
#include "RandomModels.h"
#include "language/format/Formatter.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE_DIR = fs::path(MODEGEN_TEST_SOURCE_DIR) / "..";

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments of every kind, as the text before and after a comment's number;
// doc comments too, what each documents must stay.
const std::pair<const char*, const char*> COMMENTS[] = {
    {"// line comment ", "  \n"},
    {"/* block ", " */"},
    {"/* over\n   two lines ", " */\n"},
    {"\n// on a line of its own ", "\n"},
    {"\n/// doc comment ", "\n"},
    {"///< trailing doc comment ", "\n"},
    {"/** doc block ", " */"},
    {"\n/// detached doc comment ", "\n\n"},
};

// The model's tokens with blanks, line breaks and comments of every kind
// between them, at random, now and then two comments side by side; with `crlf`, every line ends in CRLF.
std::string messyText(const RandomModel& model, std::uint32_t seed, bool crlf) {
  Choices choose(seed);
  const std::vector<std::string> separators{" ", "  ", "\t", "\n", "\n\n", "\n\n\n", " \n  "};
  std::string text;
  std::size_t comments = 0;
  for (const ModelToken& token : model.tokens) {
    if (token.text == "\n") continue;
    if (!text.empty()) {
      // Two words, or two colons, need a blank between them to stay two.
      const char last = text.back(), first = token.text.front();
      const bool joinable = (isWordByte(last) && isWordByte(first)) || (last == ':' && first == ':');
      if (joinable || choose.percent(60)) text += choose.among(separators);
    }
    if (choose.percent(8)) {
      const std::string id = std::to_string(++comments);
      const auto& [before, after] = COMMENTS[choose.below(std::size(COMMENTS))];
      text += before + id + after;
      if (choose.percent(50)) text += ' ';
      // Another comment right after it, before the token: "/*a*/ /*b*/".
      if (choose.percent(30)) {
        text += "/* next to " + id + " */";
        if (choose.percent(50)) text += choose.among(separators);
      }
    }
    text += token.text;
  }
  if (choose.percent(50)) text += "\n";
  if (!crlf) return text;
  std::string withCrlf;
  for (const char c : text) {
    if (c == '\n') withCrlf += '\r';
    withCrlf += c;
  }
  return withCrlf;
}

TEST(FormatterProperties, RandomModelsLaidOutAtRandomKeepEveryPromise) {
  int formatted = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    const RandomModel valid = randomModel(seed);
    for (const RandomModel& model : {valid, mutated(valid, seed)}) {
      const std::string text = messyText(model, seed, seed % 5 == 0);
      const std::string broken = brokenFormattingPromise(text);
      ASSERT_EQ("", broken) << "seed " << seed << ", text:\n" << text;
      const std::string brokenModel = brokenModelPromise({{"m.mc", text}}, {"m.mc"});
      ASSERT_EQ("", brokenModel) << "seed " << seed << ", text:\n" << text;
      SourceFiles files;
      Diagnostics diagnostics(files);
      std::string out;
      formatted += formatModel(text, 0, diagnostics, out);
    }
  }
  // Every valid model parses, so at least half are formatted.
  EXPECT_GE(formatted, 300);
}

// Every model file of the tests, good and bad, alone and with the files it
// is read with.
TEST(FormatterProperties, TheTestsModelsKeepEveryPromise) {
  std::vector<fs::path> paths;
  for (const char* folder : {"tests", "examples", "fuzz/corpus"}) {
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".mc") paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), 60u);
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    const std::string text = readFile(path.string());
    // A file of the fuzz corpus is several files, split at each NUL byte.
    ModelFiles files;
    std::vector<std::string> named;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find('\0', start), text.size());
      files.emplace_back("m" + std::to_string(files.size()) + ".mc", text.substr(start, end - start));
      named.push_back(files.back().first);
      start = end + 1;
    }
    for (const auto& file : files) EXPECT_EQ("", brokenFormattingPromise(file.second));
    EXPECT_EQ("", brokenModelPromise(files, named));
  }
  // Models of several files, as they are read together.
  const fs::path data = SOURCE_DIR / "tests/data";
  const auto file = [](const fs::path& path, const std::string& as) {
    return std::make_pair(as, readFile(path.string()));
  };
  const std::vector<std::pair<ModelFiles, std::vector<std::string>>> models{
      {{file(data / "models/types_use.mc", "types_use.mc"),
        file(data / "models/types_decl.mc", "types_decl.mc")},
       {"types_use.mc", "types_decl.mc"}},
      {{file(SOURCE_DIR / "tests/consumer/project/alarm/alarm.mc", "alarm.mc"),
        file(SOURCE_DIR / "tests/consumer/project/devices/devices.mc", "devices.mc")},
       {"alarm.mc"}},
      {{file(data / "graph/imported/app.mc", "app.mc"),
        file(data / "graph/imported/lib/display.mc", "lib/display.mc")},
       {"app.mc"}},
  };
  for (const auto& [files, named] : models) {
    SCOPED_TRACE(named.front());
    const ModelOutcome outcome = outcomeOf(files, named);
    EXPECT_EQ("", outcome.diagnostics);
    EXPECT_FALSE(outcome.headers.empty());
    EXPECT_EQ("", brokenModelPromise(files, named));
  }
}

// The repository's own model files are kept formatted. Not among them: the
// diagnostics cases, whose expected places would move, the formatter's own
// cases, models whose types are written with blanks inside on purpose,
// the fuzz corpus as the fuzzer found it, and a piece of a model that a
// test appends to another.
TEST(FormatterProperties, TheRepositorysOwnModelFilesAreFormatted) {
  const std::vector<std::string> notKept{"tests/data/diagnostics", "tests/data/format",
                                         "tests/data/models/types_use.mc",
                                         "tests/data/models/cpp_types.mc", "fuzz/corpus",
                                         "tests/consumer/steps/siren_refinement.mc"};
  std::size_t checked = 0;
  for (const char* folder : {"examples", "tests", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".mc") continue;
      const std::string relative = fs::relative(entry.path(), SOURCE_DIR).generic_string();
      if (std::any_of(notKept.begin(), notKept.end(), [&](const std::string& excluded) {
            return relative.compare(0, excluded.size(), excluded) == 0;
          }))
        continue;
      SCOPED_TRACE(relative + " (mcgen --format -i " + relative + ")");
      const std::string text = readFile(entry.path().string());
      SourceFiles files;
      Diagnostics diagnostics(files);
      std::string formatted;
      ASSERT_TRUE(formatModel(text, 0, diagnostics, formatted));
      EXPECT_TRUE(sameText(text, formatted));
      ++checked;
    }
  }
  EXPECT_GE(checked, 9u);
}

}  // namespace
