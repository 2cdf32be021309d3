#ifndef LSP_INDEXSOURCES_H
#define LSP_INDEXSOURCES_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/ContentHash.h"
#include "language/SourceProvider.h"

// What the system says of a file, that tells whether it may have changed
// since: a file whose stamp is the same is taken to hold what it held.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::int64_t changed = 0;   // of the inode, nanoseconds
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && modified == other.modified && changed == other.changed &&
           device == other.device && inode == other.inode;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the regular file at `path` (symbolic links followed); false
// when there is none.
bool stampOf(const std::string& path, FileStamp& stamp);

// Whether a file of `stamp` had stopped changing at `now` (nanoseconds of
// the system's clock): one changed so recently is read again at its next
// look, whatever its stamp, as a change within the same tick of the file
// system's clock leaves the stamp as it was. Times in whole seconds tell of
// a file system that keeps no finer ones.
bool settledAt(std::int64_t now, const FileStamp& stamp);
std::int64_t nowNanoseconds();

// The open documents' texts at one moment, by lexically normal path: what
// the index reads before the disk. Never changed once made.
struct OpenTexts {
  struct Text {
    std::shared_ptr<const std::string> text;
    ContentDigest digest;
    // Which file it is, when known already; else the disk's file at its
    // path, if any.
    bool identified = false;
    FileIdentity identity;
  };
  std::map<std::string, Text> texts;
  const Text* find(const std::string& normalPath) const;
};

// The files on disk as one pass of the index reads them, each looked at and
// read once however many checks read it (a library that every model
// imports); safe to use from several threads. A file changed while the pass
// runs is seen as it was first read, until the next pass.
class DiskFiles {
 public:
  struct File {
    bool importable = false;  // a regular file
    FileIdentity identity;
    FileStamp stamp;
    bool read = false;  // `text` or `reason` known
    bool readable = false;
    std::string text;
    std::string reason;
    ContentDigest digest;
  };

  // The file at `path` as looked at (not read).
  std::shared_ptr<const File> lookAt(const std::string& normalPath);
  // The same, read.
  std::shared_ptr<const File> readAt(const std::string& normalPath);

 private:
  // In shards by path, so that the threads of a pass seldom wait for each
  // other.
  struct Shard {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<File>> files;
  };
  Shard& shardOf(const std::string& path) { return shards[std::hash<std::string>()(path) % SHARDS]; }
  static constexpr std::size_t SHARDS = 64;
  Shard shards[SHARDS];
};

// The sources of one check of the index: the open documents' texts, then the
// disk, as the server's checks of open documents read them; and what the
// check looked for, so that its record can tell later whether the same
// check would read the same.
class IndexSources final : public SourceProvider {
 public:
  // A path that the check looked at: the content it found there (none for
  // a path where it found no file), and the file's identity.
  struct Looked {
    bool found = false;
    bool read = false;  // and read: `digest` is its content's
    bool failed = false;  // found and not read: the same check may read it later
    ContentDigest digest;
    FileIdentity identity;
  };

  IndexSources(std::shared_ptr<const OpenTexts> open, DiskFiles& disk)
      : open(std::move(open)), disk(disk) {}

  bool importableAt(const std::string& path, FileIdentity& identity) override;
  bool read(const std::string& path, ModelFileKind kind, std::string& text, FileIdentity& identity,
            std::string& reason) override;
  std::string obstacleAt(const std::string& path) override;
  bool isPlainFolder(const std::string& path) override;

  // By lexically normal path.
  const std::map<std::string, Looked>& looked() const { return seen; }

 private:
  FileIdentity identityOf(const std::string& path, const OpenTexts::Text& text);

  std::shared_ptr<const OpenTexts> open;
  DiskFiles& disk;
  std::map<std::string, Looked> seen;
};

// The identity that the server gives an open document that no file on disk
// is: the same in every check that reads it by its path.
FileIdentity identityInMemory(const std::string& normalPath);

#endif
