/*
 * Finds where a path lies relative to a folder, comparing text first and asking the file system
 * about links only when that fails. currentFolderPath() supplies the absolute base that
 * pathInside() joins relative paths to; an empty base makes it answer false.
 */
#include "mcgen/PathsInside.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool relativeInside(const fs::path& whole, const fs::path& folder, std::string& inside) {
  const fs::path relative = whole.lexically_relative(folder);
  // The first component is compared whole, so "..data/x" counts as inside and "../x" does not.
  if (relative.empty() || *relative.begin() == "..") return false;
  inside = relative.string();
  return true;
}

}  // namespace

std::string currentFolderPath() {
  std::string folder(PATH_MAX, '\0');
  if (!::getcwd(folder.data(), folder.size())) return "";
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

bool pathInside(const std::string& folder, const std::string& currentFolder,
                const std::string& path, std::string& inside) {
  if (currentFolder.empty()) return false;
  const fs::path whole = (fs::path(currentFolder) / path).lexically_normal();
  if (relativeInside(whole, folder, inside)) return true;
  // The last name stays as it is: a symbolic link to a file inside is that
  // file's place, whatever it leads to.
  std::error_code error;
  // weakly_canonical() resolves links in the part that exists, so folders not yet created still
  // get an answer.
  const fs::path resolved = fs::weakly_canonical(whole.parent_path(), error);
  if (error) return false;
  return relativeInside((resolved / whole.filename()).lexically_normal(), folder, inside);
}
