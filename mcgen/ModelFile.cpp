#include "mcgen/ModelFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "mcgen/PosixFiles.h"

namespace {

// What a file of unknown size is first read in; the text then doubles.
constexpr std::size_t FIRST_READ = 64 * 1024;

}  // namespace

// The file is read straight into the text, with no buffer on the stack: the
// stack may be small (ulimit -s), and a large model is then not copied.
bool readModelFile(const std::string& path, std::string& text, std::string& reason) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) {
    reason = reasonOf(errno);
    return false;
  }
  // Room for one byte more than a regular file holds, so that its end
  // shows without growing the text.
  struct stat status {};
  const bool sized = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
  text.assign(sized ? static_cast<std::size_t>(status.st_size) + 1 : FIRST_READ, '\0');
  std::size_t used = 0;
  while (true) {
    if (used == text.size()) text.resize(std::max(FIRST_READ, 2 * text.size()));
    const ssize_t got = ::read(file.get(), &text[used], text.size() - used);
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
