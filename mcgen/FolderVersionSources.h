#ifndef MCGEN_FOLDERVERSIONSOURCES_H
#define MCGEN_FOLDERVERSIONSOURCES_H

#include <string>

#include "language/DiskSources.h"
#include "language/SourceProvider.h"

// The model files of an earlier version kept in a folder, at the same paths
// relative to it as the current ones have relative to the current folder:
// `old/app.mc` for `app.mc`, `old/lib/units.mc` for `lib/units.mc`. An
// absolute path (an import folder of a system library) is read as it is.
// Diagnostics name each file by its path in the folder.
class FolderVersionSources final : public SourceProvider {
 public:
  explicit FolderVersionSources(std::string folder) : folder(std::move(folder)) {}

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

 private:
  std::string inFolder(const std::string& path) const;

  const std::string folder;
  DiskSources disk;
};

#endif
