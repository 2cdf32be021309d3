/*
 * Answers questions about model files from the file system: each override hands its arguments
 * unchanged to one free function and returns that function's result. The class adds no state, and
 * displayName stays the inherited one, which gives the path itself.
 */
#ifndef LANGUAGE_SOURCES_DISKSOURCES_H
#define LANGUAGE_SOURCES_DISKSOURCES_H

#include <string>

#include "language/sources/ModelFile.h"
#include "language/sources/SourceProvider.h"

// The files on disk, as mcgen reads them.
class DiskSources final : public SourceProvider {
 public:
  bool importableAt(const std::string& path, FileIdentity& identity) override {
    return regularFileAt(path, identity);
  }
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override {
    return readModelFile(path, kind, text, identity, reason);
  }
  std::string obstacleAt(const std::string& path) override { return obstacleToFileAt(path); }
  bool isPlainFolder(const std::string& path) override { return plainFolderAt(path); }
};

#endif
