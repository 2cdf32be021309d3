#ifndef LSP_ROOTCHECK_H
#define LSP_ROOTCHECK_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/Rules.h"
#include "language/Workspace.h"
#include "language/options/ModelOptions.h"
#include "lsp/ModelIndex.h"
#include "lsp/TextPositions.h"

// The diagnostics published of one file at most, and the errors after which
// a check stops, whatever -fmax-errors says: a large file of errors next to
// the workspace's models must not take the server's memory and time.
constexpr std::size_t MOST_DIAGNOSTICS = 1000;

// One check of a model from its root file, as "mcgen FILE" checks it: an
// open document's, or that of a model file of the workspace's folders that
// no open document's check reads. What was made of it: the index of its
// names, its files' paths, and their lines as they are asked for.
struct RootCheck {
  std::string path;
  ModelOptions flags;
  // The server checks a model up to so many errors, which were fewer than
  // its flags said.
  bool errorsLimited = false;
  std::string flagsProblem;  // what was wrong with its flags file, as last told
  std::unique_ptr<Workspace> workspace;
  ModelCheck* check = nullptr;  // none before the first check
  std::unique_ptr<ModelIndex> index;
  std::vector<std::string> paths;  // of the check's files, lexically normal

  // The file of the check at `normalPath`, or that is the file `identity`.
  std::optional<std::uint32_t> fileOf(const std::string& normalPath) const;
  std::optional<std::uint32_t> fileOf(const FileIdentity& identity) const;
  std::string_view text(std::uint32_t file) const { return check->sources.text(file); }
  const LineIndex& linesOf(std::uint32_t file);

  // Checks the model again, with these flags (errors limited to
  // MOST_DIAGNOSTICS), reading through `sources`; with `lint`, a model that
  // checks is linted too, its findings among its diagnostics.
  void run(SourceProvider& sources, ModelOptions withFlags,
           std::optional<LintSet> lint = std::nullopt);

 private:
  std::map<std::uint32_t, LineIndex> lines;
};

#endif
