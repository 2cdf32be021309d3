#ifndef LSP_INDEXTABLES_H
#define LSP_INDEXTABLES_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/sources/ContentHash.h"
#include "language/sources/ModelFile.h"
#include "lsp/IndexSources.h"
#include "lsp/ModelIndex.h"
#include "lsp/Protocol.h"

// A place in a file, in each of the ways a client may count characters.
struct IndexedPlace {
  std::uint32_t line = 0;
  std::array<std::uint32_t, 3> column = {0, 0, 0};  // by PositionEncoding
  TextPosition in(PositionEncoding encoding) const {
    return {line, column[static_cast<std::size_t>(encoding)]};
  }
};

// A name in a file, as ModelIndex finds it: its key one of the index's keys
// (an import's, the path of the file it reached, or empty).
struct IndexedOccurrence {
  SymbolKind kind;
  bool declaration;
  std::uint32_t key;
  IndexedPlace start;
  std::uint32_t length;  // in bytes, on one line: a name or an import

  TextRange rangeIn(PositionEncoding encoding) const {
    TextRange range{start.in(encoding), start.in(encoding)};
    range.end.character += length;
    return range;
  }
};

// What the index of the workspace holds (lsp/WorkspaceIndex.h), in tables
// that refer to each other by number: the paths that checks read, the keys
// of names, the contents of files with the names in them, and the records
// of the checks of the workspace's files, by the path of each.
// A path that checks read.
struct PathEntry {
  std::string path;
  FileIdentity identity;
  // What was read there last, when it was read from the disk: its stamp
  // then, and its digest.
  bool stamped = false;
  bool settled = false;  // changed long enough before it was read
  FileStamp stamp;
  ContentDigest digest;
};
// One content of a path, and the names in it.
struct FileVersion {
  std::uint32_t path;
  ContentDigest digest;
  std::vector<IndexedOccurrence> occurrences;
  std::uint32_t users = 0;  // roots whose checks read it
};
// A path that a check looked at, and what it found there.
struct LookedAt {
  std::uint32_t path;
  IndexSources::Looked what;
};
// What the check of one model file of the workspace found.
struct RootRecord {
  std::uint64_t flags = 0;  // digestOfFlags
  std::vector<LookedAt> looked;
  std::vector<std::uint32_t> files;  // versions of the check's files, its own first
  bool unreadable = false;           // its own file
  std::string unreadableReason;
  // Of its own file, in each encoding (the one of UTF-8 alone when they
  // are alike).
  std::vector<std::vector<PublishedDiagnostic>> published;
  std::vector<std::string> errors;
  std::string flagsProblem;
};

constexpr std::uint32_t NO_KEY = UINT32_MAX;

struct IndexTables {
  std::vector<PathEntry> paths;
  std::unordered_map<std::string, std::uint32_t> pathIds;
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::uint32_t> keyIds;
  std::unordered_map<std::uint32_t, FileVersion> versions;
  using VersionKey = std::tuple<std::uint32_t, std::uint64_t, std::uint64_t>;
  std::map<VersionKey, std::uint32_t> versionIds;
  std::uint32_t nextVersion = 0;
  std::unordered_map<std::uint32_t, RootRecord> roots;  // by path
  std::unordered_set<std::uint32_t> troubled;           // roots whose own file has diagnostics

  // Each path's place in the order of the paths, as last ranked: for as
  // long as no path was added since.
  std::vector<std::uint32_t> ranks;
  void rankPaths();
  bool ranked() const { return ranks.size() == paths.size(); }

  // The number of a path, or of a key, added when new.
  std::uint32_t pathId(const std::string& path);
  std::uint32_t keyId(const std::string& key);
  // The version of a path's content, added when new with `occurrences`
  // (taken); its users count one more.
  std::uint32_t useVersion(std::uint32_t path, const ContentDigest& digest,
                           std::vector<IndexedOccurrence>& occurrences);
  bool hasVersion(std::uint32_t path, const ContentDigest& digest) const {
    return versionIds.count({path, digest.size, digest.hash}) != 0;
  }
  // One user fewer; a version without users goes.
  void dropUser(std::uint32_t version);
  // Puts `record` in place of the root's record, if any.
  void setRoot(std::uint32_t path, RootRecord record);
};

#endif
