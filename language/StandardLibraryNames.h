#ifndef LANGUAGE_STANDARDLIBRARYNAMES_H
#define LANGUAGE_STANDARDLIBRARYNAMES_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the names of a sorted list that start with each byte are, made at
// compile time: a search then looks only among the names of its own first
// byte (a model's names, v0 or Mode, mostly start with a byte that hundreds
// of macros start with too).
template <std::size_t N>
struct FirstByteIndex {
  std::uint16_t start[257] = {};
  std::size_t indexed = 0;  // N when the list is sorted by first byte
  constexpr explicit FirstByteIndex(const std::string_view (&names)[N]) {
    for (int byte = 0; byte < 256; ++byte) {
      start[byte] = static_cast<std::uint16_t>(indexed);
      while (indexed < N && !names[indexed].empty() &&
             static_cast<unsigned char>(names[indexed][0]) == byte) {
        ++indexed;
      }
    }
    start[256] = static_cast<std::uint16_t>(indexed);
  }
};

// Sorted names, for binary search, with where each first byte's names are
// (257 places).
struct NameTable {
  const std::string_view* first;
  const std::string_view* last;
  const std::uint16_t* byFirstByte;
};

// The names, not reserved for the implementation, that are macros after the
// common C and C++ standard headers are included (errno, stdout, EOF...), and
// those that these headers declare as types at global scope (size_t, FILE...).
NameTable standardLibraryMacros();
NameTable standardLibraryGlobalTypes();

#endif
