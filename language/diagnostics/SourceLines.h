#ifndef LANGUAGE_DIAGNOSTICS_SOURCELINES_H
#define LANGUAGE_DIAGNOSTICS_SOURCELINES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/sources/SourceFiles.h"

// The lines of the files that diagnostics point into. A line ends at "\n",
// "\r\n" or a '\r' alone, as the lexer counts them. A file's lines are
// counted once, when a diagnostic first points into it, and the start of
// every 64th kept, so that many diagnostics of a large file do not read it
// again for each, and a file of nothing but line ends costs an eighth of a
// byte a line.
class SourceLines {
 public:
  explicit SourceLines(const SourceFiles& files) : files(files) {}

  // A line, counted from 1, without its line end; none when the file has
  // no such line.
  std::optional<std::string_view> line(std::uint32_t file, int number);

  // The length of the line end at `at` in `text`: 1 for "\n" or a '\r'
  // alone, 2 for "\r\n", 0 when no line ends there.
  static std::size_t lineEndAt(std::string_view text, std::size_t at);

 private:
  static constexpr std::size_t LINES_PER_MARK = 64;
  struct Marks {
    std::vector<std::size_t> starts;  // of lines 1, 65, 129, ...
    std::size_t lineCount = 0;
  };

  const SourceFiles& files;
  std::unordered_map<std::uint32_t, Marks> marks;
  // The line looked up last: diagnostics come in the order of their places,
  // many of them on one line, which may be as long as the file.
  std::uint32_t lastFile = 0;
  int lastNumber = 0;
  std::string_view lastLine;
};

#endif
