#ifndef EMIT_LINETEXT_H
#define EMIT_LINETEXT_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "emit/VariableIndent.h"
#include "emit/tolv.h"

// Lines of generated text, put together piece by piece and handed to the
// stream some tens of kilobytes at a time. A header of 10^5 status variables
// has as many lines of a dozen pieces, and each insertion into a std::ostream
// costs some hundred instructions of its own, an append to a std::string a
// call and a check of its capacity; a piece here is a copy into room that
// the text already has, most of them a few moves without a call. What is
// written to the stream past the text must wait for flush().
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
  // text to `out` once it is large enough.
  void endLine(std::ostream& out) {
    append("\n", 1);
    mayFlush(out);
  }
  // Writes the text to `out` once it is large enough: for lines whose ends
  // were among the pieces.
  void mayFlush(std::ostream& out) {
    if (size >= FLUSHED_SIZE) flush(out);
  }
  // Writes the text that is left to `out`.
  void flush(std::ostream& out) {
    out.write(text.get(), static_cast<std::streamsize>(size));
    size = 0;
  }

 private:
  // Large enough that the stream hands it on without copying it (see
  // mcgen's header rendering).
  static constexpr std::size_t FLUSHED_SIZE = 32 * 1024;

  void append(const char* data, std::size_t count) {
    if (size + count > capacity) grow(size + count);
    char* const to = text.get() + size;
    size += count;
    // Most pieces are a few bytes: two overlapping moves, no call.
    if (count >= 8 && count <= 16) {
      copyWords<std::uint64_t>(to, data, count);
    } else if (count >= 4 && count < 8) {
      copyWords<std::uint32_t>(to, data, count);
    } else {
      std::memcpy(to, data, count);
    }
  }
  template <typename Word>
  static void copyWords(char* to, const char* from, std::size_t count) {
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
  }
  void grow(std::size_t needed);

  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

#endif
