#ifndef LANGUAGE_STANDARDLIBRARYNAMES_H
#define LANGUAGE_STANDARDLIBRARYNAMES_H

#include <string_view>

// Sorted names, for binary search.
struct NameTable {
  const std::string_view* first;
  const std::string_view* last;
};

// The names, not reserved for the implementation, that are macros after the
// common C and C++ standard headers are included (errno, stdout, EOF...), and
// those that these headers declare as types at global scope (size_t, FILE...).
NameTable standardLibraryMacros();
NameTable standardLibraryGlobalTypes();

#endif
