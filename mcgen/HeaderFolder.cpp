#include "mcgen/HeaderFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Thread-safe, unlike std::strerror.
std::string reasonOf(int error) { return std::generic_category().message(error); }

// Only files that the listing found regular are opened here; O_NONBLOCK keeps
// a FIFO that has taken such a file's place since from stalling the run.
// The file is compared block by block, so a large header costs no second
// copy in memory.
bool holdsExactly(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char block[16 * 1024];
  std::size_t compared = 0;
  bool same = true;
  while (same) {
    // Asking for one byte more than is left tells a longer file apart: a
    // regular file gives less than was asked for only at its end.
    const std::size_t wanted = std::min(sizeof block, text.size() - compared + 1);
    const ssize_t got = ::read(fd, block, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto count = static_cast<std::size_t>(got);
    same = compared + count <= text.size() && text.compare(compared, count, block, count) == 0;
    compared += count;
    if (count < wanted) break;
  }
  ::close(fd);
  return same && compared == text.size();
}

bool writeAll(int fd, const std::string& text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const ssize_t put = ::write(fd, text.data() + offset, text.size() - offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    offset += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

HeaderFolder::HeaderFolder(std::string dir)
    : dir(std::move(dir)), temporaryPrefix(".tmp" + std::to_string(::getpid()) + "_") {
  std::error_code error;
  const std::filesystem::path folder = this->dir.empty() ? "." : this->dir;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code typeError;
    if (entry->is_regular_file(typeError)) existing.insert(entry->path().filename().string());
  }
  // A folder that is not there yet holds nothing. Listing failed otherwise:
  // every header is looked for on its own.
  if (error && error != std::errc::no_such_file_or_directory) existing.clear(), existing.insert("");
}

std::string headerPath(const std::string& dir, const std::string& fileName) {
  return dir.empty() ? fileName : (std::filesystem::path(dir) / fileName).string();
}

// A header that is not there yet starts as an unnamed file in the folder
// and is linked under its name once complete. That puts it in place as
// atomically as a rename does, and unlike creating and renaming named files
// it goes faster from several threads. False when the file system cannot do
// it or the name has been taken meanwhile: the caller then takes the way of
// a named file and a rename, which also tells the reason of any failure.
bool HeaderFolder::createWhole(const std::string& path, const std::string& text) {
#ifdef O_TMPFILE
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string anonymous = "/proc/self/fd/" + std::to_string(fd);
  const bool linked = writeAll(fd, text) &&
                      ::linkat(AT_FDCWD, anonymous.c_str(), AT_FDCWD, path.c_str(),
                               AT_SYMLINK_FOLLOW) == 0;
  // Closing drops the unnamed file if it was not linked.
  if (::close(fd) != 0 && linked) {
    ::unlink(path.c_str());
    return false;
  }
  return linked;
#else
  (void)path, (void)text;
  return false;
#endif
}

HeaderWrite HeaderFolder::write(const std::string& fileName, const std::string& text,
                                std::string& reason) {
  const std::string path = pathOf(fileName);
  // Anything else of that name (a folder, a FIFO) is not opened: the
  // rename below replaces it or fails with the system's reason.
  const bool mayExist = existing.count(fileName) || existing.count("");
  if (mayExist && holdsExactly(path, text)) return HeaderWrite::Unchanged;
  if (!mayExist && createWhole(path, text)) return HeaderWrite::Written;

  // A name of our own beside the target keeps the rename within one file
  // system; O_EXCL never takes over a file that someone else made.
  const std::lock_guard<std::mutex> turn(folderChanges);
  std::string temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temporary = path + temporaryPrefix + std::to_string(temporaries++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = reasonOf(errno);
    return HeaderWrite::Failed;
  }
  int error = writeAll(fd, text) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    reason = reasonOf(error);
    return HeaderWrite::Failed;
  }
  return HeaderWrite::Written;
}
