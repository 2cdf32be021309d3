#ifndef LANGUAGE_SOURCELOCATION_H
#define LANGUAGE_SOURCELOCATION_H

#include <cstdint>

// A place in a model file: the file's index in the order the files were
// given, and line and column counted from 1 (columns in bytes). Twelve
// bytes: every name of a model carries one.
struct SourceLocation {
  std::uint32_t file = 0;
  int line = 0;
  int column = 0;
};

inline bool operator<(const SourceLocation& a, const SourceLocation& b) {
  if (a.file != b.file) return a.file < b.file;
  if (a.line != b.line) return a.line < b.line;
  return a.column < b.column;
}

#endif
