#include "lsp/TextPositions.h"

#include <algorithm>

#include "language/diagnostics/SourceLines.h"
#include "language/sources/BinaryText.h"

namespace {

constexpr std::size_t CHECKPOINT = 256;

std::uint64_t unitsOf(std::uint64_t utf16, std::uint64_t utf32, std::size_t bytes,
                      PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::Utf8:
      return bytes;
    case PositionEncoding::Utf16:
      return utf16;
    case PositionEncoding::Utf32:
      break;
  }
  return utf32;
}

}  // namespace

std::size_t characterAt(std::string_view text, std::size_t at, PositionEncoding encoding,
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

// Editors read a byte order mark as no character, and mcgen counts the
// first line after it.
LineIndex::LineIndex(std::string_view text) : text(text) {
  starts.push_back(byteOrderMarkLength(text));
  for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
       at = text.find_first_of("\r\n", at)) {
    at += SourceLines::lineEndAt(text, at);
    starts.push_back(at);
  }
  ascii = std::all_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return;
  // Characters never span a line's end, which is ASCII: counted from the
  // text's start, they start where they do counted from each line's.
  checkpoints.push_back({0, 0, 0});
  std::uint64_t utf16 = 0, utf32 = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t units16 = 0, units32 = 0;
    characterAt(text, at, PositionEncoding::Utf32, units32);
    at += characterAt(text, at, PositionEncoding::Utf16, units16);
    utf16 += units16;
    utf32 += units32;
    if (at >= checkpoints.back().offset + CHECKPOINT && at < text.size()) {
      checkpoints.push_back({at, utf16, utf32});
    }
  }
}

std::size_t LineIndex::contentEnd(std::size_t line) const {
  if (line + 1 >= starts.size()) return text.size();
  std::size_t end = starts[line + 1];
  if (end > starts[line] && text[end - 1] == '\n') --end;
  if (end > starts[line] && text[end - 1] == '\r') --end;
  return end;
}

const LineIndex::Checkpoint& LineIndex::checkpointBefore(std::size_t offset) const {
  const auto after = std::upper_bound(
      checkpoints.begin(), checkpoints.end(), offset,
      [](std::size_t at, const Checkpoint& checkpoint) { return at < checkpoint.offset; });
  return *(after - 1);
}

std::size_t LineIndex::characterStart(std::size_t offset, PositionEncoding encoding,
                                      std::uint64_t& units) const {
  if (ascii) {
    units = offset;
    return offset;
  }
  const Checkpoint& from = checkpointBefore(offset);
  std::size_t at = from.offset;
  units = unitsOf(from.utf16, from.utf32, from.offset, encoding);
  while (at < offset) {
    std::uint32_t counted = 0;
    const std::size_t length = characterAt(text, at, encoding, counted);
    if (at + length > offset) break;
    at += length;
    units += counted;
  }
  return at;
}

std::size_t LineIndex::offsetOf(TextPosition position, PositionEncoding encoding) const {
  if (position.line >= starts.size()) return text.size();
  const std::size_t start = starts[position.line];
  const std::size_t end = contentEnd(position.line);
  if (ascii) return std::min(end, start + position.character);
  std::uint64_t before = 0;
  characterStart(start, encoding, before);
  const std::uint64_t wanted = before + position.character;
  // The last checkpoint in the line at or before the wanted unit, then
  // character by character.
  auto first = std::upper_bound(checkpoints.begin(), checkpoints.end(), start,
                                [](std::size_t at, const Checkpoint& c) { return at < c.offset; });
  auto last = std::upper_bound(checkpoints.begin(), checkpoints.end(), end,
                               [](std::size_t at, const Checkpoint& c) { return at < c.offset; });
  const auto beyond = std::upper_bound(first, last, wanted, [&](std::uint64_t units, const Checkpoint& c) {
    return units < unitsOf(c.utf16, c.utf32, c.offset, encoding);
  });
  std::size_t at = start;
  std::uint64_t counted = before;
  if (beyond != first) {
    at = (beyond - 1)->offset;
    counted = unitsOf((beyond - 1)->utf16, (beyond - 1)->utf32, at, encoding);
  }
  while (at < end) {
    std::uint32_t units = 0;
    const std::size_t length = characterAt(text, at, encoding, units);
    if (counted + units > wanted) break;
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
  const std::size_t end = std::min(offset, contentEnd(line));
  std::uint64_t before = 0, units = 0;
  characterStart(starts[line], encoding, before);
  characterStart(end, encoding, units);
  return {static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(units - before)};
}

std::size_t LineIndex::offsetOf(const SourceLocation& location) const {
  if (location.line < 1) return 0;
  const auto line = static_cast<std::size_t>(location.line - 1);
  if (line >= starts.size()) return text.size();
  const std::size_t column = location.column < 1 ? 0 : static_cast<std::size_t>(location.column - 1);
  return std::min(text.size(), starts[line] + column);
}
