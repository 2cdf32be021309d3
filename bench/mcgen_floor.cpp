// The floor that mcgen is measured against: a program that does only the
// file work of a run. It is handed the headers' bytes in one pack file (made
// by the benchmark from what mcgen wrote before it) and puts each header in
// a folder the way mcgen does: a header that is not there yet is written to
// an unnamed file in the folder and linked under its name, one that differs
// is written to a named file beside it and renamed over it, and one that
// holds exactly the bytes already is only read and compared.
//
// usage: mcgen_floor PACK FOLDER [THREADS]
// A pack is, for each header: its name's length (4 bytes), the name, its
// text's length (8 bytes), the text; lengths in the machine's byte order.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

struct Header {
  std::string_view name;
  std::string_view text;
};

// Mapped rather than read, so that taking the bytes costs the floor as
// little as it can.
bool mapWhole(const char* path, std::string_view& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool sized = ::fstat(fd, &status) == 0;
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = sized && size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  ::close(fd);
  if (mapped == MAP_FAILED || (size > 0 && !mapped)) return false;
  bytes = std::string_view(static_cast<const char*>(mapped), size);
  return sized;
}

bool unpack(std::string_view pack, std::vector<Header>& headers) {
  while (!pack.empty()) {
    std::uint32_t nameLength = 0;
    std::uint64_t textLength = 0;
    if (pack.size() < sizeof nameLength) return false;
    std::memcpy(&nameLength, pack.data(), sizeof nameLength);
    pack.remove_prefix(sizeof nameLength);
    if (pack.size() < nameLength + sizeof textLength) return false;
    const std::string_view name = pack.substr(0, nameLength);
    pack.remove_prefix(nameLength);
    std::memcpy(&textLength, pack.data(), sizeof textLength);
    pack.remove_prefix(sizeof textLength);
    if (pack.size() < textLength) return false;
    headers.push_back({name, pack.substr(0, textLength)});
    pack.remove_prefix(textLength);
  }
  return true;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The names in the folder, listed once, so that a header that is not there
// costs no failed open (as in mcgen).
std::unordered_set<std::string> namesIn(const std::string& folder) {
  std::unordered_set<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) names.insert(entry->d_name);
    ::closedir(listing);
  }
  return names;
}

enum class Found { Absent, Same, Different };

// Reads the file block by block, asking for one byte more than is left, so
// that a longer file shows at its end.
Found compare(const std::string& path, std::string_view text, char* block, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Found::Absent : Found::Different;
  bool same = true;
  while (same) {
    const std::size_t wanted = std::min(size, text.size() + 1);
    const ssize_t got = ::read(fd, block, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto count = static_cast<std::size_t>(got);
    same = count <= text.size() && std::memcmp(block, text.data(), count) == 0;
    text.remove_prefix(std::min(count, text.size()));
    if (count < wanted) break;
  }
  ::close(fd);
  return same && text.empty() ? Found::Same : Found::Different;
}

bool create(const std::string& folder, const std::string& path, std::string_view text) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  const bool linked = writeAll(fd, text) && ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD,
                                                     path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  return ::close(fd) == 0 && linked;
}

bool replace(const std::string& path, std::string_view text, unsigned worker) {
  const std::string temporary = path + ".floor" + std::to_string(worker);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = writeAll(fd, text);
  return ::close(fd) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mcgen_floor PACK FOLDER [THREADS]\n");
    return 2;
  }
  std::string_view pack;
  std::vector<Header> headers;
  if (!mapWhole(argv[1], pack) || !unpack(pack, headers)) {
    std::fprintf(stderr, "mcgen_floor: cannot read the pack %s\n", argv[1]);
    return 1;
  }
  const std::string folder = argv[2];
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::max(1, std::atoi(argv[3]))) : 1;

  const std::unordered_set<std::string> existing = namesIn(folder);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&](unsigned worker) {
    std::vector<char> block(64 * 1024);
    for (std::size_t i = next++; i < headers.size(); i = next++) {
      const std::string name(headers[i].name);
      const std::string path = folder + "/" + name;
      const std::string_view text = headers[i].text;
      const Found found = existing.count(name) ? compare(path, text, block.data(), block.size())
                                               : Found::Absent;
      const bool done = found == Found::Same ||
                        (found == Found::Absent ? create(folder, path, text)
                                                : replace(path, text, worker));
      if (!done) failed = true;
    }
  };
  std::vector<std::thread> others;
  for (unsigned worker = 1; worker < threads; ++worker) others.emplace_back(work, worker);
  work(0);
  for (std::thread& other : others) other.join();
  if (failed) std::fprintf(stderr, "mcgen_floor: cannot write into %s\n", folder.c_str());
  return failed ? 1 : 0;
}
