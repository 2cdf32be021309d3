#include "mcgen/HeaderFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

bool holdsExactly(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) == text.size();
  // The sizes agree, so reading stops once `text.size()` bytes are in.
  std::string buffer(same ? std::min<std::size_t>(text.size(), 1 << 20) : 0, '\0');
  for (std::size_t offset = 0; same && offset < text.size();) {
    const ssize_t got = ::read(fd, buffer.data(), std::min(buffer.size(), text.size() - offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = false;
      break;
    }
    const auto count = static_cast<std::size_t>(got);
    same = text.compare(offset, count, buffer, 0, count) == 0;
    offset += count;
  }
  ::close(fd);
  return same;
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
    existing.insert(entry->path().filename().string());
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
