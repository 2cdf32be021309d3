// The lines of a model file, as diagnostics show them and the lexer counts
// them: a line ends at "\n", "\r\n" or a '\r' alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/diagnostics/SourceLines.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Lexer.h"

namespace {

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // every line, in order; none past them
};

TEST(SourceLines, EachLineEndEndsOneLine) {
  const LinesCase cases[] = {
      {"line feeds", "a\nb", {"a", "b"}},
      {"a line feed at the end", "a\nb\n", {"a", "b", ""}},
      {"carriage returns and line feeds", "a\r\nb\r\n", {"a", "b", ""}},
      {"carriage returns alone", "a\rb\r\rc", {"a", "b", "", "c"}},
      {"a line feed and then a carriage return", "a\n\rb", {"a", "", "b"}},
      {"a carriage return at the end", "a\r", {"a", ""}},
      {"no text", "", {""}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceFiles files;
    files.add("m.mc", c.text);
    SourceLines lines(files);
    for (std::size_t n = 0; n < c.lines.size(); ++n) {
      const std::optional<std::string_view> line = lines.line(0, static_cast<int>(n + 1));
      ASSERT_TRUE(line) << "line " << n + 1;
      EXPECT_EQ(c.lines[n], *line) << "line " << n + 1;
    }
    EXPECT_FALSE(lines.line(0, static_cast<int>(c.lines.size() + 1)));
    EXPECT_FALSE(lines.line(0, 0));
  }
}

// Far more lines than the index marks, looked up in any order, and every
// token where the lexer says it is.
TEST(SourceLines, TheLexerAndTheLinesAgreeOnEveryPlace) {
  const char* const ends[] = {"\n", "\r\n", "\r"};
  std::string text;
  std::vector<std::string> expected;
  for (int n = 0; n < 1000; ++n) {
    expected.push_back("status S" + std::to_string(n) + " : /* " + std::to_string(n % 7) +
                       " */ int;");
    text += expected.back() + ends[(n * 7) % 3];
  }
  SourceFiles files;
  files.add("m.mc", text);
  SourceLines lines(files);
  for (int n = 999; n >= 0; n -= 3) EXPECT_EQ(expected[n], *lines.line(0, n + 1));
  for (int n = 0; n < 1000; n += 2) EXPECT_EQ(expected[n], *lines.line(0, n + 1));

  Diagnostics diagnostics(files);
  Lexer lexer(files.text(0), 0, diagnostics);
  std::size_t tokens = 0;
  for (Token token; lexer.next(token), token.kind != TokenKind::EndOfFile; ++tokens) {
    const std::optional<std::string_view> line = lines.line(0, token.where.line);
    ASSERT_TRUE(line) << token.text;
    EXPECT_EQ(token.text, line->substr(token.where.column - 1, token.text.size()))
        << "line " << token.where.line;
  }
  EXPECT_EQ(5000u, tokens);
  EXPECT_FALSE(diagnostics.hasErrors());
}

}  // namespace
