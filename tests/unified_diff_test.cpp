// The unified diffs of `mcgen --format --check`: applied as patch applies
// them, each turns the first text into the second, over random pairs of
// texts that share lines as a file and its formatted text do.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RandomModels.h"
#include "mcgen/UnifiedDiff.h"

namespace {

// Applies `diff` to `text` strictly: every context and removed line must be
// the text's; fails the test otherwise.
std::string applied(const std::string& text, const std::string& diff) {
  std::vector<std::string> lines;
  bool lastHasNewline = true;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back(text.substr(start));
      lastHasNewline = false;
      break;
    }
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  std::istringstream in(diff);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(0u, line.find("--- "));
  std::getline(in, line);
  EXPECT_EQ(0u, line.find("+++ "));
  std::string out;
  std::size_t next = 0;  // of `lines`, the first not yet copied
  char lastMark = ' ';
  const auto emit = [&](const std::string& piece) { out += piece + "\n"; };
  while (std::getline(in, line)) {
    if (line.rfind("@@ -", 0) == 0) {
      const std::size_t start = std::stoul(line.substr(4));
      const std::size_t count = line.find(',') < line.find(' ', 4)
                                    ? std::stoul(line.substr(line.find(',') + 1))
                                    : 1;
      // An empty range names the line before it.
      const std::size_t first = count == 0 ? start : start - 1;
      EXPECT_LE(next, first) << line;
      while (next < first) emit(lines[next++]);
      continue;
    }
    if (line == "\\ No newline at end of file") {
      if (lastMark != '-') out.pop_back();
      continue;
    }
    const char mark = lastMark = line[0];
    const std::string body = line.substr(1);
    if (mark == '+') {
      emit(body);
    } else {
      EXPECT_LT(next, lines.size()) << line;
      if (next >= lines.size()) return out;
      EXPECT_EQ(lines[next], body);
      if (mark == ' ') emit(body);
      ++next;
    }
  }
  if (next == lines.size()) return out;
  while (next < lines.size()) emit(lines[next++]);
  if (!lastHasNewline) out.pop_back();
  return out;
}

std::string randomText(Choices& choose) {
  const std::vector<std::string> lines{"a", "b", "c", "status A : int;", "", "  x;", "}"};
  std::string text;
  const std::uint32_t count = choose.below(40);
  for (std::uint32_t i = 0; i < count; ++i) text += choose.among(lines) + "\n";
  if (!text.empty() && choose.percent(20)) text.pop_back();
  return text;
}

// The second text: the first with lines changed, removed and added here
// and there, or another text altogether.
std::string edited(const std::string& text, Choices& choose) {
  if (choose.percent(10)) return randomText(choose);
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::uint32_t action = choose.below(100);
    if (action < 10) continue;
    if (action < 20) out += "changed " + line + "\n";
    if (action < 25) out += "added\n";
    if (action >= 10 && action < 20) continue;
    out += line + "\n";
  }
  if (!out.empty() && choose.percent(20)) out.pop_back();
  return out;
}

TEST(UnifiedDiff, EachDiffTurnsTheFirstTextIntoTheSecond) {
  Choices choose(2024);
  for (int round = 0; round < 2000; ++round) {
    const std::string before = randomText(choose);
    const std::string after = edited(before, choose);
    const std::string diff = unifiedDiff(before, after, "f.mc");
    SCOPED_TRACE("before:\n" + before + "\nafter:\n" + after + "\ndiff:\n" + diff);
    if (before == after) {
      EXPECT_EQ("", diff);
      continue;
    }
    ASSERT_NE("", diff);
    EXPECT_EQ(after, applied(before, diff));
  }
}

// Where the texts differ in more lines than the search goes, the lines in
// between are all changed: still a diff that applies.
TEST(UnifiedDiff, TextsThatDifferEverywhereStillGiveADiffThatApplies) {
  std::string before, after;
  for (int n = 0; n < 5000; ++n) {
    before += "before " + std::to_string(n) + "\n";
    after += "after " + std::to_string(n) + "\n";
  }
  before = "same\n" + before + "same at the end\n";
  after = "same\n" + after + "same at the end\n";
  const std::string diff = unifiedDiff(before, after, "f.mc");
  EXPECT_EQ(0u, diff.find("--- f.mc\n+++ f.mc\n@@ -1,5002 +1,5002 @@\n same\n-before 0\n"));
  EXPECT_EQ(after, applied(before, diff));
}

}  // namespace
