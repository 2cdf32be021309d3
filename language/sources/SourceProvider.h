#ifndef LANGUAGE_SOURCES_SOURCEPROVIDER_H
#define LANGUAGE_SOURCES_SOURCEPROVIDER_H

#include <string>

#include "language/sources/ModelFile.h"

// Where a workspace reads model files from: the disk, or texts held in
// memory (an editor's open buffers) before the disk. A file is told apart
// by its identity, whatever path reaches it.
class SourceProvider {
 public:
  virtual ~SourceProvider() = default;

  // The identity of a file at `path` that an import may reach, if there is
  // one there (on disk: a regular file).
  virtual bool importableAt(const std::string& path, FileIdentity& identity) = 0;
  // The whole text of the file at `path`, and which file it was; on failure
  // false with the reason, in the system's words where the system gave one.
  virtual bool read(const std::string& path, ModelFileKind kind, std::string& text,
                    FileIdentity& identity, std::string& reason) = 0;
  // For a path where importableAt found nothing: why, in the system's words,
  // when it is more than that nothing is there (a loop of symbolic links, a
  // name too long, a folder that may not be searched); empty otherwise.
  virtual std::string obstacleAt(const std::string&) { return {}; }
  // Whether PATH/.. is the folder that holds PATH, so that the two may be
  // taken out of a path: PATH is a folder and no symbolic link. By default
  // no path is so taken for another.
  virtual bool isPlainFolder(const std::string&) { return false; }
  // The name under which diagnostics show the file read at `path`: the path
  // itself, unless the files are of another version than those on disk
  // ("origin/main:app.mc").
  virtual std::string displayName(const std::string& path) { return path; }
};

#endif
