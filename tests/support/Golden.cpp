#include "Golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Splits after each newline; a last line without one is marked as such.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no newline at end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string dataPath(const std::string& relativePath) {
  return std::string(MODEGEN_TEST_DATA_DIR) + "/" + relativePath;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

::testing::AssertionResult sameText(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const auto want = linesOf(expected);
  const auto got = linesOf(actual);
  auto failure = ::testing::AssertionFailure();
  failure << "text differs (expected " << want.size() << " lines, got " << got.size() << "):\n";
  const auto count = std::max(want.size(), got.size());
  for (std::size_t i = 0; i < count; ++i) {
    const bool hasWant = i < want.size();
    const bool hasGot = i < got.size();
    if (hasWant && hasGot && want[i] == got[i]) continue;
    failure << "  line " << (i + 1) << ":\n";
    failure << "    expected: " << (hasWant ? "\"" + want[i] + "\"" : "<none>") << "\n";
    failure << "    actual:   " << (hasGot ? "\"" + got[i] + "\"" : "<none>") << "\n";
  }
  return failure;
}

bool rewritingExpected() {
  const char* const rewrite = std::getenv("MODEGEN_REWRITE_EXPECTED");
  return rewrite && std::string(rewrite) == "1";
}

::testing::AssertionResult matchesExpectedFile(const std::string& actual,
                                               const std::string& path) {
  if (rewritingExpected()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    if (!out.flush()) return ::testing::AssertionFailure() << "cannot rewrite " << path;
    return ::testing::AssertionSuccess();
  }
  auto result = sameText(readFile(path), actual);
  if (!result) result << "expected file: " << path;
  return result;
}

::testing::AssertionResult matchesGolden(const std::string& actual,
                                         const std::string& goldenRelativePath) {
  return matchesExpectedFile(actual, dataPath(goldenRelativePath));
}
