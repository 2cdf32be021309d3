#include "lsp/TextPositions.h"

#include <algorithm>

#include "language/BinaryText.h"
#include "language/SourceLines.h"

namespace {

// The length of the UTF-8 sequence that starts at `at`, and how many units
// of `encoding` it takes; a byte that starts no valid sequence is one byte
// and one unit.
std::size_t sequenceAt(std::string_view text, std::size_t at, PositionEncoding encoding,
                       std::uint32_t& units) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  std::size_t length = 1;
  std::uint32_t codePoint = first;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    codePoint = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    codePoint = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    codePoint = first & 0x07;
  }
  bool valid = length == 1 ? first < 0x80 : at + length <= text.size();
  for (std::size_t i = 1; valid && i < length; ++i) {
    valid = (byte(at + i) & 0xC0) == 0x80;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  if (valid && length == 3) valid = codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF);
  if (valid && length == 4) valid = codePoint >= 0x10000 && codePoint <= 0x10FFFF;
  if (!valid) {
    units = 1;
    return 1;
  }
  switch (encoding) {
    case PositionEncoding::Utf8:
      units = static_cast<std::uint32_t>(length);
      break;
    case PositionEncoding::Utf16:
      units = length == 4 ? 2 : 1;
      break;
    case PositionEncoding::Utf32:
      units = 1;
      break;
  }
  return length;
}

}  // namespace

// Editors read a byte order mark as no character, and mcgen counts the
// first line after it.
LineIndex::LineIndex(std::string_view text) : text(text) {
  starts.push_back(byteOrderMarkLength(text));
  for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
       at = text.find_first_of("\r\n", at)) {
    at += SourceLines::lineEndAt(text, at);
    starts.push_back(at);
  }
}

std::size_t LineIndex::contentEnd(std::size_t line) const {
  if (line + 1 >= starts.size()) return text.size();
  std::size_t end = starts[line + 1];
  if (end > starts[line] && text[end - 1] == '\n') --end;
  if (end > starts[line] && text[end - 1] == '\r') --end;
  return end;
}

std::size_t LineIndex::offsetOf(TextPosition position, PositionEncoding encoding) const {
  if (position.line >= starts.size()) return text.size();
  const std::size_t end = contentEnd(position.line);
  std::size_t at = starts[position.line];
  if (encoding == PositionEncoding::Utf8) return std::min(end, at + position.character);
  std::uint32_t counted = 0;
  while (at < end) {
    std::uint32_t units = 0;
    const std::size_t length = sequenceAt(text, at, encoding, units);
    if (counted + units > position.character) break;
    counted += units;
    at += length;
  }
  return std::min(at, end);
}

TextPosition LineIndex::positionOf(std::size_t offset, PositionEncoding encoding) const {
  offset = std::max(starts.front(), std::min(offset, text.size()));
  const std::size_t line =
      static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                               starts.begin()) -
      1;
  TextPosition position{static_cast<std::uint32_t>(line), 0};
  const std::size_t end = std::min(offset, contentEnd(line));
  if (encoding == PositionEncoding::Utf8) {
    position.character = static_cast<std::uint32_t>(end - starts[line]);
    return position;
  }
  for (std::size_t at = starts[line]; at < end;) {
    std::uint32_t units = 0;
    at += sequenceAt(text, at, encoding, units);
    position.character += units;
  }
  return position;
}

std::size_t LineIndex::offsetOf(const SourceLocation& location) const {
  if (location.line < 1) return 0;
  const auto line = static_cast<std::size_t>(location.line - 1);
  if (line >= starts.size()) return text.size();
  const std::size_t column = location.column < 1 ? 0 : static_cast<std::size_t>(location.column - 1);
  return std::min(text.size(), starts[line] + column);
}
