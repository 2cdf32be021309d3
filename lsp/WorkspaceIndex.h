#ifndef LSP_WORKSPACEINDEX_H
#define LSP_WORKSPACEINDEX_H

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "language/DiskSources.h"
#include "language/ModelOptions.h"
#include "lsp/IndexSources.h"
#include "lsp/IndexTables.h"
#include "lsp/ModelFlags.h"
#include "lsp/ModelIndex.h"
#include "lsp/Protocol.h"

// The index of the workspace's model files: each file under the workspace's
// folders (hidden folders left out) is checked as the root of a model of its
// own, as "mcgen FILE" checks it, off the thread that answers, on as many
// threads as the process may use processors; and what each check found is
// kept: the names of every file it read, where it found them, the
// diagnostics of its own file, and what it read, by content, so that the
// same check is not made again while what it would read is unchanged.
//
// The index reads the open documents' texts before the disk, as their own
// checks do: a change of one checks again the files that read it. It holds
// no texts and no syntax trees, only what the records above need, and is
// safe to read from the answering thread while its threads add to it.
class WorkspaceIndex {
 public:
  struct Settings {
    std::vector<std::string> folders;  // lexically normal
    ModelOptions flags;                // the server's own
    // The folder of the build's commands named outright; empty: none. And
    // the commands files as read, shared with the open documents' checks.
    std::string commandsDir;
    std::shared_ptr<CommandsFiles> commandsFiles;
    unsigned threads = 1;
    // The model files indexed at most: where a workspace has more, the rest
    // are left out, and the index says so.
    std::size_t mostFiles = 0;
    // Called from the index's threads when there is news for the answering
    // thread (takeNews).
    std::function<void()> changed;
    // Whether the index is kept on disk between sessions (lsp/IndexStore.h),
    // and the server's version, which the stored index must be of.
    bool stored = false;
    std::string version;
  };

  explicit WorkspaceIndex(Settings settings);
  // Stops its threads (a check that runs ends first), and keeps on disk
  // what changed since it was last kept.
  ~WorkspaceIndex();
  WorkspaceIndex(const WorkspaceIndex&) = delete;
  WorkspaceIndex& operator=(const WorkspaceIndex&) = delete;

  // Starts the threads and the first look at the workspace's folders.
  void start();
  // The open documents' texts are now `texts`; those at `paths` changed
  // (opened, edited or closed): the files that read them are checked again.
  void openTextsChanged(std::shared_ptr<const OpenTexts> texts, const std::vector<std::string>& paths);
  // Files on disk may have changed: every file is looked at again, and
  // checked again when what its check read changed.
  void filesChanged();

  struct Status {
    bool started = false;
    // Every model file of the folders found, and each checked (or its record
    // found unchanged) since, as far as the limit allows.
    bool complete = false;
    bool limited = false;  // more files than mostFiles
    std::size_t found = 0;    // model files found so far
    std::size_t indexed = 0;  // of those, the ones whose records are up to date
    std::size_t checked = 0;  // checked since the index started
    std::size_t reused = 0;   // found up to date, without a check
  };
  Status status() const;
  // Waits until the index is complete, for `most` at the longest, unless it
  // has not started; whether it is complete.
  bool waitUntilComplete(std::chrono::milliseconds most) const;

  // What the answering thread is to know since the last call.
  struct News {
    bool diagnosticsChanged = false;
    bool completed = false;  // the index became complete
    bool limitReached = false;
    std::vector<std::string> flagsProblems;  // each once
    std::vector<std::string> storeProblems;  // of keeping the index on disk, each once
  };
  News takeNews();

  // ---- Reading it: each call sees the index as it is then.

