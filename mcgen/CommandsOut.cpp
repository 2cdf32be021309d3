/*
 * Describes a run as build commands, one for each model file, and folds them into a commands file
 * that other runs may be updating too. commandsOfRun works in memory alone; mergeIntoCommandsFile
 * makes the folder, takes the lock, looks at what lies at the path, reads it, merges and replaces
 * it. The lock comes before the first look at the commands file, so that reading and writing are
 * one step to the other runs. Every refusal returns before the write, with the cause in `reason`.
 */
#include "mcgen/CommandsOut.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "language/sources/ModelFile.h"
#include "language/system/PosixFiles.h"
#include "mcgen/BuildFiles.h"
#include "mcgen/OutputPaths.h"

namespace fs = std::filesystem;

std::vector<BuildCommand> commandsOfRun(const std::vector<std::string>& modelFiles,
                                        const std::vector<std::string>& importDirs,
                                        const WarningSettings& warnings,
                                        const std::string& currentFolder) {
  std::vector<std::string> options{"mcgen"};
  for (const std::string& dir : importDirs) {
    options.emplace_back("-I");
    options.push_back(dir);
  }
  for (std::string& option : warnings.options()) options.push_back(std::move(option));
  std::vector<BuildCommand> commands;
  for (const std::string& model : modelFiles) {
    // An absolute model path replaces the folder when joined, and ".." is resolved by text alone:
    // "../m/a" in /work/b becomes /work/m/a.
    BuildCommand command{currentFolder,
                         (fs::path(currentFolder) / model).lexically_normal().string(), options};
    // Without "--" a model file named "-x" would be read as an option.
    if (model[0] == '-') command.arguments.emplace_back("--");
    command.arguments.push_back(model);
    commands.push_back(std::move(command));
  }
  return commands;
}

namespace {

// The lock that runs on one commands file take in turn: an flock() on a
// regular file beside it, which is never replaced (the commands file is, by
// each write). A link there is not followed, so that the path cannot have
// a run create or open a file elsewhere.
bool lockCommandsFile(const std::string& lockPath, FileDescriptor& lock, std::string& reason) {
  // O_CLOEXEC matters to the lock itself: a child process that inherited the descriptor would keep
  // the flock() held after this run closed it.
  lock = FileDescriptor(::open(
      lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat status {};
  if (!lock.isOpen() || ::fstat(lock.get(), &status) != 0) {
    reason = "cannot open its lock file " + lockPath + ": " + reasonOf(errno);
    return false;
  }
  // Asked of the open descriptor and not of the path, so the file tested is the one that gets
  // locked.
  if (!S_ISREG(status.st_mode)) {
    reason = "its lock file " + lockPath + " is no regular file";
    return false;
  }
  // Waits for as long as another run holds the lock; a signal that interrupts the wait only starts
  // it again.
  while (::flock(lock.get(), LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    reason = "cannot lock " + lockPath + ": " + reasonOf(errno);
    return false;
  }
  return true;
}

}  // namespace

bool mergeIntoCommandsFile(const std::string& path, const std::vector<BuildCommand>& added,
                           const std::vector<std::string>& modelFiles, std::string& reason) {
  const fs::path whole(path);
  // The lock file lies in the same folder, so the folder has to exist before locking. A bare file
  // name has no parent to create.
  if (whole.has_parent_path()) {
    std::error_code error;
    fs::create_directories(whole.parent_path(), error);
    if (error) {
      reason = error.message();
      return false;
    }
  }
  FileDescriptor lock(-1);
  if (!lockCommandsFile(path + ".lock", lock, reason)) return false;

  const OutputTarget target = outputTargetAt(path);
  std::string text;
  switch (target.kind) {
    case OutputTarget::Kind::Refused:
      reason = target.reason;
      return false;
    case OutputTarget::Kind::Stream:
      reason = "is no regular file, which the commands are merged into";
      return false;
    case OutputTarget::Kind::Regular: {
      FileIdentity identity;
      for (const std::string& model : modelFiles) {
        // Compared by identity, not by name, so a model reached through another spelling or a link
        // is recognised as well.
        if (regularFileAt(model, identity) && identity == target.identity) {
          reason = "is " + model + ", a model file that this run reads";
          return false;
        }
      }
      if (!readModelFile(target.path, ModelFileKind::Regular, text, identity, reason)) return false;
      break;
    }
    // `text` stays empty here and goes through the same reading below as a file's contents.
    case OutputTarget::Kind::Missing:
      break;
  }
  std::vector<BuildCommand> commands;
  std::string problem;
  if (!readBuildCommands(text, commands, problem)) {
    reason = "it holds no build commands (" + problem +
             "), and is left as it is; once it is removed, the runs that name it write it afresh";
    return false;
  }
  std::error_code error;
  // The merge is given the commands file's own folder as an absolute path: "out/c.json" named in
  // /work gives /work/out.
  const fs::path absolute = fs::absolute(whole, error);
  if (error) {
    reason = error.message();
    return false;
  }
  mergeBuildCommands(commands, added, absolute.parent_path().lexically_normal().string());
  return writeWholeFile(path, buildCommandsText(std::move(commands)), reason);
}
