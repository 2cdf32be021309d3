#ifndef LANGUAGE_SOURCES_SOURCELOCATION_H
#define LANGUAGE_SOURCES_SOURCELOCATION_H

#include <cstddef>
#include <cstdint>

// A place in a model file: the file's index in the order the files were
// given, and line and column counted from 1 (columns in bytes). Twelve
// bytes: every name of a model carries one.
struct SourceLocation {
  std::uint32_t file = 0;
  int line = 0;
  int column = 0;
};

inline bool operator==(const SourceLocation& a, const SourceLocation& b) {
  return a.file == b.file && a.line == b.line && a.column == b.column;
}

struct SourceLocationHash {
  std::size_t operator()(const SourceLocation& at) const {
    return (static_cast<std::size_t>(at.file) * 0x9E3779B9u) ^
           (static_cast<std::size_t>(static_cast<unsigned>(at.line)) << 20) ^
           static_cast<std::size_t>(static_cast<unsigned>(at.column));
  }
};

inline bool operator<(const SourceLocation& a, const SourceLocation& b) {
  if (a.file != b.file) return a.file < b.file;
  if (a.line != b.line) return a.line < b.line;
  return a.column < b.column;
}

// What a diagnostic points at: a place and the number of bytes from it that
// it is about, on the place's line (0: the place alone). Names and tokens know
// their lengths, so locations need not carry one.
struct SourceRange {
  SourceRange() = default;
  SourceRange(const SourceLocation& start, std::uint32_t length = 0)  // NOLINT: implicit
      : start(start), length(length) {}
  SourceLocation start;
  std::uint32_t length = 0;
};

#endif
