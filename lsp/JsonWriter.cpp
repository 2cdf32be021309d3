/*
 * Appends JSON to one string, with a single flag in place of a stack of open containers. Opening a
 * container clears the flag and closing it sets it, because the closed container is itself a value
 * in its parent. So [[1],2] gets its one comma before the 2. Nothing checks that begins and ends
 * match or that a member has a key.
 */
#include "lsp/JsonWriter.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at `at`; 0 when none starts there.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    // Lower second bytes would encode, in three bytes, a character that fits in two; 0xF0 has the
    // like limit for four.
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    // Anything higher would pass U+10FFFF, the last code point.
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would run past the end of a sequence cut short.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

void JsonWriter::startValue() {
  if (comma) out += ',';
  comma = true;
}

void JsonWriter::beginObject() {
  startValue();
  out += '{';
  comma = false;
}

void JsonWriter::endObject() {
  out += '}';
  comma = true;
}

void JsonWriter::beginArray() {
  startValue();
  out += '[';
  comma = false;
}

void JsonWriter::endArray() {
  out += ']';
  comma = true;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  string(name);
  out += ':';
  // The name took the comma due before the member; its value must not get another after the colon.
  comma = false;
  return *this;
}

void JsonWriter::string(std::string_view text) {
  startValue();
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = utf8Length(text, at);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        // Steps over one byte only, so what follows is looked at afresh: the bytes C3 41 become
        // U+FFFD and then A.
        ++at;
      } else {
        out.append(text, at, length);
        at += length;
      }
      continue;
    }
    ++at;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void JsonWriter::number(std::int64_t value) {
  startValue();
  out += std::to_string(value);
}

void JsonWriter::number(std::uint64_t value) {
  startValue();
  out += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  startValue();
  out += value ? "true" : "false";
}

void JsonWriter::null() {
  startValue();
  out += "null";
}

void JsonWriter::raw(std::string_view json) {
  startValue();
  out += json;
}
