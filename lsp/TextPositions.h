#ifndef LSP_TEXTPOSITIONS_H
#define LSP_TEXTPOSITIONS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "language/SourceLocation.h"

// How a client counts the characters of a line: in bytes of UTF-8, in
// UTF-16 code units (the protocol's default), or in code points.
enum class PositionEncoding { Utf8, Utf16, Utf32 };

// A place as the protocol gives it: a line and a character, from 0.
struct TextPosition {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
};

// The lines of one text, as mcgen counts them and the protocol too: a line
// ends at "\n", "\r\n" or a "\r" alone, and columns count bytes. A byte that is not part of valid UTF-8 counts as one
// character, as editors show such a byte as one replacement character.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::size_t lineCount() const { return starts.size(); }
  // The byte offset of a position; a line past the last is the end of the
  // text, a character past the line's end that end (as the protocol says).
  std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;
  TextPosition positionOf(std::size_t offset, PositionEncoding encoding) const;
  // The offset of a place of a diagnostic (line and column from 1).
  std::size_t offsetOf(const SourceLocation& location) const;

 private:
  // The line's end, before any "\r\n".
  std::size_t contentEnd(std::size_t line) const;

  std::string_view text;
  std::vector<std::size_t> starts;
};

#endif
