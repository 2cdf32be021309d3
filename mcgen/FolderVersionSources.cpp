#include "mcgen/FolderVersionSources.h"

#include <filesystem>

std::string FolderVersionSources::inFolder(const std::string& path) const {
  const std::filesystem::path given(path);
  if (given.is_absolute()) return path;
  return (std::filesystem::path(folder) / given).lexically_normal().string();
}
