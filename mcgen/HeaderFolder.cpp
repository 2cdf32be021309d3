#include "mcgen/HeaderFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "language/system/PosixFiles.h"
#include "mcgen/FaultPoints.h"
#include "mcgen/OutputRecord.h"

namespace {

// Blocks of a file are compared with the text in turn, so that a large
// header costs no second copy in memory.
constexpr std::size_t COMPARED_BLOCK = 16 * 1024;

}  // namespace

FileDescriptor HeaderFolder::openExisting(const std::string& fileName) const {
  constexpr int READING = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  if (listedFolder.isOpen()) {
    return FileDescriptor(::openat(listedFolder.get(), fileName.c_str(), READING));
  }
  return FileDescriptor(::open(pathOf(fileName).c_str(), READING));
}

FileDescriptor HeaderFolder::openItself(const std::string& fileName) const {
  constexpr int READING = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  if (listedFolder.isOpen()) {
    return FileDescriptor(::openat(listedFolder.get(), fileName.c_str(), READING));
  }
  return FileDescriptor(::open(pathOf(fileName).c_str(), READING));
}

// Only files that the listing found regular are opened here.
// The block lives on the heap: the stack may be small (ulimit -s).
bool HeaderFolder::holdsExactly(const std::string& fileName, const std::string& text) const {
  const FileDescriptor file = openExisting(fileName);
  if (!file.isOpen()) return false;
  const std::size_t blockSize = std::min(COMPARED_BLOCK, text.size() + 1);
  const std::unique_ptr<char[]> block(new char[blockSize]);
  std::size_t compared = 0;
  bool same = true;
  while (same) {
    // Asking for one byte more than is left tells a longer file apart: a
    // regular file gives less than was asked for only at its end.
    const std::size_t wanted = std::min(blockSize, text.size() - compared + 1);
    const ssize_t got = ::read(file.get(), block.get(), wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto count = static_cast<std::size_t>(got);
    same = compared + count <= text.size() &&
           text.compare(compared, count, block.get(), count) == 0;
    compared += count;
    if (count < wanted) break;
  }
  return same && compared == text.size();
}

namespace {

// Whether an entry of a listed folder is a regular file, or a symbolic link
// to one.
bool isRegularFile(DIR* folder, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat status {};
  return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// Gives the unnamed file `file` the name `path`; false with errno set when
// it cannot (the name is taken, or the system lacks /proc).
bool linkUnnamed(const FileDescriptor& file, const std::string& path) {
  const std::string unnamed = "/proc/self/fd/" + std::to_string(file.get());
  return ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Renames the complete temporary over `path`; on `error` (writing it
// failed), or when renaming fails, removes it instead.
HeaderWrite renamedOver(const std::string& temporary, const std::string& path, int error,
                        std::string& reason) {
  if (error == 0) faultPoint("rename");
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    reason = reasonOf(error);
    return HeaderWrite::Failed;
  }
  return HeaderWrite::Written;
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

// The folder is listed with the system's calls rather than
// std::filesystem::directory_iterator, whose increment runs out of memory
// where the exception cannot get out, so that the process would abort. Here
// that is std::bad_alloc, whichever thread lists.
HeaderFolder::HeaderFolder(std::string dir) : dir(std::move(dir)), temporaries(this->dir) {
  const std::unique_ptr<DIR, FolderCloser> folder(
      ::opendir(this->dir.empty() ? "." : this->dir.c_str()));
  int error = folder ? 0 : errno;
  if (folder) listedFolder = FileDescriptor(::fcntl(::dirfd(folder.get()), F_DUPFD_CLOEXEC, 0));
  while (folder) {
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (!entry) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (RunTemporaries::isRunFile(name)) {
      leftovers.push_back(name);
    } else if (isRegularFile(folder.get(), *entry)) {
      existing.intern(name);
    }
  }
  if (error == ENOMEM) throw std::bad_alloc();
  // A folder that is not there yet holds nothing. Listing failed otherwise:
  // every header is looked for on its own.
  if (error != 0 && error != ENOENT) existing = Symbols(), listingFailed = true;
}

// As std::filesystem::path(dir) / fileName gives it for a plain file name
// (no separator, not absolute), which every name here is, at a tenth of the
// cost: it is made a few times for every header.
std::string headerPath(const std::string& dir, const std::string& fileName) {
  if (dir.empty()) return fileName;
  std::string path;
  path.reserve(dir.size() + 1 + fileName.size());
  path += dir;
  if (path.back() != '/') path += '/';
  return path += fileName;
}

// A header that is not there yet starts as an unnamed file in the folder
// and is linked under its name once complete. That puts it in place as
// atomically as a rename does, and unlike creating and renaming named files
// it goes faster from several threads; a killed run leaves nothing of it.
// False when the file system cannot do it or the name has been taken
// meanwhile: the caller then takes the way of a named file and a rename,
// which also tells the reason of any failure.
bool HeaderFolder::createWhole(const std::string& fileName, const std::string& text,
                               const ContentDigest* digest) {
  const std::string path = pathOf(fileName);
  FileDescriptor file = openUnnamed();
  if (!file.isOpen()) return false;
  std::string reason;
  const bool linked = writeAll(file.get(), text) &&
                      (!digest || journal(fileName, *digest, reason)) &&
                      linkUnnamed(file, path);
  // Closing drops the unnamed file if it was not linked.
  if (!file.close() && linked) {
    ::unlink(path.c_str());
    return false;
  }
  return linked;
}

// Before a header takes its name, so that a run killed at any point leaves
// a journal that names every header it put in place.
bool HeaderFolder::journal(const std::string& fileName, const ContentDigest& digest,
                           std::string& reason) {
  if (journalRuns.empty()) return true;
  if (!temporaries.journal(outputRecordLine(journalRuns, fileName, digest))) {
    reason = "cannot write the run's journal: " + reasonOf(errno);
    return false;
  }
  faultPoint("journaled");
  return true;
}

HeaderFolder::Lock::Lock(const HeaderFolder& folder)
    : locked(::open(folder.dir.empty() ? "." : folder.dir.c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!locked.isOpen()) return;
  while (::flock(locked.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
}

FileDescriptor HeaderFolder::openUnnamed() const {
#ifdef O_TMPFILE
  return FileDescriptor(
      ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
#else
  return FileDescriptor(-1);
#endif
}

HeaderWrite HeaderFolder::placeUnnamed(FileDescriptor file, const std::string& fileName,
                                       const ContentDigest& digest, std::string& reason) {
  const std::string path = pathOf(fileName);
  if (!journal(fileName, digest, reason)) return HeaderWrite::Failed;
  if (!mayHold(fileName) && linkUnnamed(file, path)) {
    if (file.close()) return HeaderWrite::Written;
    reason = reasonOf(errno);
    ::unlink(path.c_str());
    return HeaderWrite::Failed;
  }
  // In place of a file: linked under a temporary name first, and renamed
  // over it, as a replaced header is.
  const std::lock_guard<std::mutex> turn(folderChanges);
  std::string temporary;
  bool linked = false;
  for (int tries = 0; !linked && tries < 100; ++tries) {
    if (!temporaries.nextPath(temporary)) break;
    linked = linkUnnamed(file, temporary);
    if (!linked && errno != EEXIST) break;
  }
  if (!linked) {
    reason = reasonOf(errno);
    return HeaderWrite::Failed;
  }
  const int error = file.close() ? 0 : errno;
  return renamedOver(temporary, path, error, reason);
}

HeaderWrite HeaderFolder::write(const std::string& fileName, const std::string& text,
                                std::string& reason, const ContentDigest* digest) {
  const std::string path = pathOf(fileName);
  // Anything else of that name (a folder, a FIFO) is not opened: the
  // rename below replaces it or fails with the system's reason.
  const bool mayExist = mayHold(fileName);
  if (mayExist && holdsExactly(fileName, text)) return HeaderWrite::Unchanged;
  if (!mayExist && createWhole(fileName, text, digest)) return HeaderWrite::Written;
  if (digest && !journal(fileName, *digest, reason)) return HeaderWrite::Failed;

  // A temporary beside the target keeps the rename within one file system;
  // O_EXCL never takes over a file that someone else made.
  const std::lock_guard<std::mutex> turn(folderChanges);
  std::string temporary;
  FileDescriptor file(-1);
  for (int tries = 0; !file.isOpen() && tries < 100; ++tries) {
    if (!temporaries.nextPath(temporary)) break;
    file = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen() && errno != EEXIST) break;
  }
  if (!file.isOpen()) {
    reason = reasonOf(errno);
    return HeaderWrite::Failed;
  }
  int error = writeAll(file.get(), text) ? 0 : errno;
  if (!file.close() && error == 0) error = errno;
  return renamedOver(temporary, path, error, reason);
}
