#include "language/sources/BinaryText.h"

#include <cstring>

namespace {

struct Magic {
  std::string_view bytes;
  std::string_view meaning;
};

// UTF-32 before UTF-16: the little-endian marks share their first bytes.
// No model starts with any of them: a model is ASCII, or UTF-8 in comments.
constexpr Magic MAGIC[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "a UTF-32 byte order mark; save the model as UTF-8"},
    {std::string_view("\0\0\xFE\xFF", 4), "a UTF-32 byte order mark; save the model as UTF-8"},
    {"\xFF\xFE", "a UTF-16 byte order mark; save the model as UTF-8"},
    {"\xFE\xFF", "a UTF-16 byte order mark; save the model as UTF-8"},
    {"\x7F" "ELF", "the start of an ELF file, a program or library"},
    {"\xCF\xFA\xED\xFE", "the start of a Mach-O file, a program or library"},
    {"\xCE\xFA\xED\xFE", "the start of a Mach-O file, a program or library"},
    {"\xCA\xFE\xBA\xBE", "the start of a compiled program or class file"},
    {"\x1F\x8B", "the start of a gzip file"},
    {"PK\x03\x04", "the start of a zip archive"},
    {"\x89PNG", "the start of a PNG image"},
};

}  // namespace

std::optional<BinarySign> binarySignOf(std::string_view text) {
  for (const Magic& magic : MAGIC) {
    if (text.substr(0, magic.bytes.size()) == magic.bytes) return BinarySign{0, magic.meaning};
  }
  // memchr: the check runs over every model, at the speed of memory.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    return BinarySign{static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
                      "a NUL byte, which no text file holds"};
  }
  return std::nullopt;
}
