/*
 * Takes each named model file in turn through reading, formatting and one output: a diff, a
 * rewrite in place or the formatted text. A failure in a step sets the exit status to 1 and the
 * loop goes on, so one bad file does not keep the others from being handled.
 */
#include "mcgen/ModelFormatting.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "language/format/Formatter.h"
#include "language/sources/ModelFile.h"
#include "language/system/PosixFiles.h"
#include "mcgen/InPlaceRewrite.h"
#include "mcgen/UnifiedDiff.h"

namespace {

constexpr int EXIT_FAILURE_OR_UNFORMATTED = 1;

const char* const STANDARD_INPUT_NAME = "<stdin>";

// The text and the identity must be those of the read: rewriteInPlace() compares the file with
// both and leaves it alone if it has changed since.
bool rewrite(const std::string& path, const std::string& read, const FileIdentity& identity,
             const std::string& formatted, std::ostream& errors) {
  std::string reason;
  if (rewriteInPlace(path, read, identity, formatted, reason)) return true;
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
  for (const std::string& path : line.modelFiles) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? STANDARD_INPUT_NAME : path;
    std::string text, reason;
    FileIdentity identity;
    // Standard input is read as it is: a socket (an editor's) has no path
    // that opens it.
    const bool read =
        standardInput ? readOpenModelFile(STDIN_FILENO, ModelFileKind::Any, text, identity, reason)
                      : readModelFile(path, ModelFileKind::Any, text, identity, reason);
    if (!read) {
      errors << "mcgen: cannot read " << name << ": " << reason << std::endl;
      status = EXIT_FAILURE_OR_UNFORMATTED;
      continue;
    }
    // Only a file that does not parse is kept, for its diagnostics.
    std::string formatted;
    // The first attempt reports into diagnostics that are thrown away, so a file that parses
    // leaves nothing in the caller's sources.
    SourceFiles unkept;
    Diagnostics unreported(unkept);
    if (!formatModel(text, 0, unreported, formatted)) {
      // Formatted again under its real index, so that the diagnostics refer to the kept text; the
      // local text is moved from and not used after this.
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
      // Text that is already formatted counts as done without the file being opened for writing.
      done = formatted == text || rewrite(path, text, identity, formatted, errors);
    } else {
      done = print(formatted, errors);
    }
    if (!done) status = EXIT_FAILURE_OR_UNFORMATTED;
  }
  return status;
}
