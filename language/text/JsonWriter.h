#ifndef LANGUAGE_TEXT_JSONWRITER_H
#define LANGUAGE_TEXT_JSONWRITER_H

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

// Writes one JSON document to a stream, laid out for people and for diffs:
// the members and elements of a container each on a line of their own,
// indented by two spaces a level, unless the container is opened as one
// line (a place, a small record). Empty containers are "{}" and "[]". The
// caller pairs each begin with its end and names each member of an object
// with key() right before its value.
class JsonWriter {
 public:
  enum class Layout { Lines, OneLine };

  explicit JsonWriter(std::ostream& out) : out(out) {}

  void beginObject(Layout layout = Layout::Lines) { open('{', layout); }
  void endObject() { close('}'); }
  void beginArray(Layout layout = Layout::Lines) { open('[', layout); }
  void endArray() { close(']'); }

  // The next value is the member `name` of the object open now.
  JsonWriter& key(std::string_view name);

  void string(std::string_view text);
  void number(std::int64_t value);
  void boolean(bool value);
  void null();

  // A member and its value at once.
  template <typename Value>
  void member(std::string_view name, const Value& value) {
    key(name);
    write(value);
  }

  // Ends the document with a line end, once every container is closed.
  void finish() { out << '\n'; }

 private:
  struct Level {
    Layout layout;
    bool empty = true;
  };

  void write(std::string_view text) { string(text); }
  void write(const char* text) { string(text); }
  void write(bool value) { boolean(value); }
  void write(int value) { number(value); }
  void write(std::int64_t value) { number(value); }
  void write(std::uint32_t value) { number(value); }
  void write(std::size_t value) { number(static_cast<std::int64_t>(value)); }

  void open(char bracket, Layout layout);
  void close(char bracket);
  // What stands before a value or a key: its separator and indentation.
  void separate();
  void indent(std::size_t depth);

  std::ostream& out;
  std::vector<Level> levels;
  bool afterKey = false;
};

#endif
