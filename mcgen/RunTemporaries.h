#ifndef MCGEN_RUNTEMPORARIES_H
#define MCGEN_RUNTEMPORARIES_H

#include <mutex>
#include <string>
#include <vector>

#include "language/system/PosixFiles.h"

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
//
// The lock file is also the run's journal: before a header takes its name,
// the run appends the header's line of the output record to it, so that a
// run killed before its record is written leaves behind what it put in the
// folder. The run that finds the journal of a run that is over merges it
// into the record before it removes it.
class RunTemporaries {
 public:
  // `dir` empty: the current folder.
  explicit RunTemporaries(std::string dir);
  ~RunTemporaries();  // removes the lock file, once every temporary is gone,
                      // unless the journal is to be kept
  RunTemporaries(const RunTemporaries&) = delete;
  RunTemporaries& operator=(const RunTemporaries&) = delete;

  // Whether a file of a folder is a temporary or lock file of some run.
  static bool isRunFile(const std::string& fileName);

  // A path for a new temporary, not used before by this run. The first call
  // takes the run's lock; when that fails, returns false with errno set.
  // Not for several threads at once.
  bool nextPath(std::string& path);

  // Appends `line` to the run's journal in one write, taking the run's lock
  // first if need be; false with errno set when it cannot. Any thread.
  bool journal(const std::string& line);
  // The journal stays in the folder when the run ends, for a later run to
  // merge (the record could not be written).
  void keepJournal() { journalKept = true; }

  // The journals of other runs among `fileNames` (run files found in the
  // folder): of runs that are over, and of runs still going.
  struct Journal {
    std::string run;
    bool over = false;
    std::string text;  // as far as it could be read
  };
  std::vector<Journal> journalsOf(const std::vector<std::string>& fileNames) const;

  // Removes those of `fileNames` (run files found in the folder) that belong
  // to runs that are over, but for `spared` runs (whose journals were read
  // while they were going, and may be over now), and but for journals that
  // name headers unless `journalsMerged` (into the record). What cannot be
  // removed is left for a later run.
  void removeLeftovers(const std::vector<std::string>& fileNames,
                       const std::vector<std::string>& spared, bool journalsMerged) const;

  static const char* const JOURNAL_VERSION_LINE;

 private:
  bool startRun();

  std::string dir;
  std::string run;  // empty until the lock is held
  std::string lockPath;
  FileDescriptor lock{-1};
  unsigned created = 0;
  bool journalKept = false;
  std::mutex starting;  // for startRun and the journal's writes
};

#endif
