#ifndef MCGEN_RUNTEMPORARIES_H
#define MCGEN_RUNTEMPORARIES_H

#include <string>
#include <vector>

#include "language/PosixFiles.h"

// The named temporary files that one run of mcgen writes headers into before
// renaming them over the old headers, and the removal of those that earlier
// runs, killed before they could rename or remove them, left behind.
//
// Every name starts with ".mcgen-" and none ends in ".H", so no glob of the
// headers picks one up. A run that needs a temporary first creates its lock
// file ".mcgen-RUN.lock" (RUN: 16 hex digits, new for each run) and holds an
// flock() on it until it ends; its temporaries are ".mcgen-RUN.N.tmp". The
// system drops the lock when the process ends, however it ends, so a lock
// file that can be locked, or a temporary whose lock file is gone, belongs to
// a run that is over; unlike a process id, this cannot be mistaken for a
// later process that took the same number. A run removes its lock file only
// after its last temporary, and a run that removes leftovers removes the lock
// file last, holding the lock.
class RunTemporaries {
 public:
  // `dir` empty: the current folder.
  explicit RunTemporaries(std::string dir);
  ~RunTemporaries();  // removes the lock file, once every temporary is gone
  RunTemporaries(const RunTemporaries&) = delete;
  RunTemporaries& operator=(const RunTemporaries&) = delete;

  // Whether a file of a folder is a temporary or lock file of some run.
  static bool isRunFile(const std::string& fileName);

  // A path for a new temporary, not used before by this run. The first call
  // takes the run's lock; when that fails, returns false with errno set.
  // Not for several threads at once.
  bool nextPath(std::string& path);

  // Removes those of `fileNames` (run files found in the folder) that belong
  // to runs that are over. What cannot be removed is left for a later run.
  void removeLeftovers(const std::vector<std::string>& fileNames) const;

 private:
  bool startRun();

  std::string dir;
  std::string run;  // empty until the lock is held
  std::string lockPath;
  FileDescriptor lock{-1};
  unsigned created = 0;
};

#endif
