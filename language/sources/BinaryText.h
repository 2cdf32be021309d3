#ifndef LANGUAGE_SOURCES_BINARYTEXT_H
#define LANGUAGE_SOURCES_BINARYTEXT_H

#include <cstddef>
#include <optional>
#include <string_view>

// What shows that a file is not text at all, and so no model: a NUL byte,
// which no text file holds, a byte order mark of UTF-16 or UTF-32, or the
// first bytes of a program, an archive or an image. Such a file given by
// mistake is one error, not one for each stretch of its bytes.
struct BinarySign {
  std::size_t offset;        // where in the file it stands
  std::string_view meaning;  // for a note: "a NUL byte", ...
};

// The first sign in `text` that it is not text; none for a text file.
std::optional<BinarySign> binarySignOf(std::string_view text);

// The UTF-8 byte order mark that a text may start with (EF BB BF), which
// g++ and clang++ skip, as mcgen does: its length, or 0 without one. Lines
// and columns are counted as if it were not there, as g++ counts them.
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
inline std::size_t byteOrderMarkLength(std::string_view text) {
  return text.substr(0, UTF8_BYTE_ORDER_MARK.size()) == UTF8_BYTE_ORDER_MARK
             ? UTF8_BYTE_ORDER_MARK.size()
             : 0;
}

#endif
