#include "language/diagnostics/SourceLines.h"

#include "language/sources/BinaryText.h"

std::size_t SourceLines::lineEndAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

namespace {

// Where the next line end at or after `at` starts; the end of the text
// when there is none.
std::size_t nextLineEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
  return at;
}

}  // namespace

std::optional<std::string_view> SourceLines::line(std::uint32_t file, int number) {
  if (file >= files.size() || number < 1) return std::nullopt;
  if (lastNumber == number && lastFile == file) return lastLine;
  const std::string_view text = files.text(file);
  const auto [entry, added] = marks.try_emplace(file);
  Marks& fileMarks = entry->second;
  if (added) {
    // The first line starts after a byte order mark, as the lexer counts.
    fileMarks.starts.push_back(byteOrderMarkLength(text));
    std::size_t lines = 1;
    for (std::size_t at = nextLineEnd(text, 0); at < text.size(); at = nextLineEnd(text, at)) {
      at += lineEndAt(text, at);
      if (lines++ % LINES_PER_MARK == 0) fileMarks.starts.push_back(at);
    }
    fileMarks.lineCount = lines;
  }
  const auto index = static_cast<std::size_t>(number - 1);
  if (index >= fileMarks.lineCount) return std::nullopt;
  std::size_t begin = fileMarks.starts[index / LINES_PER_MARK];
  for (std::size_t skipped = 0; skipped < index % LINES_PER_MARK; ++skipped) {
    const std::size_t end = nextLineEnd(text, begin);
    begin = end + lineEndAt(text, end);
  }
  lastFile = file;
  lastNumber = number;
  lastLine = text.substr(begin, nextLineEnd(text, begin) - begin);
  return lastLine;
}
