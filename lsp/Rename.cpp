#include "lsp/Rename.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "generators/HeaderKinds.h"
#include "language/cpp/Names.h"
#include "language/sources/DiskSources.h"
#include "language/syntax/Keywords.h"
#include "language/system/UsableProcessors.h"
#include "lsp/IndexSources.h"
#include "lsp/ParallelWork.h"
#include "lsp/Uris.h"

namespace {

// How long a rename waits for the index to be complete before it is refused.
constexpr std::chrono::milliseconds RENAME_WAITS_FOR_THE_INDEX{2000};

bool isIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

[[noreturn]] void refuse(std::string why) { throw LspError{ErrorCode::RequestFailed, std::move(why)}; }

// The name as written: a service's without its component.
std::string placeholderOf(const Occurrence& occurrence) {
  std::string name = occurrence.key;
  if (occurrence.kind == SymbolKind::Service) name.erase(0, name.find('.') + 1);
  return name;
}

// The renamable thing at a place.
const Occurrence& renamableAt(const Place& place) {
  const Occurrence* occurrence =
      place.check->index->at(place.file, place.location.line, place.location.column);
  if (!occurrence || occurrence->kind == SymbolKind::Import) {
    refuse("only a status type, a component or a service can be renamed");
  }
  return *occurrence;
}

// Why renaming the thing of `occurrence` to `name` is refused; empty when
// it is not.
std::string refusalOfName(RootCheck& check, const Occurrence& occurrence, const std::string& name) {
  if (!isIdentifier(name)) return "'" + name + "' is not a name";
  if (isCppKeyword(name)) return "'" + name + "' is a C++ keyword";
  if (keywordNamed(name)) return "'" + name + "' is a keyword of model files";
  std::string newKey = name;
  if (occurrence.kind == SymbolKind::Service) {
    newKey = occurrence.key.substr(0, occurrence.key.find('.') + 1) + name;
  }
  if (newKey != occurrence.key && check.index->declarationOf(occurrence.kind, newKey)) {
    return "'" + name + "' is declared already";
  }
  return "";
}

// The places to change in one file, whatever paths reach it.
struct FileEdits {
  std::string path;             // the one its edit names
  std::set<std::string> paths;  // every path the checks reach it by
  // By line and byte column: the length there, and the range as the client
  // counts it.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, TextRange>> spans;
  std::string text;     // as it is now
  std::string renamed;  // as the rename makes it
};

// The text of a file with the rename's edits.
std::string renamedText(const FileEdits& inFile, const std::string& name) {
  std::string text = inFile.text;
  const LineIndex lines(inFile.text);
  for (auto span = inFile.spans.rbegin(); span != inFile.spans.rend(); ++span) {
    const SourceLocation at{0, static_cast<int>(span->first.first) + 1,
                            static_cast<int>(span->first.second) + 1};
    text.replace(lines.offsetOf(at), span->second.first, name);
  }
  return text;
}

// A rename edits only files that the user has open or that are in the
// workspace: a file elsewhere (in an import folder, say) has users that the
// server never saw.
bool editable(const Documents& documents, const std::string& path) {
  return documents.isOpen(path) || documents.inWorkspace(path);
}

// Refuses what is declared in a file that a rename may not edit.
void refuseOutsideDeclaration(const Documents& documents, const RootCheck& check,
                              const Occurrence& occurrence) {
  const Occurrence* declaration = check.index->declarationOf(occurrence.kind, occurrence.key);
  if (!declaration) return;
  const std::uint32_t file = declaration->where.start.file;
  const std::string path = documents.openPathOf(check, file).value_or(check.paths[file]);
  if (!editable(documents, path)) {
    refuse("cannot rename '" + placeholderOf(occurrence) + "': it is declared in " + path +
           ", outside the workspace's folders");
  }
}

// Refuses a rename that may not see every file that uses the name: the
// index is not complete, or a model file of the workspace cannot be read.
void refuseUnseenUsers(Documents& documents, const Occurrence& occurrence) {
  // An index that is almost done (a small workspace, a pass after a change)
  // is waited for a little: a refusal is for one that is far from done.
  if (const WorkspaceIndex* index = documents.workspaceIndex()) {
    index->waitUntilComplete(RENAME_WAITS_FOR_THE_INDEX);
  }
  const std::string why = documents.incompleteness();
  if (!why.empty()) {
    refuse("cannot rename '" + placeholderOf(occurrence) + "' yet: " + why +
           ", and a rename must change every file that uses it");
  }
  if (WorkspaceIndex* index = documents.workspaceIndex()) {
    for (const auto& [path, reason] : index->unreadableRoots()) {
      if (documents.isOpen(path)) continue;
      refuse("cannot rename '" + placeholderOf(occurrence) + "': " + path + " cannot be read (" +
             reason + "), and it may use it");
    }
  }
}

// The errors of a check, to compare with after the rename.
std::multiset<std::string> errorsOf(const ModelCheck& check) {
  std::multiset<std::string> errors;
  for (const Diagnostic* diagnostic : check.diagnostics.sorted()) {
    if (diagnostic->severity == Severity::Error) errors.insert(diagnostic->message);
  }
  return errors;
}

// The first error of `after` that `before` does not hold; empty for none.
std::string newError(std::multiset<std::string> before, const ModelCheck& after) {
  for (const Diagnostic* diagnostic : after.diagnostics.sorted()) {
    if (diagnostic->severity != Severity::Error) continue;
    const auto known = before.find(diagnostic->message);
    if (known == before.end()) return diagnostic->message;
    before.erase(known);
  }
  return "";
}

// The first error that the checks of `checks` (open documents') and of
// `indexRoots` give after the edits and not now; empty when there is none.
// The index's roots are checked on as many threads as there are processors.
std::string errorAfter(Documents& documents, const std::vector<RootCheck*>& checks,
                       const std::vector<std::string>& indexRoots,
                       const std::map<FileIdentity, FileEdits>& edits) {
  // The open documents' checks read the renamed texts of their own files
  // before the open documents' and the disk's.
  MemorySources renamed(&documents.sources());
  if (!checks.empty()) {
    std::unordered_map<std::string, const std::string*> byPath;
    for (const auto& [identity, inFile] : edits) {
      for (const std::string& path : inFile.paths) byPath.emplace(path, &inFile.renamed);
    }
    for (RootCheck* check : checks) {
      for (const std::string& path : check->paths) {
        const auto found = byPath.find(path);
        if (found != byPath.end()) renamed.set(path, *found->second);
      }
    }
  }
  for (RootCheck* check : checks) {
    documents.stopIfCancelled();
    Workspace trial(renamed, generatedCode(), check->flags.importDirs, check->flags.warnings,
                    check->flags.maxErrors);
    const std::string error = newError(errorsOf(*check->check), trial.check({check->path}));
    if (!error.empty()) return error;
  }
  WorkspaceIndex* index = documents.workspaceIndex();
  if (!index || indexRoots.empty()) return "";
  // The index's roots read as the index reads: the renamed texts over the
  // open documents', then the disk, each file on disk looked at once.
  auto texts = std::make_shared<OpenTexts>(*documents.openTextsNow());
  for (const auto& [identity, inFile] : edits) {
    const auto text = std::make_shared<const std::string>(inFile.renamed);
    for (const std::string& path : inFile.paths) texts->texts[path] = {text, {}, true, identity};
  }
  DiskFiles disk;
  // Each root's first new error; the first root's that has one is told.
  std::vector<std::string> errors(indexRoots.size());
  std::atomic<bool> found{false};
  inParallel(indexRoots.size(), usableProcessors(),
             [&](std::size_t i) {
               try {
                 const WorkspaceIndex::RootOfCheck root = index->rootOfCheck(indexRoots[i]);
                 IndexSources sources(texts, disk);
                 Workspace trial(sources, generatedCode(), root.flags.importDirs, root.flags.warnings,
                                 root.flags.maxErrors);
                 errors[i] = newError({root.errors.begin(), root.errors.end()}, trial.check({root.path}));
               } catch (const std::bad_alloc&) {
                 errors[i] = "out of memory";
               }
               if (!errors[i].empty()) found = true;
             },
             [&] { return found || documents.isCancelled(); });
  documents.stopIfCancelled();
  for (const std::string& error : errors) {
    if (!error.empty()) return error;
  }
  return "";
}

}  // namespace

