#ifndef LSP_TEXTPOSITIONS_H
#define LSP_TEXTPOSITIONS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "language/sources/SourceLocation.h"

// How a client counts the characters of a line: in bytes of UTF-8, in
// UTF-16 code units (the protocol's default), or in code points.
enum class PositionEncoding { Utf8, Utf16, Utf32 };

// A place as the protocol gives it: a line and a character, from 0.
struct TextPosition {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
};

// The characters of UTF-8 text: the length of the sequence that starts at
// `at`, and how many units of `encoding` it takes. A byte that starts no
// valid sequence is one byte and one unit, as editors show such a byte as
// one replacement character.
std::size_t characterAt(std::string_view text, std::size_t at, PositionEncoding encoding,
                        std::uint32_t& units);

// The lines of one text, as mcgen counts them and the protocol too: a line
// ends at "\n", "\r\n" or a "\r" alone, and columns count bytes. Positions
// are found in time independent of the line's length: the units before
// every few hundred bytes are counted once, when the text is not ASCII.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::size_t lineCount() const { return starts.size(); }
  // The byte offset of a position; a line past the last is the end of the
  // text, a character past the line's end that end (as the protocol says),
  // and a character inside a character of the text (a byte of UTF-8 after
  // the first, the second unit of a UTF-16 pair) the character's start.
  std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;
  // The position of an offset, which is taken back to the start of the
  // character that holds it.
  TextPosition positionOf(std::size_t offset, PositionEncoding encoding) const;
  // The offset of a place of a diagnostic (line and column from 1).
  std::size_t offsetOf(const SourceLocation& location) const;

 private:
  // The units of each encoding before a character's start, every
  // CHECKPOINT bytes or so.
  struct Checkpoint {
    std::size_t offset;
    std::uint64_t utf16;
    std::uint64_t utf32;
  };

  // The line's end, before any "\r\n".
  std::size_t contentEnd(std::size_t line) const;
  // The last checkpoint at or before `offset`.
  const Checkpoint& checkpointBefore(std::size_t offset) const;
  // The start of the character that holds `offset`, and the units of
  // `encoding` before it in the text.
  std::size_t characterStart(std::size_t offset, PositionEncoding encoding,
                             std::uint64_t& units) const;

  std::string_view text;
  std::vector<std::size_t> starts;
  bool ascii = true;  // every byte one character and one unit
  std::vector<Checkpoint> checkpoints;  // none for ASCII text
};

#endif
