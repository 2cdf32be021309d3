#ifndef LSP_WORKSPACEFOLDERS_H
#define LSP_WORKSPACEFOLDERS_H

#include <map>
#include <optional>
#include <string>
#include <vector>

// The folders of the workspace, which bound what the server tells of and
// edits: a cloned repository's files must not steer it beyond the
// repository. A file is in them when its real path (every symbolic link
// followed) is in a folder's real path, so that a link inside to a file
// outside does not count; without the disk, paths are taken as written.
class WorkspaceFolders {
 public:
  explicit WorkspaceFolders(bool followLinks) : followLinks(followLinks) {}

  void set(std::vector<std::string> folders);
  const std::vector<std::string>& all() const { return folders; }
  bool empty() const { return folders.empty(); }

  bool contains(const std::string& path) const;
  // Whether `path` is `folder` or below it, as written.
  static bool isBelow(const std::string& path, const std::string& folder);
  // The deepest folder that holds `path` as written; none for a path in
  // none of them.
  std::optional<std::string> folderHolding(const std::string& path) const;
  // Symbolic links may have changed: real paths are found again.
  void forgetRealPaths() { realPaths.clear(); }

 private:
  std::string realPathOf(const std::string& path) const;

  const bool followLinks;
  std::vector<std::string> folders;      // as given, lexically normal
  std::vector<std::string> realFolders;  // their real paths
  mutable std::map<std::string, std::string> realPaths;  // found so far
};

#endif
