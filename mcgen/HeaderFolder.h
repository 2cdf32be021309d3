#ifndef MCGEN_HEADERFOLDER_H
#define MCGEN_HEADERFOLDER_H

#include <mutex>
#include <string>
#include <vector>

#include "language/Symbols.h"

#include "language/ContentHash.h"
#include "language/PosixFiles.h"
#include "mcgen/RunTemporaries.h"

enum class HeaderWrite { Written, Unchanged, Failed };

// Where a header of that name goes in `dir` (empty: the current folder).
std::string headerPath(const std::string& dir, const std::string& fileName);

// The folder that headers are written into. A header is put in place so that
// no reader ever sees part of it, even if the run is killed: its text goes to
// a file of its own in the folder, which takes the header's name only once
// complete. A file that already holds exactly the text is left alone,
// modification time and all, so that builds do not recompile. Several threads
// may write headers of different names at once.
class HeaderFolder {
 public:
  // `dir` empty: the current folder. Lists the folder once, so that headers
  // that are not there yet cost no failed open; a folder that does not exist
  // yet counts as empty. Running out of memory throws std::bad_alloc.
  explicit HeaderFolder(std::string dir);

  std::string pathOf(const std::string& fileName) const { return headerPath(dir, fileName); }
  // False when the listing found no file of that name; a name in a folder
  // of the folder (a generator's file) may always be there.
  bool mayHold(const std::string& fileName) const {
    return listingFailed || existing.find(fileName) != Symbols::NONE ||
           fileName.find('/') != std::string::npos;
  }
  const std::string& path() const { return dir; }  // empty: the current folder
  // Opens the header of that name in the folder for reading (-1 with errno
  // set when it cannot). O_NONBLOCK keeps a FIFO put in its place from
  // stalling the run.
  FileDescriptor openExisting(const std::string& fileName) const;
  // Whether the file of that name in the folder holds exactly `text`.
  bool holdsExactly(const std::string& fileName, const std::string& text) const;
  // How many regular files the listing found; none when it failed.
  std::size_t filesListed() const { return existing.size(); }
  bool listingComplete() const { return !listingFailed; }
  // Whether the listing found files of runs: of one going on, or killed.
  bool holdsRunFiles() const { return !leftovers.empty(); }
  // Opens the file of that name in the folder for reading, unless it is a
  // symbolic link (-1 with errno set then, and when it cannot).
  FileDescriptor openItself(const std::string& fileName) const;
  // On failure, `reason` says why and the file is as it was. A header
  // (`digest` given) is journaled before it takes its name.
  HeaderWrite write(const std::string& fileName, const std::string& text, std::string& reason,
                    const ContentDigest* digest = nullptr);

  // For a header written as it is rendered: a file in the folder with no
  // name yet (not open when the file system cannot make one), and putting
  // it, complete, in place of the header.
  FileDescriptor openUnnamed() const;
  HeaderWrite placeUnnamed(FileDescriptor file, const std::string& fileName,
                           const ContentDigest& digest, std::string& reason);

  // The headers are journaled as those of the runs on `runs` (see
  // OutputRecord); until this is called they are not journaled.
  void journalAs(std::string runs) { journalRuns = std::move(runs); }
  // The journals that other runs left in the folder, as the listing found it.
  std::vector<RunTemporaries::Journal> otherJournals() const {
    return temporaries.journalsOf(leftovers);
  }
  void keepJournal() { temporaries.keepJournal(); }
  // Removes the temporaries that runs which are over (killed ones) left in
  // the folder, as the listing found them; their journals too once merged
  // into the record, but for those of `spared` runs.
  void removeLeftovers() const { temporaries.removeLeftovers(leftovers, {}, false); }
  void removeLeftoversOnceMerged(const std::vector<std::string>& spared) const {
    temporaries.removeLeftovers(leftovers, spared, true);
  }
  // The folder's lock, for the record's update: held while the object
  // lives. Without one to be had (a file system that has none) the update
  // goes ahead unguarded.
  class Lock {
   public:
    explicit Lock(const HeaderFolder& folder);

   private:
    FileDescriptor locked;
  };

 private:
  bool createWhole(const std::string& fileName, const std::string& text, const ContentDigest* digest);
  // False with `reason` set when the header cannot be journaled.
  bool journal(const std::string& fileName, const ContentDigest& digest, std::string& reason);

  std::string dir;
  // The folder as listed, for looking headers up in it without walking its
  // path again for each (in a folder of 10^5 files that was a fifth of an
  // unchanged run); not open when the folder was not there yet.
  FileDescriptor listedFolder{-1};
  // The regular files listed, in one pool of characters: a node for each of
  // 10^5 names took a while to make, and freeing them 4% of an unchanged run.
  Symbols existing;
  bool listingFailed = false;  // every header is then looked for on its own
  std::vector<std::string> leftovers;  // run files of any run
  // Creating and renaming named files in one folder goes slower from several
  // threads than from one, so replacing headers takes turns.
  std::mutex folderChanges;
  RunTemporaries temporaries;  // its temporaries guarded by folderChanges
  std::string journalRuns;
};

#endif
