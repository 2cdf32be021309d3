#include "language/ModelFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "language/PosixFiles.h"

namespace {

// What a file of unknown size is first read in; the text then doubles.
constexpr std::size_t FIRST_READ = 64 * 1024;
// A file that never ends (/dev/zero, a pipe that is never closed) must not
// take all memory: past this, reading stops with an error. The largest
// models of the benchmark are some tens of MB.
constexpr std::size_t MOST_BYTES = std::size_t(1) << 30;
const char* const TOO_LARGE = "larger than 1 GiB, the most that mcgen reads of a file";

}  // namespace

FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The file is read straight into the text, with no buffer on the stack: the
// stack may be small (ulimit -s), and a large model is then not copied.
bool readModelFile(const std::string& path, ModelFileKind kind, std::string& text,
                   FileIdentity& identity, std::string& reason) {
  // O_NONBLOCK: opening a FIFO that has taken the place of a regular file
  // since it was looked at must not wait for a writer. It does not change
  // how a regular file reads.
  const int nonBlocking = kind == ModelFileKind::Regular ? O_NONBLOCK : 0;
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | nonBlocking));
  if (!file.isOpen()) {
    reason = reasonOf(errno);
    return false;
  }
  return readOpenModelFile(file.get(), kind, text, identity, reason);
}

bool readOpenModelFile(int fd, ModelFileKind kind, std::string& text, FileIdentity& identity,
                       std::string& reason) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    reason = reasonOf(errno);
    return false;
  }
  identity = identityOf(status);
  const bool regular = S_ISREG(status.st_mode);
  if (kind == ModelFileKind::Regular && !regular) {
    reason = "not a regular file";
    return false;
  }
  if (regular && static_cast<std::uint64_t>(status.st_size) > MOST_BYTES) {
    reason = TOO_LARGE;
    return false;
  }
  // Room for one byte more than a regular file holds, so that its end
  // shows without growing the text.
  text.assign(regular ? static_cast<std::size_t>(status.st_size) + 1 : FIRST_READ, '\0');
  std::size_t used = 0;
  while (true) {
    if (used == text.size()) {
      if (used >= MOST_BYTES) {
        // Full to the bound: one byte more, if there is one, tells a file
        // too large (growing the text by one would double its capacity).
        char more;
        ssize_t got;
        do got = ::read(fd, &more, 1);
        while (got < 0 && errno == EINTR);
        if (got == 0) break;
        text.clear();
        text.shrink_to_fit();
        reason = got < 0 ? reasonOf(errno) : TOO_LARGE;
        return false;
      }
      text.resize(std::min(MOST_BYTES, std::max(FIRST_READ, 2 * text.size())));
    }
    const ssize_t got = ::read(fd, &text[used], text.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = reasonOf(errno);
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  text.resize(used);
  return true;
}

bool regularFileAt(const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  identity = identityOf(status);
  return true;
}

std::string obstacleToFileAt(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 || errno == ENOENT || errno == ENOTDIR) return {};
  return reasonOf(errno);
}

bool plainFolderAt(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
