#include "mcgen/RunTemporaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>

#include "mcgen/HeaderFolder.h"

namespace {

const std::string RUN_FILE_PREFIX = ".mcgen-";
const std::string LOCK_SUFFIX = ".lock";
const std::string TEMPORARY_SUFFIX = ".tmp";
constexpr std::size_t RUN_DIGITS = 16;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The run that a run file belongs to, or empty when `fileName` is none:
// ".mcgen-RUN.lock" or ".mcgen-RUN.N.tmp".
std::string runOf(const std::string& fileName) {
  const std::size_t start = RUN_FILE_PREFIX.size(), end = start + RUN_DIGITS;
  if (fileName.compare(0, start, RUN_FILE_PREFIX) != 0 || fileName.size() <= end) return "";
  for (std::size_t i = start; i < end; ++i) {
    if (!isHexDigit(fileName[i])) return "";
  }
  const std::string rest = fileName.substr(end);
  bool named = rest == LOCK_SUFFIX;
  if (!named && rest.size() > 1 + TEMPORARY_SUFFIX.size() && rest[0] == '.' &&
      endsWith(rest, TEMPORARY_SUFFIX)) {
    named = true;
    for (std::size_t i = 1; i < rest.size() - TEMPORARY_SUFFIX.size(); ++i) {
      named = named && isDigit(rest[i]);
    }
  }
  return named ? fileName.substr(start, RUN_DIGITS) : "";
}

// A run name that no run had before, as far as chance goes; the lock file is
// created exclusively, so a name in use is never taken over.
std::string newRunName() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 40);
  }
  static const char digits[] = "0123456789abcdef";
  std::string name(RUN_DIGITS, '0');
  for (std::size_t i = 0; i < RUN_DIGITS; ++i, value >>= 4) name[i] = digits[value & 15];
  return name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

RunTemporaries::RunTemporaries(std::string dir) : dir(std::move(dir)) {}

const char* const RunTemporaries::JOURNAL_VERSION_LINE = "mcgen-journal 1\n";

RunTemporaries::~RunTemporaries() {
  if (lock.isOpen() && !journalKept) ::unlink(lockPath.c_str());
}

bool RunTemporaries::isRunFile(const std::string& fileName) { return !runOf(fileName).empty(); }

bool RunTemporaries::startRun() {
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = newRunName();
    const std::string path = headerPath(dir, RUN_FILE_PREFIX + name + LOCK_SUFFIX);
    FileDescriptor file(
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Between creating and locking, another run may have taken the file for
    // a leftover: it then holds the lock or has removed the file.
    struct stat opened {}, named {};
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(file.get(), &opened) != 0 ||
        ::stat(path.c_str(), &named) != 0 || !sameFile(opened, named)) {
      continue;
    }
    if (!writeAll(file.get(), JOURNAL_VERSION_LINE)) {
      const int error = errno;
      ::unlink(path.c_str());
      errno = error;
      return false;
    }
    run = name;
    lockPath = path;
    lock = std::move(file);
    return true;
  }
  errno = EEXIST;
  return false;
}

bool RunTemporaries::nextPath(std::string& path) {
  {
    const std::lock_guard<std::mutex> guard(starting);
    if (run.empty() && !startRun()) return false;
  }
  const std::string number = std::to_string(created++);
  path = headerPath(dir, RUN_FILE_PREFIX + run + "." + number + TEMPORARY_SUFFIX);
  return true;
}

// A single write to a file open for appending lands whole and after the
// others, so the threads need the lock only to start the run.
bool RunTemporaries::journal(const std::string& line) {
  const std::lock_guard<std::mutex> guard(starting);
  if (run.empty() && !startRun()) return false;
  return writeAll(lock.get(), line);
}

std::vector<RunTemporaries::Journal> RunTemporaries::journalsOf(
    const std::vector<std::string>& fileNames) const {
  std::vector<Journal> journals;
  for (const std::string& fileName : fileNames) {
    const std::string owner = runOf(fileName);
    if (owner.empty() || owner == run || fileName != RUN_FILE_PREFIX + owner + LOCK_SUFFIX) {
      continue;
    }
    const FileDescriptor file(::open(headerPath(dir, fileName).c_str(),
                                     O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    Journal journal;
    journal.run = owner;
    journal.over = ::flock(file.get(), LOCK_SH | LOCK_NB) == 0;
    char block[16 * 1024];
    for (;;) {
      const ssize_t got = ::read(file.get(), block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      journal.text.append(block, static_cast<std::size_t>(got));
    }
    journals.push_back(std::move(journal));
  }
  return journals;
}

void RunTemporaries::removeLeftovers(const std::vector<std::string>& fileNames,
                                     const std::vector<std::string>& spared,
                                     bool journalsMerged) const {
  std::map<std::string, std::vector<std::string>> filesOfRun;
  for (const std::string& fileName : fileNames) {
    const std::string owner = runOf(fileName);
    if (!owner.empty() && owner != run &&
        std::find(spared.begin(), spared.end(), owner) == spared.end()) {
      filesOfRun[owner].push_back(fileName);
    }
  }
  for (const auto& [owner, files] : filesOfRun) {
    // The lock file is opened by name, not taken from the listing: a listing
    // made while a run starts may show its temporaries and not its lock file.
    const std::string ownerLock = RUN_FILE_PREFIX + owner + LOCK_SUFFIX;
    const std::string ownerLockPath = headerPath(dir, ownerLock);
    const FileDescriptor ownerLockFile(
        ::open(ownerLockPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (ownerLockFile.isOpen() ? ::flock(ownerLockFile.get(), LOCK_EX | LOCK_NB) != 0
                               : errno != ENOENT) {
      continue;  // still running, or it cannot be told
    }
    for (const std::string& file : files) {
      if (file != ownerLock) ::unlink(headerPath(dir, file).c_str());
    }
    // A journal that names headers waits for a run that keeps the record.
    struct stat status {};
    const bool journaled =
        ownerLockFile.isOpen() && ::fstat(ownerLockFile.get(), &status) == 0 &&
        static_cast<std::size_t>(status.st_size) > std::string(JOURNAL_VERSION_LINE).size();
    if (ownerLockFile.isOpen() && (journalsMerged || !journaled)) ::unlink(ownerLockPath.c_str());
  }
}
