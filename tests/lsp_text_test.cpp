// The language server's text, in the process: positions as clients count
// them, against a reference that decodes the text character by character.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lsp/TextChanges.h"
#include "lsp/TextPositions.h"

namespace {

// The text as characters and lines, read the slow and plain way.
struct Decoded {
  struct Character {
    std::size_t offset, length;
    std::uint32_t units[3];  // by PositionEncoding
  };
  struct Line {
    std::size_t start, contentEnd;
    std::vector<Character> characters;
  };
  std::vector<Line> lines;
  std::size_t size;

  explicit Decoded(const std::string& text) : size(text.size()) {
    lines.push_back({0, 0, {}});
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] == '\r' || text[at] == '\n') {
        lines.back().contentEnd = at;
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({at, at, {}});
        continue;
      }
      Character character{at, 0, {}};
      for (const PositionEncoding encoding :
           {PositionEncoding::Utf8, PositionEncoding::Utf16, PositionEncoding::Utf32}) {
        character.length = characterAt(text, at, encoding, character.units[static_cast<int>(encoding)]);
      }
      lines.back().characters.push_back(character);
      at += character.length;
      lines.back().contentEnd = at;
    }
  }

  // The offset of every character of a line: the first whose units end
  // past it, else the line's end.
  std::vector<std::size_t> offsetsOfLine(std::uint32_t number, PositionEncoding encoding,
                                         std::uint32_t widest) const {
    const Line& line = lines[number];
    std::vector<std::size_t> offsets;
    std::uint64_t counted = 0;
    for (const Character& character : line.characters) {
      counted += character.units[static_cast<int>(encoding)];
      while (offsets.size() < counted && offsets.size() <= widest) offsets.push_back(character.offset);
    }
    while (offsets.size() <= widest) offsets.push_back(line.contentEnd);
    return offsets;
  }

  // The position of every offset, the end and one past it included.
  std::vector<TextPosition> positions(PositionEncoding encoding) const {
    std::vector<TextPosition> all(size + 2);
    for (std::uint32_t number = 0; number < lines.size(); ++number) {
      const Line& line = lines[number];
      const std::size_t end = number + 1 < lines.size() ? lines[number + 1].start : size + 2;
      TextPosition position{number, 0};
      std::size_t next = 0;  // of line.characters
      for (std::size_t offset = line.start; offset < end; ++offset) {
        while (next < line.characters.size() &&
               line.characters[next].offset + line.characters[next].length <= offset) {
          position.character += line.characters[next++].units[static_cast<int>(encoding)];
        }
        all[offset] = position;
      }
    }
    return all;
  }
};

// Random text of ASCII, two-, three- and four-byte characters, bytes that
// are no UTF-8, and every kind of line end, in lines long enough to pass
// several of the index's checkpoints.
std::string randomText(std::mt19937& random) {
  static const char* const PIECES[] = {"a", "b ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                       "\xFF", "\xE2\x82", "\xC3", "\n", "\r", "\r\n", "\t"};
  std::string text;
  const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, 1500)(random);
  for (std::size_t i = 0; i < pieces; ++i) {
    // Mostly within a line.
    std::size_t piece = std::uniform_int_distribution<std::size_t>(0, 99)(random);
    piece = piece < 97 ? piece % 8 : 8 + piece % 4;
    text += PIECES[piece];
  }
  return text;
}

TEST(LineIndex, PositionsAndOffsetsAreTheCharactersOfEveryEncoding) {
  const PositionEncoding encodings[] = {PositionEncoding::Utf8, PositionEncoding::Utf16,
                                        PositionEncoding::Utf32};
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string text = seed == 1 ? "" : seed == 2 ? "ascii only\nlines\r\n" : randomText(random);
    const LineIndex index(text);
    const Decoded decoded(text);
    ASSERT_EQ(index.lineCount(), decoded.lines.size());
    for (const PositionEncoding encoding : encodings) {
      SCOPED_TRACE("encoding " + std::to_string(static_cast<int>(encoding)));
      const std::vector<TextPosition> positions = decoded.positions(encoding);
      for (std::size_t offset = 0; offset <= text.size() + 1; ++offset) {
        const TextPosition got = index.positionOf(offset, encoding);
        const TextPosition expected = positions[offset];
        ASSERT_EQ(got.line, expected.line) << "offset " << offset;
        ASSERT_EQ(got.character, expected.character) << "offset " << offset;
      }
      for (std::uint32_t line = 0; line <= decoded.lines.size(); ++line) {
        const std::uint32_t widest =
            line < decoded.lines.size()
                ? static_cast<std::uint32_t>(4 * decoded.lines[line].characters.size() + 2)
                : 2;
        const std::vector<std::size_t> offsets =
            line < decoded.lines.size() ? decoded.offsetsOfLine(line, encoding, widest)
                                        : std::vector<std::size_t>(widest + 1, text.size());
        for (std::uint32_t character = 0; character <= widest; ++character) {
          ASSERT_EQ(index.offsetOf({line, character}, encoding), offsets[character])
              << "line " << line << " character " << character;
        }
      }
    }
  }
}

// A session's changes, made one after the other as the protocol says: each
// the same as the text that the changes before it made, changed at its
// range found by a line index of that text. Random texts and changes of
// valid UTF-8 (all that JSON brings), line ends of every kind made and
// taken apart at the changes' seams, ranges past a line's end or reversed,
// and whole texts among them; in every encoding.
TEST(TextChanges, ManyChangesGiveWhatEachChangeInTurnGives) {
  static const char* const PIECES[] = {"a", "bc", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                       "\n", "\r", "\r\n"};
  const auto pieceText = [](std::mt19937& random, std::size_t most) {
    std::string text;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, most)(random);
    for (std::size_t i = 0; i < count; ++i) {
      text += PIECES[std::uniform_int_distribution<std::size_t>(0, std::size(PIECES) - 1)(random)];
    }
    return text;
  };
  const PositionEncoding encodings[] = {PositionEncoding::Utf8, PositionEncoding::Utf16,
                                        PositionEncoding::Utf32};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const PositionEncoding encoding = encodings[seed % 3];
    // Some texts of several pieces of the rope, most of a few lines.
    std::string text = pieceText(random, seed % 5 == 0 ? 3000 : 60);
    std::vector<TextDocumentContentChangeEvent> changes;
    std::string expected = text;
    for (int i = 0; i < 40; ++i) {
      TextDocumentContentChangeEvent change;
      change.text = pieceText(random, 6);
      if (std::uniform_int_distribution<int>(0, 39)(random) > 0) {
        const LineIndex lines(expected);
        const auto position = [&] {
          const auto line = std::uniform_int_distribution<std::uint32_t>(
              0, static_cast<std::uint32_t>(lines.lineCount()))(random);
          return TextPosition{line, std::uniform_int_distribution<std::uint32_t>(0, 12)(random)};
        };
        change.range = TextRange{position(), position()};
        const std::size_t start = lines.offsetOf(change.range->start, encoding);
        const std::size_t end = lines.offsetOf(change.range->end, encoding);
        expected.replace(std::min(start, end), std::max(start, end) - std::min(start, end),
                         change.text);
      } else {
        expected = change.text;
      }
      changes.push_back(change);
    }
    EXPECT_EQ(appliedChanges(text, changes, encoding), expected);
  }
}

}  // namespace
