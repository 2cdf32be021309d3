/*
 * Runs the check of one model and keeps what is derived from it. A run replaces the workspace, the
 * index, the paths and the line indexes together, so references taken from an earlier run are no
 * longer valid. A file's number is the same in the check's sources, in the paths and in linesOf.
 */
#include "lsp/RootCheck.h"

#include <filesystem>

#include "findings/FindingReporter.h"
#include "findings/Lint.h"
#include "generators/HeaderKinds.h"

std::optional<std::uint32_t> RootCheck::fileOf(const std::string& normalPath) const {
  // Compares spellings only, so the caller must pass a lexically normal path.
  for (std::size_t file = 0; file < paths.size(); ++file) {
    if (paths[file] == normalPath) return static_cast<std::uint32_t>(file);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> RootCheck::fileOf(const FileIdentity& identity) const {
  if (!check) return std::nullopt;
  const std::vector<FileIdentity>& identities = check->fileIdentities;
  for (std::size_t file = 0; file < identities.size(); ++file) {
    if (identities[file] == identity) return static_cast<std::uint32_t>(file);
  }
  return std::nullopt;
}

const LineIndex& RootCheck::linesOf(std::uint32_t file) {
  auto found = lines.find(file);
  // Built once for each file. Adding to a std::map moves no other entry, so references given out
  // earlier hold until the next run.
  if (found == lines.end()) found = lines.emplace(file, LineIndex(text(file))).first;
  return found->second;
}

void RootCheck::run(SourceProvider& sources, ModelOptions withFlags,
                    std::optional<LintSet> lint) {
  flags = std::move(withFlags);
  std::size_t& limit = flags.maxErrors;
  // A limit of 0 counts as none: 0 and 5000 both become 1000 and set errorsLimited, while 200
  // stays as it is.
  errorsLimited = limit == 0 || limit > MOST_DIAGNOSTICS;
  if (errorsLimited) limit = MOST_DIAGNOSTICS;
  // These were made from the old workspace, so they go before it does.
  index.reset();
  lines.clear();
  check = nullptr;
  workspace = std::make_unique<Workspace>(sources, generatedCode(), flags.importDirs, flags.warnings,
                                          flags.maxErrors);
  check = &workspace->check({path});
  if (lint && check->succeeded()) {
    FindingReporter findings(check->diagnostics);
    lintModel(*check, *lint, findings);
  }
  paths.clear();
  // Pushed in the order of the sources, so that a path's place is its file number.
  for (std::size_t file = 0; file < check->sources.size(); ++file) {
    paths.push_back(std::filesystem::path(check->sources.name(file)).lexically_normal().string());
  }
  index = std::make_unique<ModelIndex>(*check);
}
