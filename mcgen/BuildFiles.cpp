#include "mcgen/BuildFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "mcgen/HeaderFolder.h"
#include "language/PosixFiles.h"

namespace {

// Like the output folder, the folder of such a file is made when missing.
bool makeFolderOf(const std::filesystem::path& path, std::string& reason) {
  if (path.parent_path().empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) reason = error.message();
  return !error;
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  const std::filesystem::path whole(path);
  const std::filesystem::path name = whole.filename();
  // "dir/", "." and "..": folders, which no file replaces.
  if (name.empty() || name == "." || name == "..") {
    reason = reasonOf(EISDIR);
    return false;
  }
  if (!makeFolderOf(whole, reason)) return false;
  HeaderFolder folder(whole.parent_path().string());
  const bool written = folder.write(whole.filename().string(), text, reason) != HeaderWrite::Failed;
  folder.removeLeftovers();
  return written;
}

bool touchStamp(const std::string& path, std::string& reason) {
  if (!makeFolderOf(path, reason)) return false;
  // Setting the time of what is there needs no open: a stamp that is
  // read-only to its owner is touched all the same, and a FIFO is not waited on.
  if (::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0) return true;
  if (errno == ENOENT) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.isOpen() && file.close()) return true;
  }
  reason = reasonOf(errno);
  return false;
}
