/*
 * Keeps the punctuation right by sending each key, value and opening bracket through separate(),
 * which reads the innermost Level to choose between comma, line break and space.
 */
#include "language/text/JsonWriter.h"

#include "language/text/JsonText.h"

void JsonWriter::indent(std::size_t depth) {
  out << '\n';
  for (std::size_t i = 0; i < depth; ++i) out << "  ";
}

void JsonWriter::separate() {
  // key() has already written the separator and marked the level as not empty, so its value
  // follows directly.
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (levels.empty()) return;
  Level& level = levels.back();
  if (!level.empty) out << ',';
  // Inside a container on one line, everything stays on that line.
  if (level.layout == Layout::Lines) {
    indent(levels.size());
  } else if (!level.empty) {
    out << ' ';
  }
  level.empty = false;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  out << jsonString(name) << ": ";
  afterKey = true;
  return *this;
}

void JsonWriter::open(char bracket, Layout layout) {
  separate();
  out << bracket;
  // A container inside a one-line one is forced onto that line, whatever layout was asked for.
  const bool outerOneLine = !levels.empty() && levels.back().layout == Layout::OneLine;
  levels.push_back({outerOneLine ? Layout::OneLine : layout});
}

void JsonWriter::close(char bracket) {
  // Needs an open container. It is popped first, so that the bracket is indented at the outer
  // depth.
  const Level level = levels.back();
  levels.pop_back();
  if (!level.empty && level.layout == Layout::Lines) indent(levels.size());
  out << bracket;
}

void JsonWriter::string(std::string_view text) {
  separate();
  out << jsonString(text);
}

void JsonWriter::number(std::int64_t value) {
  separate();
  out << value;
}

void JsonWriter::boolean(bool value) {
  separate();
  out << (value ? "true" : "false");
}

void JsonWriter::null() {
  separate();
  out << "null";
}
