#include "mcgen/HeaderFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Only files that the listing found regular are opened here; O_NONBLOCK keeps
// a FIFO that has taken such a file's place since from stalling the run.
bool holdsExactly(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Asking for one byte more than the text tells a longer file apart: a
  // regular file gives less than was asked for only at its end.
  std::string buffer(text.size() + 1, '\0');
  std::size_t total = 0;
  while (total <= text.size()) {
    const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    if (total >= text.size()) break;
  }
  ::close(fd);
  return total == text.size() && buffer.compare(0, total, text) == 0;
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
  // Listing failed: every header is looked for on its own.
  if (error) existing.clear(), existing.insert("");
}

std::string headerPath(const std::string& dir, const std::string& fileName) {
  return dir.empty() ? fileName : (std::filesystem::path(dir) / fileName).string();
}

HeaderWrite HeaderFolder::write(const std::string& fileName, const std::string& text,
                                std::string& reason) {
  const std::string path = pathOf(fileName);
  // Anything else of that name (a folder, a FIFO) is not opened: the
  // rename below replaces it or fails with the system's reason.
  const bool mayExist = existing.count(fileName) || existing.count("");
  if (mayExist && holdsExactly(path, text)) return HeaderWrite::Unchanged;

  // A name of our own beside the target keeps the rename within one file
  // system; O_EXCL never takes over a file that someone else made.
  std::string temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temporary = path + temporaryPrefix + std::to_string(temporaries++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return HeaderWrite::Failed;
  }
  int error = writeAll(fd, text) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    reason = std::strerror(error);
    return HeaderWrite::Failed;
  }
  return HeaderWrite::Written;
}
