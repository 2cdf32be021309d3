#include "lsp/ModelFlags.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "language/ContentHash.h"
#include "language/DiagnosticKind.h"
#include "lsp/WorkspaceFolders.h"

namespace {

const char* const FLAGS_FILE = "mcgen_flags.txt";

// The file mcgen_flags.txt nearest to a model file: in its folder or the
// first of the folders above that has one, `stopAt` the last.
std::optional<std::string> flagsFileFor(const std::string& modelPath, const std::string& stopAt) {
  std::filesystem::path folder = std::filesystem::path(modelPath).parent_path();
  while (true) {
    const std::string candidate = (folder / FLAGS_FILE).string();
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return candidate;
    if (!folder.has_relative_path() || (!stopAt.empty() && folder.string() == stopAt)) {
      return std::nullopt;
    }
    folder = folder.parent_path();
  }
}

// mcgen's "--lint[=SET]": taken out of `arguments` into `lint`; false, with
// `problem` set, for a set that is none.
bool tookLint(std::vector<std::string>& arguments, std::optional<LintSet>& lint,
              std::string& problem) {
  static const std::vector<std::string_view> SETS = lintSetNames();
  static const OptionForm LINT{"--lint", nullptr, OptionValue::OptionalChoice, "SET", SETS,
                               "--lint[=SET]", ""};
  std::vector<std::string> others;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument != "--lint" && argument.rfind("--lint=", 0) != 0) {
      others.push_back(argument);
      continue;
    }
    std::size_t form = 0;
    std::string value;
    if (!readOption({&LINT}, arguments, at, form, value, problem)) return false;
    lint = value.empty() ? LintSet::Standard : *lintSetNamed(value);
  }
  arguments = std::move(others);
  return true;
}

}  // namespace

ModelFlags flagsFor(const std::string& modelPath, const ModelOptions& serverFlags,
                    SourceProvider& disk, const std::string& stopAt) {
  ModelFlags flags{serverFlags, ""};
  const std::optional<std::string> flagsFile = flagsFileFor(modelPath, stopAt);
  if (!flagsFile) return flags;
  std::string text, reason;
  FileIdentity identity;
  ModelOptions read = serverFlags;
  std::vector<std::string> arguments;
  std::optional<LintSet> lint;
  if (!disk.read(*flagsFile, ModelFileKind::Regular, text, identity, reason)) {
    flags.problem = "cannot read " + *flagsFile + ": " + reason;
  } else if ((arguments = argumentsOfFlagsFile(text), tookLint(arguments, lint, flags.problem)) &&
             readModelOptions(arguments, std::filesystem::path(*flagsFile).parent_path().string(),
                              read, flags.problem)) {
    // The server's folders, then the file's; the file's warning options
    // after the server's.
    flags.options = std::move(read);
    flags.lint = lint;
  } else {
    flags.problem = *flagsFile + ": " + flags.problem;
  }
  return flags;
}

ModelFlags flagsForModel(const std::string& modelPath, const ModelOptions& serverFlags,
                         SourceProvider& disk, const std::vector<std::string>& folders) {
  const std::string folder = std::filesystem::path(modelPath).parent_path().string();
  std::string stopAt;
  if (!folders.empty()) {
    stopAt = folder;
    std::size_t deepest = 0;
    for (const std::string& workspaceFolder : folders) {
      if (WorkspaceFolders::isBelow(modelPath, workspaceFolder) && workspaceFolder.size() >= deepest) {
        stopAt = workspaceFolder;
        deepest = workspaceFolder.size();
      }
    }
  }
  return flagsFor(modelPath, serverFlags, disk, stopAt);
}

std::uint64_t digestOfFlags(const ModelFlags& flags) {
  ContentHash hash;
  const auto add = [&](std::string_view text) {
    const std::uint64_t size = text.size();
    hash.append(reinterpret_cast<const char*>(&size), sizeof size);
    hash.append(text);
  };
  for (const std::string& folder : flags.options.importDirs) add(folder);
  add("");
  for (const std::string_view id : warningIds()) {
    add(id);
    if (const std::optional<DiagnosticKind> kind = warningNamed(id)) {
      const char outcome = static_cast<char>(flags.options.warnings.outcomeOf(*kind));
      hash.append(&outcome, 1);
    }
  }
  add(std::to_string(flags.options.maxErrors));
  add(flags.lint ? std::string(nameOf(*flags.lint)) : "");
  add(flags.problem);
  return hash.digest().hash;
}

std::vector<std::string> argumentsOfFlagsFile(const std::string& text) {
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (!line.empty()) arguments.push_back(line);
    start = end + 1;
  }
  return arguments;
}
