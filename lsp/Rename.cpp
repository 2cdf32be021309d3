#include "lsp/Rename.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "generators/HeaderKinds.h"
#include "language/Keywords.h"
#include "language/Names.h"
#include "lsp/Uris.h"

namespace {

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
  RootCheck* owner;  // a check that has the file
  std::uint32_t file;
  std::string path;                            // the one its edit names
  std::set<std::string> paths;                 // every path the checks reach it by
  std::map<std::size_t, std::uint32_t> spans;  // offset: length
};

// The first error that the checks of `checks` give after the edits and not
// now; empty when there is none.
std::string errorAfter(Documents& documents, const std::vector<RootCheck*>& checks,
                       const std::map<FileIdentity, FileEdits>& edits, const std::string& name) {
  MemorySources renamed(&documents.sources());
  for (const auto& [identity, inFile] : edits) {
    std::string text(inFile.owner->text(inFile.file));
    for (auto span = inFile.spans.rbegin(); span != inFile.spans.rend(); ++span) {
      text.replace(span->first, span->second, name);
    }
    for (const std::string& path : inFile.paths) renamed.set(path, text);
  }
  for (RootCheck* check : checks) {
    std::multiset<std::string> before;
    for (const Diagnostic* diagnostic : check->check->diagnostics.sorted()) {
      if (diagnostic->severity == Severity::Error) before.insert(diagnostic->message);
    }
    Workspace trial(renamed, generatedCode(), check->flags.importDirs, check->flags.warnings,
                    check->flags.maxErrors);
    const ModelCheck& after = trial.check({check->path});
    for (const Diagnostic* diagnostic : after.diagnostics.sorted()) {
      if (diagnostic->severity != Severity::Error) continue;
      const auto known = before.find(diagnostic->message);
      if (known == before.end()) return diagnostic->message;
      before.erase(known);
    }
  }
  return "";
}

// The path of a file of a check that its edit names: the open document's,
// when it is one, else the check's.
std::string editedPath(const Documents& documents, const RootCheck& check, std::uint32_t file) {
  return documents.openPathOf(check, file).value_or(check.paths[file]);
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
  const std::string path = editedPath(documents, check, declaration->where.start.file);
  if (!editable(documents, path)) {
    refuse("cannot rename '" + placeholderOf(occurrence) + "': it is declared in " + path +
           ", outside the workspace's folders");
  }
}

}  // namespace

std::optional<PrepareRenameResult> prepareRename(Documents& documents,
                                                 const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const Occurrence& occurrence = renamableAt(*place);
  refuseOutsideDeclaration(documents, *place->check, occurrence);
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

  // The edits, file by file, in every check that has the declaration.
  const Occurrence* declaration = asked.index->declarationOf(occurrence.kind, occurrence.key);
  const std::vector<RootCheck*> checks =
      declaration
          ? documents.checksWith(asked.check->fileIdentities.at(declaration->where.start.file), &asked)
          : std::vector<RootCheck*>{&asked};
  std::map<FileIdentity, FileEdits> edits;
  for (RootCheck* check : checks) {
    for (const Occurrence* use : check->index->occurrencesOf(occurrence.kind, occurrence.key)) {
      const std::uint32_t file = use->where.start.file;
      const auto [entry, added] = edits.try_emplace(check->check->fileIdentities.at(file));
      FileEdits& inFile = entry->second;
      if (added) inFile = {check, file, editedPath(documents, *check, file), {}, {}};
      inFile.paths.insert(check->paths[file]);
      inFile.spans[check->linesOf(file).offsetOf(use->where.start)] = use->where.length;
    }
  }
  for (const auto& [identity, inFile] : edits) {
    if (!editable(documents, inFile.path)) {
      refuse("cannot rename '" + placeholderOf(occurrence) + "': " + inFile.path +
             " uses it, outside the workspace's folders");
    }
  }

  // The model as it would be: renamed where it is not whole, the checker
  // would give errors it does not give now, in any check it touches.
  const std::string error = errorAfter(documents, checks, edits, name);
  if (!error.empty()) refuse("cannot rename to '" + name + "': mcgen would reject the result: " + error);

  // By path, as before the files were told apart by identity.
  std::map<std::string, const FileEdits*> byPath;
  for (const auto& [identity, inFile] : edits) byPath.emplace(inFile.path, &inFile);
  WorkspaceEdit edit;
  for (const auto& [path, inFile] : byPath) {
    std::vector<TextEdit> list;
    for (const auto& [offset, length] : inFile->spans) {
      list.push_back({documents.rangeOfBytes(*inFile->owner, inFile->file, offset, length), name});
    }
    edit.changes.emplace_back(uriOfPath(path), std::move(list));
  }
  return edit;
}