  // A name in a file of the index.
  struct Found {
    std::string path;
    FileIdentity identity;
    IndexedOccurrence occurrence;
  };
  // The occurrences of the thing `kind` `key` in the files of every check
  // that read a file of identity `declaredIn` (or, for none, in every
  // file); the files for which `skip` is true left out. The paths of the
  // roots of those checks into `roots`, when not null.
  std::vector<Found> occurrencesOf(SymbolKind kind, const std::string& key,
                                   const FileIdentity* declaredIn,
                                   const std::function<bool(const std::string&)>& skip,
                                   std::vector<std::string>* roots = nullptr) const;
  // The imports that reached the file `target`.
  std::vector<Found> importsOf(const FileIdentity& target,
                               const std::function<bool(const std::string&)>& skip) const;
  // The declarations whose name (a service's without its component) holds
  // `lowerCaseQuery`, case aside.
  std::vector<Found> declarationsMatching(const std::string& lowerCaseQuery,
                                          const std::function<bool(const std::string&)>& skip) const;
  const std::string& key(std::uint32_t id) const;
  // Whether the index read the file at `path` (lexically normal), and which
  // file it was.
  bool knows(const std::string& path, FileIdentity* identity = nullptr) const;

  // What a root's check is, for one that checks it again.
  struct RootOfCheck {
    std::string path;
    ModelOptions flags;
    std::vector<std::string> errors;  // the messages of its errors
  };
  RootOfCheck rootOfCheck(const std::string& path);
  // The roots whose own file could not be read, with why.
  std::vector<std::pair<std::string, std::string>> unreadableRoots() const;

  // The diagnostics of the roots' own files that have any, as the client
  // is told them.
  struct RootDiagnostics {
    std::string path;
    FileIdentity identity;
    std::vector<PublishedDiagnostic> diagnostics;
  };
  std::vector<RootDiagnostics> diagnostics(PositionEncoding encoding) const;

 private:
  // What one check found, before it is merged.
  struct Checked;

  void serve();
  void load();
  void save();
  void walk();
  void index(const std::string& root);
  // Whether the record of `root` still holds for what its check would read
  // now; false for none.
  bool upToDate(const std::string& root, const OpenTexts& open, DiskFiles& disk, std::uint64_t flags);
  void merge(const std::string& root, Checked& checked);
  // The root's flags as this pass of the index finds them.
  std::shared_ptr<const ProjectFlags::Found> flagsOf(const std::string& root);
  void enqueue(const std::string& root);
  // A root done with, after the queue's lock was taken again.
  void finishedOne();
  void tell(const std::function<void(News&)>& what);


  const Settings settings;

  // The index itself.
  mutable std::shared_mutex data;
  IndexTables tables;

  // The work: the walk of the folders, and the roots to index.
  mutable std::mutex work;
  std::condition_variable workChanged;
  mutable std::condition_variable becameComplete;
  std::vector<std::thread> threads;
  bool stopping = false;
  bool started = false;
  bool walkWanted = false;
  bool walking = false;
  std::deque<std::string> queue;
  std::unordered_set<std::string> queued;
  unsigned busy = 0;
  bool complete = false;
  bool limited = false;
  std::size_t found = 0;
  std::size_t checkedCount = 0;
  std::size_t reusedCount = 0;
  // The roots counted since the last walk began, each once, and whether it
  // was checked: a root can be indexed twice (found by the walk, then read
  // by an open document that changed), also after the index was complete
  // and before the answering thread told the counts.
  std::unordered_map<std::string, bool> countedThisPass;
  // The index kept on disk: read before any root is indexed, written when
  // the index is complete and changed since.
  bool loaded = false;
  bool loading = false;
  bool saveWanted = false;
  bool changedSinceSave = false;
  std::vector<std::string> storeFiles;  // by folder; empty for none
  std::shared_ptr<const OpenTexts> open;
  std::shared_ptr<DiskFiles> disk;
  // The project's flags of this pass: each pass looks at the project's
  // files again.
  std::mutex flagsLock;
  std::shared_ptr<ProjectFlags> passFlags;
  DiskSources flagsDisk;
  News news;
  std::unordered_set<std::string> toldProblems;
};

#endif
