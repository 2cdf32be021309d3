/*
 * Builds JSON text by appending to one string, with a single flag, comma, that tells whether the
 * next value needs a separator. Open containers need no stack, because closing one sets the flag
 * for the container around it.
 */
#include "lsp/MessageWriter.h"

#include <charconv>

#include "language/text/JsonText.h"

void MessageWriter::startValue() {
  if (comma) out += ',';
  comma = true;
}

void MessageWriter::beginObject() {
  startValue();
  out += '{';
  comma = false;
}

void MessageWriter::endObject() {
  out += '}';
  comma = true;
}

void MessageWriter::beginArray() {
  startValue();
  out += '[';
  comma = false;
}

void MessageWriter::endArray() {
  out += ']';
  comma = true;
}

// string() puts the comma before a second member's name; clearing the flag then keeps another from
// landing between the colon and the value.
MessageWriter& MessageWriter::key(std::string_view name) {
  string(name);
  out += ':';
  comma = false;
  return *this;
}

void MessageWriter::string(std::string_view text) {
  startValue();
  appendJsonString(out, text);
}

namespace {

// Without a string made for each: an answer holds hundreds of thousands.
template <typename Integer>
void appendNumber(std::string& out, Integer value) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
  // room.
  char digits[24];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

}  // namespace

void MessageWriter::number(std::int64_t value) {
  startValue();
  appendNumber(out, value);
}

void MessageWriter::number(std::uint64_t value) {
  startValue();
  appendNumber(out, value);
}

void MessageWriter::boolean(bool value) {
  startValue();
  out += value ? "true" : "false";
}

void MessageWriter::null() {
  startValue();
  out += "null";
}

void MessageWriter::raw(std::string_view json) {
  startValue();
  out += json;
}
