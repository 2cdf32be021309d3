#ifndef EMIT_LINETEXT_H
#define EMIT_LINETEXT_H

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "emit/VariableIndent.h"
#include "emit/tolv.h"

// Lines of generated text, put together piece by piece and handed to the
// stream a few kilobytes at a time. A header of 10^5 status variables has as
// many lines of a dozen pieces, and each insertion into a std::ostream costs
// some hundred instructions of its own, an append to a std::string a call
// and a check of its capacity; a piece here is a copy into room that the
// text already has. What is written to the stream past the text must wait
// for flush().
class LineText {
 public:
  LineText& operator<<(const std::string& text) {
    append(text.data(), text.size());
    return *this;
  }
  LineText& operator<<(tolv::CppGenerationConstants token) { return *this << tolv::toString(token); }
  LineText& operator<<(const VariableIndent& indent) {
    for (int i = 0; i < indent.getLevel(); ++i) *this << indent.getUnit();
    return *this;
  }
  // Ends the line ("\n", as std::endl without its flush), and writes the
  // text to `out` once it is a few kilobytes.
  void endLine(std::ostream& out) {
    append("\n", 1);
    if (size >= 4096) flush(out);
  }
  // Writes the text that is left to `out`.
  void flush(std::ostream& out) {
    out.write(text.get(), static_cast<std::streamsize>(size));
    size = 0;
  }

 private:
  void append(const char* data, std::size_t count) {
    if (size + count > capacity) grow(size + count);
    std::memcpy(text.get() + size, data, count);
    size += count;
  }
  void grow(std::size_t needed);

  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

#endif
