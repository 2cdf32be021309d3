#include "mcgen/InPlaceRewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "language/PosixFiles.h"
#include "mcgen/FaultPoints.h"

const char* const CHANGED_WHILE_FORMATTING = "changed while formatting";

namespace {

constexpr mode_t ANY_WRITE = S_IWUSR | S_IWGRP | S_IWOTH;

// A lease that another process holds open keeps it from being had: so many
// tries, this far apart (a writer that opens the file for each line it
// appends lets go of it in a moment).
constexpr int LEASE_TRIES = 20;
constexpr long LEASE_TRY_NANOSECONDS = 10'000'000;

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool writeAllAt(int fd, const std::string& text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const ssize_t put =
        ::pwrite(fd, text.data() + offset, text.size() - offset, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    offset += static_cast<std::size_t>(put);
  }
  return true;
}

// While held, another process that opens the file, or truncates it, waits
// until it is let go (or the system's lease-break-time passes). The system
// tells the holder with SIGIO, whose default is to end the process; the
// lease is let go soon enough without heeding it.
class WriteLease {
 public:
  explicit WriteLease(int fd) : fd(fd) {
#ifdef F_SETLEASE
    ::signal(SIGIO, SIG_IGN);
    for (int tries = 0; tries < LEASE_TRIES; ++tries) {
      if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
        held = true;
        return;
      }
      // Anything but another open of the file (not the user's file, a file
      // system without leases): the file is rewritten without one.
      if (errno != EAGAIN) return;
      const timespec pause{0, LEASE_TRY_NANOSECONDS};
      ::nanosleep(&pause, nullptr);
    }
#endif
  }
  ~WriteLease() {
#ifdef F_SETLEASE
    if (held) ::fcntl(fd, F_SETLEASE, F_UNLCK);
#endif
  }
  WriteLease(const WriteLease&) = delete;
  WriteLease& operator=(const WriteLease&) = delete;

 private:
  int fd;
  bool held = false;
};

// The folder of the copy of the new text: the file's own where it may be
// written, else the folder of temporary files; a folder that its mode makes
// read-only is not written, even by root.
std::string copyPathTemplate(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = target.substr(slash + 1);
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & ANY_WRITE) != 0 &&
      ::access(dir.c_str(), W_OK) == 0) {
    return (dir == "/" ? "" : dir) + "/." + name + ".mcgen-formatted-XXXXXX";
  }
  const char* const temporaries = std::getenv("TMPDIR");
  return std::string(temporaries && *temporaries ? temporaries : "/tmp") + "/mcgen-formatted-" +
         name + "-XXXXXX";
}

// The new text in a file of its own, on the disk; its path in `path`.
bool durableCopy(const std::string& target, const std::string& text, std::string& path,
                 std::string& reason) {
  std::string name = copyPathTemplate(target);
  FileDescriptor copy(::mkostemp(&name[0], O_CLOEXEC));
  if (!copy.isOpen()) {
    reason = "cannot make a copy of its new text at " + name + ": " + reasonOf(errno);
    return false;
  }
  if (!writeAll(copy.get(), text) || ::fsync(copy.get()) != 0 || !copy.close()) {
    reason = "cannot make a copy of its new text at " + name + ": " + reasonOf(errno);
    ::unlink(name.c_str());
    return false;
  }
  // The copy's name on the disk too.
  const std::size_t slash = name.rfind('/');
  const FileDescriptor folder(
      ::open(slash == 0 ? "/" : name.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.isOpen()) ::fsync(folder.get());
  path = std::move(name);
  return true;
}

// Room for `size` bytes of the file, where the file system reserves it; false
// with errno set when the disk is full.
bool roomFor(int fd, std::size_t size) {
#ifdef FALLOC_FL_KEEP_SIZE
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 ||
         (errno != ENOSPC && errno != EDQUOT);
#else
  (void)fd, (void)size;
  return true;
#endif
}

// The new text in place of the old, the file cut to its length after.
bool overwrite(int fd, const std::string& text) {
  if (!writeAllAt(fd, text)) return false;
  faultPoint("rewritten");
  return ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
}

// Whether the open file still holds exactly `read`.
bool stillHolds(int fd, const std::string& read) {
  std::string now, reason;
  FileIdentity identity;
  return ::lseek(fd, 0, SEEK_SET) == 0 &&
         readOpenModelFile(fd, ModelFileKind::Regular, now, identity, reason) && now == read;
}

}  // namespace

bool rewriteInPlace(const std::string& path, const std::string& read, const FileIdentity& identity,
                    const std::string& formatted, std::string& reason) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  struct stat status {};
  if (!resolved || ::stat(resolved.get(), &status) != 0) {
    reason = reasonOf(errno);
    return false;
  }
  const std::string target = resolved.get();
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  if ((status.st_mode & ANY_WRITE) == 0) {
    reason = "the file is read-only (mode " + modeText(status.st_mode) + ")";
    return false;
  }
  const FileDescriptor file(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.isOpen()) {
    reason = reasonOf(errno);
    return false;
  }
  if (::fstat(file.get(), &status) != 0 || identityOf(status) != identity) {
    reason = CHANGED_WHILE_FORMATTING;
    return false;
  }
  faultPoint("rewrite");
  const WriteLease lease(file.get());
  if (!stillHolds(file.get(), read)) {
    reason = CHANGED_WHILE_FORMATTING;
    return false;
  }
  std::string copy;
  if (!durableCopy(target, formatted, copy, reason)) return false;
  // Room for the new text first, so that a full disk leaves the file as it
  // was rather than half rewritten.
  if (formatted.size() > read.size() && !roomFor(file.get(), formatted.size())) {
    reason = reasonOf(errno);
    ::unlink(copy.c_str());
    return false;
  }
  faultPoint("rewriting");
  if (!overwrite(file.get(), formatted)) {
    reason = reasonOf(errno) + "; its new text is in " + copy;
    return false;
  }
  ::unlink(copy.c_str());
  return true;
}
