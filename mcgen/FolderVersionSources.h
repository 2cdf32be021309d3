#ifndef MCGEN_FOLDERVERSIONSOURCES_H
#define MCGEN_FOLDERVERSIONSOURCES_H

#include <string>

#include "language/DiskSources.h"
#include "mcgen/EarlierVersion.h"

// The model files of an earlier version kept in a folder, at the same paths
// relative to it as the current ones have relative to the current folder:
// `old/app.mc` for `app.mc`, `old/lib/units.mc` for `lib/units.mc`, and for
// `$PWD/app.mc` too (a path is placed as written, or through the symbolic
// links of its folders). A path outside the current folder (an import
// folder of a system library) is read as it is. Diagnostics name each file
// by its path in the folder.
class FolderVersionSources final : public EarlierVersion {
 public:
  explicit FolderVersionSources(std::string folder);

  bool importableAt(const std::string& path, FileIdentity& identity) override {
    return disk.importableAt(inFolder(path), identity);
  }
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override {
    return disk.read(inFolder(path), kind, text, identity, reason);
  }
  std::string obstacleAt(const std::string& path) override {
    return disk.obstacleAt(inFolder(path));
  }
  bool isPlainFolder(const std::string& path) override {
    return disk.isPlainFolder(inFolder(path));
  }
  std::string displayName(const std::string& path) override { return inFolder(path); }
  std::string unplaced(const std::string& path) override;

 private:
  // The path in the folder; `path` itself for one outside the current folder.
  std::string inFolder(const std::string& path) const;

  const std::string folder;
  const std::string currentFolder;
  DiskSources disk;
};

#endif
