#ifndef LANGUAGE_WORKSPACE_H
#define LANGUAGE_WORKSPACE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "language/checks/GeneratedCode.h"
#include "language/checks/ModelResolution.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/diagnostics/WarningSettings.h"
#include "language/sources/ModelFile.h"
#include "language/sources/SourceFiles.h"
#include "language/sources/SourceProvider.h"
#include "language/syntax/Ast.h"

// One check of a model: the files read, their syntax tree, what its names
// refer to and every diagnostic, kept together because each refers into the
// ones before it.
struct ModelCheck {
  static constexpr std::uint32_t NO_FILE = UINT32_MAX;

  // A file named to be checked that could not be read: it has no place for
  // a diagnostic to point at.
  struct UnreadableFile {
    std::string path;
    std::string reason;
  };

  explicit ModelCheck(WarningSettings warnings) : diagnostics(sources, std::move(warnings)) {}
  ModelCheck(const ModelCheck&) = delete;
  ModelCheck& operator=(const ModelCheck&) = delete;

  SourceFiles sources;
  ModelAst model;
  Diagnostics diagnostics;
  // Complete when `resolved`: names are resolved only in a model that was
  // read whole and parsed without an error, as otherwise every use of a
  // declaration that failed to parse would be reported again.
  ModelResolution resolution;
  bool resolved = false;
  std::vector<UnreadableFile> unreadable;
  // The file that each of the model's imports reached, NO_FILE for none.
  std::vector<std::uint32_t> importedFiles;
  // Which file each of `sources` is, by index: outputs must not be one.
  std::vector<FileIdentity> fileIdentities;
  // The path at which each of `sources` was read, by index; the same as its
  // name unless the provider shows it under another (see
  // SourceProvider::displayName).
  std::vector<std::string> paths;

  // Read whole, and checked without an error.
  bool succeeded() const { return unreadable.empty() && !diagnostics.hasErrors(); }
};

// The model files that a process works on, read through a source provider
// and checked again whenever it is asked: mcgen checks once, an editor's
// server on every change.
//
// A check reads the named files, in order, and then every file that they
// import, directly or not, into one model. Each file is read once, however
// many paths reach it (a file is its identity), and keeps the name by which
// it was first reached: a named file its path as given, an imported one the
// path it was found at (the importing file's folder or an import folder,
// joined with the import's path). Named files take the first indices; a
// file named and also imported counts as named.
//
// An import is looked for beside the importing file, then in each import
// folder in order, at the folder joined with the import's path, with the
// "." and each "NAME/.." over a plain folder taken out; only a file that the
// provider calls importable counts, and a path that the provider cannot
// look at (a loop of symbolic links) ends the search with its reason.
// An import that cannot be found or read is a diagnostic at the import.
class Workspace {
 public:
  // A check keeps `errorLimit` errors at most and then stops (0: no limit;
  // see Diagnostics::stopAfterErrors). Each check checks the headers that
  // `code` says that the model gives for `choice` (see checkModel).
  Workspace(SourceProvider& provider, const GeneratedCode& code,
            std::vector<std::string> importDirs, WarningSettings warnings = {},
            std::size_t errorLimit = 0, HeaderChoice choice = {})
      : provider(provider),
        code(code),
        importDirs(std::move(importDirs)),
        warnings(std::move(warnings)),
        errorLimit(errorLimit),
        choice(std::move(choice)) {}
  // The description is kept, not copied: it must outlive the workspace.
  Workspace(SourceProvider& provider, GeneratedCode&& code, std::vector<std::string> importDirs,
            WarningSettings warnings = {}, std::size_t errorLimit = 0,
            HeaderChoice choice = {}) = delete;

  // A new check in place of the last one, which goes.
  ModelCheck& check(const std::vector<std::string>& namedFiles);
  // The last check; there must have been one.
  ModelCheck& last() { return *current; }

 private:
  SourceProvider& provider;
  const GeneratedCode& code;
  const std::vector<std::string> importDirs;
  const WarningSettings warnings;
  const std::size_t errorLimit;
  const HeaderChoice choice;
  std::unique_ptr<ModelCheck> current;
};

#endif
