#include "lsp/MessageWriter.h"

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

void MessageWriter::number(std::int64_t value) {
  startValue();
  out += std::to_string(value);
}

void MessageWriter::number(std::uint64_t value) {
  startValue();
  out += std::to_string(value);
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
