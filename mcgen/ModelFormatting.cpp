#include "mcgen/ModelFormatting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "language/Formatter.h"
#include "language/ModelFile.h"
#include "language/PosixFiles.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/UnifiedDiff.h"

namespace {

constexpr int EXIT_FAILURE_OR_UNFORMATTED = 1;

const char* const STANDARD_INPUT_NAME = "<stdin>";

// The folders of the files rewritten in place, each listed once.
class Folders {
 public:
  HeaderFolder& of(const std::string& dir) {
    std::unique_ptr<HeaderFolder>& folder = folders[dir];
    if (!folder) folder = std::make_unique<HeaderFolder>(dir);
    return *folder;
  }
  // Temporaries of runs that were killed, as in a folder of headers.
  ~Folders() {
    for (const auto& entry : folders) entry.second->removeLeftovers();
  }

 private:
  std::map<std::string, std::unique_ptr<HeaderFolder>> folders;
};

// Puts `text` in place of the file at `path` as a header is put in place:
// a temporary beside it, renamed over it once complete. A symbolic link
// stays and the file it names is rewritten; the file keeps its permissions.
// A file that mcgen may not write is not replaced, although its folder
// would let a rename do it.
bool rewrite(const std::string& path, const std::string& text, Folders& folders,
             std::ostream& errors) {
  std::string reason;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  struct stat status {};
  if (!resolved || ::stat(resolved.get(), &status) != 0 || ::access(resolved.get(), W_OK) != 0) {
    reason = reasonOf(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
  } else {
    const std::string target = resolved.get();
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == 0 ? "/" : target.substr(0, slash);
    const HeaderWrite written = folders.of(dir).write(target.substr(slash + 1), text, reason,
                                                      nullptr, status.st_mode & 07777);
    if (written != HeaderWrite::Failed) return true;
  }
  errors << "mcgen: cannot write " << path << ": " << reason << std::endl;
  return false;
}

bool print(const std::string& text, std::ostream& errors) {
  if (writeAll(STDOUT_FILENO, text)) return true;
  errors << "mcgen: cannot write standard output: " << reasonOf(errno) << std::endl;
  return false;
}

}  // namespace

int formatModelFiles(const CommandLine& line, SourceFiles& sources, Diagnostics& diagnostics,
                     std::ostream& errors) {
  int status = 0;
  Folders folders;
  for (const std::string& path : line.modelFiles) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? STANDARD_INPUT_NAME : path;
    std::string text, reason;
    FileIdentity identity;
    if (!readModelFile(standardInput ? "/dev/stdin" : path, ModelFileKind::Any, text, identity,
                       reason)) {
      errors << "mcgen: cannot read " << name << ": " << reason << std::endl;
      status = EXIT_FAILURE_OR_UNFORMATTED;
      continue;
    }
    // Only a file that does not parse is kept, for its diagnostics.
    std::string formatted;
    SourceFiles unkept;
    Diagnostics unreported(unkept);
    if (!formatModel(text, 0, unreported, formatted)) {
      const std::size_t file = sources.add(name, std::move(text));
      formatModel(sources.text(file), file, diagnostics, formatted);
      status = EXIT_FAILURE_OR_UNFORMATTED;
      continue;
    }
    bool done = true;
    if (line.check) {
      const std::string diff = unifiedDiff(text, formatted, name);
      if (!diff.empty()) status = EXIT_FAILURE_OR_UNFORMATTED;
      done = print(diff, errors);
    } else if (line.inPlace) {
      done = formatted == text || rewrite(path, formatted, folders, errors);
    } else {
      done = print(formatted, errors);
    }
    if (!done) status = EXIT_FAILURE_OR_UNFORMATTED;
  }
  return status;
}
