#ifndef LSP_MODELFLAGS_H
#define LSP_MODELFLAGS_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "findings/Rules.h"
#include "language/BuildCommands.h"
#include "language/ModelOptions.h"
#include "language/SourceProvider.h"
#include "lsp/IndexSources.h"

// How the server checks a model file: the options of its own command line,
// then those that the project gives for the model. The project gives them
// in two kinds of file, as clangd reads compile_commands.json and
// compile_flags.txt:
// - the build's commands, mcgen_commands.json (language/BuildCommands.h),
//   looked for by the rules there: the first command for the model in the
//   model's folder, its build/ subfolder, and so up to the workspace's
//   folder that holds the model; or in the one folder named outright;
// - else a file mcgen_flags.txt in the model's folder or the nearest folder
//   above it that has one, up to the workspace's folder (for a model outside
//   the folders, only in its own folder; with no folders, up to the root),
//   one argument a line, folders relative to the file's folder.
// Either may also hold "--lint" or "--lint=SET", as mcgen takes it: the
// server then shows what the lint rules of SET find, as warnings.
struct ModelFlags {
  ModelOptions options;
  // What was wrong with the project's files on the way, a line each: a
  // commands file that holds no commands, a command or a flags file that
  // cannot be taken (which are then not used); empty when nothing was.
  std::string problem;
  std::optional<LintSet> lint = std::nullopt;
};

// Where the project's flags of a model are looked for.
struct FlagsLookup {
  // The workspace's folders, lexically normal; none: up to the root.
  std::vector<std::string> folders;
  // The folder of the build's commands named outright (mcgen-lsp
  // --commands-dir), absolute: the one commands file looked at. Empty:
  // they are looked for.
  std::string commandsDir;
};

// The build's commands files as the server read them, each read again once
// its stamp changed, or when it had changed just before it was read (a
// file of a monorepo's build may hold the commands of 100,000 models, and
// each check of an open document looks at it). Safe to use from several
// threads.
class CommandsFiles {
 public:
  // The commands file at `path` (absolute) as it is now; null where there
  // is no regular file.
  std::shared_ptr<const BuildCommandsFile> at(const std::string& path);

 private:
  struct Kept {
    FileStamp stamp;
    bool settled = false;
    std::shared_ptr<const BuildCommandsFile> file;
  };
  std::mutex lock;
  std::unordered_map<std::string, Kept> files;
};

// The project's flags of models as one look at the disk finds them: the
// files of each folder are looked at once, and the flags that models share
// are made once (the commands of a build's models differ only in their
// model files). Safe to use from several threads; a new one looks again.
class ProjectFlags {
 public:
  struct Found {
    ModelFlags flags;
    std::uint64_t digest = 0;  // digestOfFlags
  };

  // `disk` reads the flags files; `commands` keeps the commands files.
  ProjectFlags(ModelOptions serverFlags, FlagsLookup lookup, SourceProvider& disk,
               CommandsFiles& commands);

  // The flags of the model at `modelPath` (absolute, lexically normal).
  std::shared_ptr<const Found> of(const std::string& modelPath);

 private:
  // What the model files of one folder share: the commands files on the
  // way up, and the flags of the flags file.
  struct Folder {
    std::map<std::string, std::shared_ptr<const BuildCommandsFile>> commands;  // by path
    ModelFlags fromFlagsFile;
  };
  const Folder& folderOf(const std::string& modelPath, const std::string& folder);
  std::shared_ptr<const Found> interned(const std::string& key, const ModelFlags& flags);

  const ModelOptions serverFlags;
  const FlagsLookup lookup;
  SourceProvider& disk;
  CommandsFiles& commands;
  std::mutex lock;
  std::unordered_map<std::string, std::unique_ptr<Folder>> folders;
  std::unordered_map<std::string, std::shared_ptr<const Found>> made;
};

// What tells two models' flags apart, in 64 bits: their import folders in
// order, what each warning is, the limit of errors, the lint set, and the
// problem.
std::uint64_t digestOfFlags(const ModelFlags& flags);

// The arguments of a flags file: one a line, without the line's end and
// trailing blanks; empty lines are skipped.
std::vector<std::string> argumentsOfFlagsFile(const std::string& text);

#endif
