#ifndef LANGUAGE_BUILDCOMMANDS_H
#define LANGUAGE_BUILDCOMMANDS_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The build's commands of model files, as builds write them into
// mcgen_commands.json (modegen_generate_headers, mcgen --commands-out, the
// Bazel rule's output group): for each model file, the folder the build
// runs mcgen in and the arguments it runs it with, in the shape of a
// compilation database (compile_commands.json). What is here reads and
// writes the text, and says where such a file is looked for; the disk is
// the caller's.

// The name of the file.
extern const char* const BUILD_COMMANDS_FILE;  // "mcgen_commands.json"

struct BuildCommand {
  // Where mcgen runs: absolute, or relative to the folder of the commands
  // file (as the Bazel rule writes it, "."). Not empty.
  std::string directory;
  // The model file: absolute, or relative to `directory`. Not empty.
  std::string file;
  // mcgen's command line, the program first (never empty).
  std::vector<std::string> arguments;

  bool operator==(const BuildCommand& other) const {
    return directory == other.directory && file == other.file && arguments == other.arguments;
  }
};

// Reads the text of a commands file into `commands`, in the file's order.
// A text of blanks alone holds none. Anything else must be a JSON array of
// objects, each with the members "directory" and "file", strings that are
// not empty, and "arguments", an array of strings that is not empty; other
// members (a compilation database's "output") are passed over, "command"
// alone (a shell's command line) is not taken. Strings are taken as bytes:
// a path need not be UTF-8. False, with `problem` saying where and what
// ("line 3, column 7: expected ',' or ']'"), for a text that is not one.
bool readBuildCommands(std::string_view text, std::vector<BuildCommand>& commands,
                       std::string& problem);

// The text of a commands file that holds `commands`: each once, one object
// to a few lines, sorted by their text, so that the same commands give the
// same bytes whatever their order. Strings are written as they are but for
// '"', '\' and control characters, escaped; a path's other bytes are kept
// whatever they are. (modegen_generate_headers writes the same text.)
std::string buildCommandsText(std::vector<BuildCommand> commands);

// The model file of a command, absolute and lexically normal:
// `file` taken from `directory`, and that from `commandsFolder`, the
// absolute folder of the commands file.
std::string modelPathOf(const BuildCommand& command, const std::string& commandsFolder);

// `commands` with `added` in place of the commands of the same model files
// (as modelPathOf gives them): the last run of a model is the build's word
// on it.
void mergeBuildCommands(std::vector<BuildCommand>& commands, const std::vector<BuildCommand>& added,
                        const std::string& commandsFolder);

// What the build checks a model with: the options of its command that say
// how a model is checked, those of the table of model options
// (ModelOptions.h), which mcgen and mcgen-lsp share, and whether the build
// lints it.
struct BuildFlags {
  std::vector<std::string> importDirs;  // absolute, lexically normal, searched in order
  // The other options, one argument each, in the command's order:
  // "--werror", "-Wno-NAME", "-fmax-errors=N", and "--lint" or "--lint=SET"
  // as the command has it (the rules and their sets are the reader's).
  std::vector<std::string> checkOptions;

  // The flags as arguments that readModelOptions() takes: "-I" and each
  // folder, then the other options.
  std::vector<std::string> arguments() const;
};

// The flags of a command: its options of the table of model options, read
// as the command lines read them ("-I DIR", "-IDIR", "--import-dir=DIR"...),
// folders taken from the command's directory, and "--lint[=SET]" as it is.
// The program and the model files (any argument that is no option, and all
// after "--") are passed over. False, with `problem` set as a command line
// says it, for any other option, or a value that its option does not take
// (a warning that is none).
bool buildFlagsOf(const BuildCommand& command, const std::string& commandsFolder,
                  BuildFlags& flags, std::string& problem);

// Where the commands of a model file are looked for, as clangd looks for
// compile_commands.json.
struct BuildCommandsLookup {
  // The workspace's folder that holds the model (absolute): folders above
  // it are not looked in, and a model outside it has no commands file but
  // `commandsDir`'s. Empty: up to the file system's root.
  std::string workspaceRoot;
  // A folder named outright (--commands-dir): its commands file is the one,
  // and no other is looked for. Empty: none.
  std::string commandsDir;
};

// The files to look in for the commands of the model at `modelPath`
// (absolute), in order: the commands file of the model's folder and then
// of that folder's build/ subfolder, and so for each folder above it up to
// the workspace's root; or `commandsDir`'s alone.
std::vector<std::string> buildCommandsCandidates(const std::string& modelPath,
                                                 const BuildCommandsLookup& lookup);

// A commands file as its reader saw it.
struct BuildCommandsFile {
  std::string path;  // absolute
  std::vector<BuildCommand> commands;
  std::string problem;  // why it could not be read as commands; empty when it could
  // The first command of each model file (as modelPathOf gives it), by its
  // path: a file of a monorepo's build holds a command for each of
  // thousands of models, each looked up.
  std::unordered_map<std::string, std::size_t> firstOfModel;

  // The first command for the model at `model` (absolute, lexically
  // normal); null for none.
  const BuildCommand* commandFor(const std::string& model) const;
};

// The commands file at `path` (absolute) with the text `text`.
BuildCommandsFile buildCommandsFileOf(const std::string& path, std::string_view text);

// What the lookup found for a model.
struct BuildFlagsFound {
  std::string commandsFile;  // the file whose command gave `flags`; empty: none did
  BuildFlags flags;
  // The files on the way that could not be read as commands files, and
  // commands for the model that could not be taken: "PATH: what is wrong".
  std::vector<std::string> problems;
};

// The flags of the model at `modelPath` (absolute): those of the first
// command for it (in its file's order) in the first of the candidates that
// holds one. A candidate file that cannot be read, or whose command for the
// model cannot be taken, is passed over with a problem. `fileAt(path)`
// gives the commands file at a candidate's path, or null where there is
// none: the caller reads the disk, and may keep what it read.
BuildFlagsFound buildFlagsFor(
    const std::string& modelPath, const BuildCommandsLookup& lookup,
    const std::function<const BuildCommandsFile*(const std::string& path)>& fileAt);

#endif
