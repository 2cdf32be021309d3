/*
 * Keeps the workspace's folders in two parallel forms, as written and with links followed, and
 * tells whether a path lies in one of them. contains() compares real paths, which realPathOf()
 * finds once and then remembers; folderHolding() compares paths as written and never asks the
 * disk. Both rest on isBelow().
 */
#include "lsp/WorkspaceFolders.h"

#include <filesystem>

void WorkspaceFolders::set(std::vector<std::string> given) {
  // The remembered paths go first, so that the new folders' real paths are found afresh.
  folders.clear();
  realFolders.clear();
  realPaths.clear();
  for (const std::string& folder : given) {
    folders.push_back(std::filesystem::path(folder).lexically_normal().string());
    realFolders.push_back(realPathOf(folders.back()));
  }
}

std::string WorkspaceFolders::realPathOf(const std::string& path) const {
  const auto known = realPaths.find(path);
  if (known != realPaths.end()) return known->second;
  std::string real = std::filesystem::path(path).lexically_normal().string();
  if (followLinks) {
    // The real path of what exists of it, and the rest as written.
    std::error_code error;
    // On an error the path as written, made normal, stands in for the real one.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (!error) real = canonical.lexically_normal().string();
  }
  return realPaths.emplace(path, real).first->second;
}

bool WorkspaceFolders::isBelow(const std::string& path, const std::string& folder) {
  if (path.compare(0, folder.size(), folder) != 0) return false;
  // A bare prefix is not enough: "/a/b" holds "/a/b/c" but not "/a/bc". The root folder "/" ends
  // in its own slash, so the next character need not be one.
  return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

bool WorkspaceFolders::contains(const std::string& path) const {
  const std::string real = realPathOf(path);
  for (const std::string& folder : realFolders) {
    if (isBelow(real, folder)) return true;
  }
  return false;
}

std::optional<std::string> WorkspaceFolders::folderHolding(const std::string& path) const {
  std::optional<std::string> deepest;
  for (const std::string& folder : folders) {
    // Folders that hold the same path are all prefixes of it, so the longest is the deepest.
    if (isBelow(path, folder) && (!deepest || folder.size() > deepest->size())) deepest = folder;
  }
  return deepest;
}