std::optional<PrepareRenameResult> prepareRename(Documents& documents,
                                                 const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const Occurrence& occurrence = renamableAt(*place);
  refuseOutsideDeclaration(documents, *place->check, occurrence);
  refuseUnseenUsers(documents, occurrence);
  return PrepareRenameResult{documents.rangeOf(*place->check, occurrence.where),
                             placeholderOf(occurrence)};
}

std::optional<WorkspaceEdit> renameEdits(Documents& documents, const RenameParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const std::string& name = params.newName;
  RootCheck& asked = *place->check;
  const Occurrence& occurrence = renamableAt(*place);
  const std::string refusal = refusalOfName(asked, occurrence, name);
  if (!refusal.empty()) refuse("cannot rename to '" + name + "': " + refusal);
  refuseOutsideDeclaration(documents, asked, occurrence);
  refuseUnseenUsers(documents, occurrence);

  // The edits, file by file, in every check that has the declaration.
  const Occurrence* declaration = asked.index->declarationOf(occurrence.kind, occurrence.key);
  std::optional<std::uint32_t> declaredIn;
  if (declaration) declaredIn = declaration->where.start.file;
  std::vector<RootCheck*> checks;
  std::vector<std::string> indexRoots;
  std::map<FileIdentity, FileEdits> edits;
  for (const FoundName& use :
       documents.occurrencesOf(asked, occurrence.kind, occurrence.key, declaredIn, &checks, &indexRoots)) {
    const auto [entry, added] = edits.try_emplace(use.identity);
    FileEdits& inFile = entry->second;
    if (added) inFile.path = use.path;
    inFile.paths.insert(use.path);
    inFile.paths.insert(use.alsoAt.begin(), use.alsoAt.end());
    inFile.spans[{use.line, use.byteColumn}] = {use.length, use.range};
  }
  for (const auto& [identity, inFile] : edits) {
    if (!editable(documents, inFile.path)) {
      refuse("cannot rename '" + placeholderOf(occurrence) + "': " + inFile.path +
             " uses it, outside the workspace's folders");
    }
  }
  documents.stopIfCancelled();
  // Their texts now: an open document's, else the disk's, read side by side.
  std::vector<FileEdits*> files;
  for (auto& [identity, inFile] : edits) files.push_back(&inFile);
  std::vector<std::string> unreadable(files.size());
  inParallel(files.size(), usableProcessors(), [&](std::size_t i) {
    FileEdits& inFile = *files[i];
    if (const std::string* open = documents.sources().find(inFile.path)) {
      inFile.text = *open;
      inFile.renamed = renamedText(inFile, name);
      return;
    }
    FileIdentity identity;
    DiskSources disk;
    if (!disk.read(inFile.path, ModelFileKind::Regular, inFile.text, identity, unreadable[i])) {
      if (unreadable[i].empty()) unreadable[i] = "it cannot be read";
    }
    inFile.renamed = renamedText(inFile, name);
  });
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!unreadable[i].empty()) {
      refuse("cannot rename '" + placeholderOf(occurrence) + "': " + files[i]->path +
             " uses it and cannot be read (" + unreadable[i] + ")");
    }
  }
  // Only the index's roots that no open document's check stands for.
  indexRoots.erase(std::remove_if(indexRoots.begin(), indexRoots.end(),
                                  [&](const std::string& root) { return documents.isOpen(root); }),
                   indexRoots.end());

  // The model as it would be: renamed where it is not whole, the checker
  // would give errors it does not give now, in any check it touches.
  const std::string error = errorAfter(documents, checks, indexRoots, edits);
  if (!error.empty()) refuse("cannot rename to '" + name + "': mcgen would reject the result: " + error);

  // By path, as before the files were told apart by identity.
  std::map<std::string, const FileEdits*> byPath;
  for (const auto& [identity, inFile] : edits) byPath.emplace(inFile.path, &inFile);
  WorkspaceEdit edit;
  for (const auto& [path, inFile] : byPath) {
    std::vector<TextEdit> list;
    for (const auto& [at, span] : inFile->spans) list.push_back({span.second, name});
    edit.changes.emplace_back(uriOfPath(path), std::move(list));
  }
  return edit;
}
