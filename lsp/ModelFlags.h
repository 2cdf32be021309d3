#ifndef LSP_MODELFLAGS_H
#define LSP_MODELFLAGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "findings/Rules.h"
#include "language/ModelOptions.h"
#include "language/SourceProvider.h"

// How the server checks a model file: the options of its own command line,
// then those that the project gives for the model. Here that is a file
// mcgen_flags.txt, as clangd reads compile_flags.txt: in the model's folder
// or the nearest folder above it that has one, up to the folder `stopAt`
// (the workspace's folder that holds the model; empty: up to the root),
// one argument a line, folders relative to the file's folder. (A database
// of the build's commands for each model would be looked up here too,
// before the flags file.)
// A flags file may also hold "--lint" or "--lint=SET", as mcgen takes it:
// the server then shows what the lint rules of SET find, as warnings.
struct ModelFlags {
  ModelOptions options;
  // What was wrong with the project's flags, which are then not used;
  // empty when nothing was.
  std::string problem;
  std::optional<LintSet> lint = std::nullopt;
};

ModelFlags flagsFor(const std::string& modelPath, const ModelOptions& serverFlags,
                    SourceProvider& disk, const std::string& stopAt);
// The same for a model of the workspace of `folders` (lexically normal):
// no flags file is looked for above the folder that holds the model; for a
// model outside them, only in its own folder (with no folders, up to the
// root).
ModelFlags flagsForModel(const std::string& modelPath, const ModelOptions& serverFlags,
                         SourceProvider& disk, const std::vector<std::string>& folders);

// What tells two models' flags apart, in 64 bits: their import folders in
// order, what each warning is, the limit of errors, the lint set, and the
// problem.
std::uint64_t digestOfFlags(const ModelFlags& flags);

// The arguments of a flags file: one a line, without the line's end and
// trailing blanks; empty lines are skipped.
std::vector<std::string> argumentsOfFlagsFile(const std::string& text);

#endif
