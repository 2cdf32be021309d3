/*
 * Turns arbitrary bytes into JSON string literals. appendJsonString copies runs of plain ASCII
 * whole and asks utf8Length about what stands after each run, so that it is copied, escaped or
 * replaced; jsonString does the same into a new string.
 */
#include "language/text/JsonText.h"

#include <cstdio>

std::size_t utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // Stays 0 for bytes that start no sequence: continuation bytes (80 to BF), C0 and C1, which
  // could lead only overlong forms, and F5 upwards, beyond U+10FFFF.
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
  }
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // E0 80 to E0 9F would spell code points that fit two bytes, ED A0 to ED BF the surrogates.
  if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)))
    return 0;
  // The same at four bytes: F0 below 90 is overlong, F4 from 90 on passes U+10FFFF.
  if (length == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)))
    return 0;
  return length;
}

std::string jsonString(std::string_view text) {
  std::string quoted;
  appendJsonString(quoted, text);
  return quoted;
}

void appendJsonString(std::string& quoted, std::string_view text) {
  quoted.reserve(quoted.size() + text.size() + 2);
  quoted += '"';
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII that needs no escape, taken at once: paths
    // and names are most of what is written.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    if (plain > i) {
      quoted.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8Length(text.substr(i));
    // Skips one byte only, so that a good sequence right behind a bad byte survives: FF 41 gives
    // one replacement and then A.
    if (length == 0) {
      quoted += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == '\n' || c == '\t' || c == '\r') {
      quoted += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted.append(text.substr(i, length));
    }
    i += length;
  }
  quoted += '"';
}
