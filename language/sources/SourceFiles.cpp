/*
 * Stores a run's files in arrival order, the first at index 0.
 */
#include "language/sources/SourceFiles.h"

#include <utility>

std::size_t SourceFiles::add(std::string name, std::string text, bool imported) {
  files.push_back({std::move(name), std::move(text), imported});
  return files.size() - 1;
}
