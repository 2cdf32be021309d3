/*
 * Maps a path inside the current folder to the same relative path in another folder, and explains
 * why a path outside has no counterpart there.
 */
#include "mcgen/FolderVersionSources.h"

#include <filesystem>

#include "mcgen/PathsInside.h"

FolderVersionSources::FolderVersionSources(std::string folder)
    : folder(std::move(folder)), currentFolder(currentFolderPath()) {}

std::string FolderVersionSources::inFolder(const std::string& path) const {
  std::string inside;
  if (!pathInside(currentFolder, currentFolder, path, inside)) return path;
  // With folder `old`, the path `lib/../app.mc` ends as `old/app.mc`.
  return (std::filesystem::path(folder) / inside).lexically_normal().string();
}

std::string FolderVersionSources::unplaced(const std::string& path) {
  std::string inside;
  if (pathInside(currentFolder, currentFolder, path, inside)) return "";
  return "is outside the current folder, so " + folder + " holds no version of it at the same path";
}
