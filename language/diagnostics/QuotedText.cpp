#include "language/diagnostics/QuotedText.h"

namespace {

constexpr std::string_view CUT = "...";
// Of what is kept, the start is what a reader recognises; the end tells
// names that share a long start apart (file names with their suffixes).
constexpr std::size_t KEPT_AT_END = (MOST_QUOTED_BYTES - CUT.size()) / 3;
constexpr std::size_t KEPT_AT_START = MOST_QUOTED_BYTES - CUT.size() - KEPT_AT_END;

bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string shortened(std::string_view text) {
  if (text.size() <= MOST_QUOTED_BYTES) return std::string(text);
  std::size_t startEnd = KEPT_AT_START;
  while (startEnd > 0 && continuesCharacter(text[startEnd])) --startEnd;
  std::size_t endStart = text.size() - KEPT_AT_END;
  while (endStart < text.size() && continuesCharacter(text[endStart])) ++endStart;
  std::string cut(text.substr(0, startEnd));
  cut += CUT;
  cut += text.substr(endStart);
  return cut;
}

std::string quote(std::string_view text) { return "'" + shortened(text) + "'"; }
