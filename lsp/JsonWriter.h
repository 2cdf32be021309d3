#ifndef LSP_JSONWRITER_H
#define LSP_JSONWRITER_H

#include <cstdint>
#include <string>
#include <string_view>

// JSON text written as it is made, for what the server sends: without the
// tree of values that a JSON library builds first, whose nodes take many
// times the bytes of the text (a large model's symbols took 290 bytes of
// memory for each byte of the model). A string that is not UTF-8 has each
// bad byte replaced by U+FFFD, as an editor shows it.
//
// An object's members are a key() and then a value; an array's elements
// are values. The caller keeps them in order; separators are written here.
class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  JsonWriter& key(std::string_view name);

  void string(std::string_view text);
  void number(std::int64_t value);
  void number(std::uint64_t value);
  void number(int value) { number(static_cast<std::int64_t>(value)); }
  void number(std::uint32_t value) { number(static_cast<std::uint64_t>(value)); }
  void boolean(bool value);
  void null();
  // A value given as JSON text already.
  void raw(std::string_view json);

  const std::string& text() const { return out; }
  std::string take() { return std::move(out); }

 private:
  void startValue();

  std::string out;
  bool comma = false;  // a value or member before this one in its container
};

#endif
