#ifndef MCGEN_GITREVISIONSOURCES_H
#define MCGEN_GITREVISIONSOURCES_H

#include <map>
#include <memory>
#include <string>

#include "language/DiskSources.h"
#include "language/MemorySources.h"
#include "mcgen/EarlierVersion.h"
#include "mcgen/GitProcess.h"

// The model files of a git revision, read from the repository's object store
// through git itself (`git cat-file`), so that no working tree, checkout or
// clone is made and the one there stays untouched. A path is one of the
// workspace's, relative to the current folder or absolute: a path inside
// the repository's working tree (as written, or through symbolic links to
// it from outside) is read at the same place in the revision (symbolic
// links inside the tree followed), and only there; one outside it (an
// import folder of a system library) from the disk, as it is. What is read
// is held in memory sources, under its path inside, so that two paths to
// one file read it once.
class GitRevisionSources final : public EarlierVersion {
 public:
  // Finds the repository that holds `anyPath` (a model file) and resolves
  // `revision` in it to a commit; on failure says why, with the way to
  // fetch a revision that a shallow clone lacks.
  static std::unique_ptr<GitRevisionSources> open(const std::string& revision,
                                                  const std::string& anyPath,
                                                  std::string& error);

  bool importableAt(const std::string& path, FileIdentity& identity) override;
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override;
  std::string obstacleAt(const std::string& path) override;
  bool isPlainFolder(const std::string& path) override;
  // "REVISION:PATH", PATH from the top of the repository, as `git show`
  // takes it; a file of the disk by its path.
  std::string displayName(const std::string& path) override;
  std::string unplaced(const std::string& path) override;

  const std::string& commit() const { return commitId; }

 private:
  GitRevisionSources(std::string revision, std::string top, std::string commit);
  // The path inside the repository, from its top; false for one outside.
  bool inRepository(const std::string& path, std::string& inside) const;
  // Reads the file at `inside` once; false when the revision has none there.
  bool fetched(const std::string& inside);

  const std::string revision;  // as the user wrote it
  const std::string top;       // the repository's working tree, absolute
  const std::string commitId;
  std::string currentFolder;
  GitObjects blobs;    // contents, symbolic links followed
  GitObjects entries;  // kinds, links not followed
  MemorySources memory;
  DiskSources disk;
  std::map<std::string, bool> found;  // by path inside: whether the revision has a file there
  std::string failure;                // why git could not be asked, once it could not
};

#endif
