#ifndef LSP_MESSAGEWRITER_H
#define LSP_MESSAGEWRITER_H

#include <cstdint>
#include <string>
#include <string_view>

// The JSON text of a message that the server sends, written as it is made
// into one string, on one line: without the tree of values that a JSON
// library builds first, whose nodes take many times the bytes of the text
// (a large model's symbols took 290 bytes of memory for each byte of the
// model). Strings are escaped as the model's JSON escapes them (a byte that
// is no UTF-8 becomes U+FFFD).
//
// An object's members are a key() and then a value; an array's elements
// are values. The caller keeps them in order; separators are written here.
class MessageWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  MessageWriter& key(std::string_view name);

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
