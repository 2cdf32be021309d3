#include "mcgen/OutputPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "language/PosixFiles.h"

namespace {

const char* const DANGLING = "is a dangling symbolic link";

std::string kindReason(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

struct FreeDeleter {
  void operator()(char* path) const { std::free(path); }
};

}  // namespace

OutputTarget outputTargetAt(const std::string& path) {
  OutputTarget target;
  target.path = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) target.kind = OutputTarget::Kind::Refused, target.reason = reasonOf(errno);
    return target;
  }
  const bool link = S_ISLNK(status.st_mode);
  if (link && ::stat(path.c_str(), &status) != 0) {
    target.kind = OutputTarget::Kind::Refused;
    target.reason = errno == ENOENT ? DANGLING : reasonOf(errno);
    return target;
  }
  target.identity = identityOf(status);
  if (S_ISREG(status.st_mode)) {
    target.kind = OutputTarget::Kind::Regular;
    if (link) {
      const std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
      if (!resolved) {
        target.kind = OutputTarget::Kind::Refused;
        target.reason = reasonOf(errno);
        return target;
      }
      target.path = resolved.get();
    }
  } else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
    target.kind = OutputTarget::Kind::Stream;
  } else {
    target.kind = OutputTarget::Kind::Refused;
    target.reason = kindReason(status.st_mode);
  }
  return target;
}

std::string outputProblem(const std::string& path, const std::vector<FileIdentity>& inputs,
                          const SourceFiles& sources) {
  const OutputTarget target = outputTargetAt(path);
  if (target.kind == OutputTarget::Kind::Refused) return target.reason;
  if (target.kind == OutputTarget::Kind::Missing) return {};
  for (std::size_t file = 0; file < inputs.size() && file < sources.size(); ++file) {
    if (inputs[file] == target.identity) {
      return "is " + sources.name(file) + ", a model file that this run reads";
    }
  }
  return {};
}

std::string outputFolderProblem(const std::string& dir) {
  struct stat status {};
  if (dir.empty() || ::lstat(dir.c_str(), &status) != 0) return {};
  if (S_ISLNK(status.st_mode) && ::stat(dir.c_str(), &status) != 0) {
    return errno == ENOENT ? DANGLING : reasonOf(errno);
  }
  return S_ISDIR(status.st_mode) ? std::string() : "is not a folder";
}
