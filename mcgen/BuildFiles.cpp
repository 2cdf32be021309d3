#include "mcgen/BuildFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "language/system/PosixFiles.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/OutputPaths.h"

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

namespace {

// Opened and written as a shell's '>' writes it, with no file made.
bool writeThrough(const std::string& path, const std::string& text, std::string& reason) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (file.isOpen() && writeAll(file.get(), text) && file.close()) return true;
  reason = reasonOf(errno);
  return false;
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  const OutputTarget target = outputTargetAt(path);
  switch (target.kind) {
    case OutputTarget::Kind::Refused:
      reason = target.reason;
      return false;
    case OutputTarget::Kind::Stream:
      return writeThrough(path, text, reason);
    case OutputTarget::Kind::Missing:
    case OutputTarget::Kind::Regular:
      break;
  }
  const std::filesystem::path whole(target.path);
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
  const OutputTarget target = outputTargetAt(path);
  switch (target.kind) {
    case OutputTarget::Kind::Refused:
      reason = target.reason;
      return false;
    case OutputTarget::Kind::Stream: {
      // Opened as a shell's "> FILE" would, to write nothing: the times of
      // a device are not the run's to set. A FIFO that no one reads misses
      // nothing, and is not waited on.
      FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if ((file.isOpen() && file.close()) || (!file.isOpen() && errno == ENXIO)) return true;
      reason = reasonOf(errno);
      return false;
    }
    case OutputTarget::Kind::Regular:
      // Setting the time of what is there needs no open: a stamp that is
      // read-only to its owner is touched all the same.
      if (::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0) return true;
      reason = reasonOf(errno);
      return false;
    case OutputTarget::Kind::Missing:
      break;
  }
  if (!makeFolderOf(path, reason)) return false;
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.isOpen() && file.close()) return true;
  reason = reasonOf(errno);
  return false;
}
