#include "lsp/ModelFlags.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "language/ContentHash.h"
#include "language/DiagnosticKind.h"
#include "language/ModelFile.h"
#include "lsp/WorkspaceFolders.h"

namespace {

const char* const FLAGS_FILE = "mcgen_flags.txt";

// The file mcgen_flags.txt nearest to a model file: in its folder or the
// first of the folders above that has one, `stopAt` the last.
std::optional<std::string> flagsFileFor(const std::string& folderPath, const std::string& stopAt) {
  std::filesystem::path folder = folderPath;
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

// The server's flags and then `arguments` (folders relative to `base`,
// when not empty) into `flags`: the server's folders are searched first,
// the arguments' warning options applied after the server's. False, with
// `problem` set and `flags` as they were, for arguments it cannot take.
bool tookArguments(std::vector<std::string> arguments, const std::string& base, ModelFlags& flags,
                   std::string& problem) {
  ModelOptions read = flags.options;
  std::optional<LintSet> lint;
  if (!tookLint(arguments, lint, problem) || !readModelOptions(arguments, base, read, problem)) {
    return false;
  }
  flags.options = std::move(read);
  flags.lint = lint;
  return true;
}

void addProblem(std::string& problems, const std::string& problem) {
  problems += (problems.empty() ? "" : "\n") + problem;
}

// The flags of the flags file that a model in `folder` takes, after the
// server's.
ModelFlags flagsOfFlagsFile(const std::string& folder, const std::string& stopAt,
                            const ModelOptions& serverFlags, SourceProvider& disk) {
  ModelFlags flags{serverFlags, ""};
  const std::optional<std::string> flagsFile = flagsFileFor(folder, stopAt);
  if (!flagsFile) return flags;
  std::string text, reason, problem;
  FileIdentity identity;
  if (!disk.read(*flagsFile, ModelFileKind::Regular, text, identity, reason)) {
    flags.problem = "cannot read " + *flagsFile + ": " + reason;
  } else if (!tookArguments(argumentsOfFlagsFile(text),
                            std::filesystem::path(*flagsFile).parent_path().string(), flags,
                            problem)) {
    flags.problem = *flagsFile + ": " + problem;
  }
  return flags;
}

// The deepest of `folders` that holds `path`; none for a path in none.
std::optional<std::string> folderHolding(const std::string& path, const std::vector<std::string>& folders) {
  std::optional<std::string> holding;
  for (const std::string& folder : folders) {
    if (WorkspaceFolders::isBelow(path, folder) && (!holding || folder.size() >= holding->size())) {
      holding = folder;
    }
  }
  return holding;
}

// Where the commands of the model at `modelPath` are looked for: up to the
// workspace's folder that holds it; for a model outside the folders, none
// but the folder named outright.
BuildCommandsLookup commandsLookupOf(const std::string& modelPath, const FlagsLookup& lookup) {
  BuildCommandsLookup made{"", lookup.commandsDir};
  if (lookup.folders.empty()) return made;
  // A folder that holds the model, or else one that does not, which keeps
  // the lookup from going up.
  made.workspaceRoot = folderHolding(modelPath, lookup.folders).value_or(lookup.folders.front());
  return made;
}

}  // namespace

std::shared_ptr<const BuildCommandsFile> CommandsFiles::at(const std::string& path) {
  FileStamp stamp;
  if (!stampOf(path, stamp)) {
    const std::lock_guard<std::mutex> guard(lock);
    files.erase(path);
    return nullptr;
  }
  {
    const std::lock_guard<std::mutex> guard(lock);
    const auto kept = files.find(path);
    if (kept != files.end() && kept->second.settled && kept->second.stamp == stamp) {
      return kept->second.file;
    }
  }
  // Read outside the lock: a large file takes a while, and another's may
  // be wanted meanwhile.
  const std::int64_t now = nowNanoseconds();
  std::string text, reason;
  FileIdentity identity;
  std::shared_ptr<const BuildCommandsFile> file;
  if (readModelFile(path, ModelFileKind::Regular, text, identity, reason)) {
    file = std::make_shared<const BuildCommandsFile>(buildCommandsFileOf(path, text));
  } else {
    BuildCommandsFile unreadable;
    unreadable.path = path;
    unreadable.problem = "cannot be read: " + reason;
    file = std::make_shared<const BuildCommandsFile>(std::move(unreadable));
  }
  const std::lock_guard<std::mutex> guard(lock);
  files[path] = {stamp, settledAt(now, stamp), file};
  return file;
}

ProjectFlags::ProjectFlags(ModelOptions serverFlags, FlagsLookup lookup, SourceProvider& disk,
                           CommandsFiles& commands)
    : serverFlags(std::move(serverFlags)), lookup(std::move(lookup)), disk(disk), commands(commands) {}

const ProjectFlags::Folder& ProjectFlags::folderOf(const std::string& modelPath, const std::string& folder) {
  const std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<Folder>& found = folders[folder];
  if (found) return *found;
  found = std::make_unique<Folder>();
  // A folder's models share their candidates: they depend on the folder.
  for (const std::string& candidate : buildCommandsCandidates(modelPath, commandsLookupOf(modelPath, lookup))) {
    if (std::shared_ptr<const BuildCommandsFile> file = commands.at(candidate)) {
      found->commands.emplace(candidate, std::move(file));
    }
  }
  // The flags file: up to the folder that holds the model; for a model
  // outside the folders, in its own folder only.
  std::string stopAt;
  if (!lookup.folders.empty()) stopAt = folderHolding(modelPath, lookup.folders).value_or(folder);
  found->fromFlagsFile = flagsOfFlagsFile(folder, stopAt, serverFlags, disk);
  return *found;
}

std::shared_ptr<const ProjectFlags::Found> ProjectFlags::interned(const std::string& key,
                                                                   const ModelFlags& flags) {
  const std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<const Found>& found = made[key];
  if (!found) found = std::make_shared<const Found>(Found{flags, digestOfFlags(flags)});
  return found;
}

std::shared_ptr<const ProjectFlags::Found> ProjectFlags::of(const std::string& modelPath) {
  const std::string folder = std::filesystem::path(modelPath).parent_path().string();
  const Folder& files = folderOf(modelPath, folder);
  const BuildFlagsFound found =
      buildFlagsFor(modelPath, commandsLookupOf(modelPath, lookup),
                    [&](const std::string& path) -> const BuildCommandsFile* {
                      const auto file = files.commands.find(path);
                      return file == files.commands.end() ? nullptr : file->second.get();
                    });
  std::string problems;
  for (const std::string& problem : found.problems) addProblem(problems, problem);
  // The build's command, when it has one for the model and it can be
  // taken; else the flags file's.
  if (!found.commandsFile.empty()) {
    const std::vector<std::string> arguments = found.flags.arguments();
    std::string key = "commands\n" + found.commandsFile;
    for (const std::string& argument : arguments) key += '\n' + argument;
    key += '\0' + problems;
    {
      const std::lock_guard<std::mutex> guard(lock);
      const auto known = made.find(key);
      if (known != made.end()) return known->second;
    }
    ModelFlags flags{serverFlags, problems};
    std::string problem;
    if (tookArguments(arguments, "", flags, problem)) return interned(key, flags);
    addProblem(problems, found.commandsFile + ": the command of " + modelPath + ": " + problem);
  }
  if (problems.empty()) return interned("folder\n" + folder, files.fromFlagsFile);
  ModelFlags flags = files.fromFlagsFile;
  if (!flags.problem.empty()) addProblem(problems, flags.problem);
  flags.problem = problems;
  return interned("folder\n" + folder + '\0' + problems, flags);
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
