#ifndef LANGUAGE_SOURCELINES_H
#define LANGUAGE_SOURCELINES_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/SourceFiles.h"

// The lines of the files that diagnostics point into. A file's line starts
// are found once, when a diagnostic first points into it, so that printing
// many diagnostics of a large file does not read it again for each.
class SourceLines {
 public:
  explicit SourceLines(const SourceFiles& files) : files(files) {}

  // A line, counted from 1, without its line end ("\n" or "\r\n"); none when
  // the file has no such line.
  std::optional<std::string_view> line(std::uint32_t file, int number);

 private:
  const SourceFiles& files;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> starts;
};

#endif
