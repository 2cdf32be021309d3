#include "lsp/Rename.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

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

// The places to change in one file.
struct FileEdits {
  RootCheck* owner;  // a check that has the file
  std::uint32_t file;
  std::map<std::size_t, std::uint32_t> spans;  // offset: length
};

// The first error that the checks of `checks` give after the edits and not
// now; empty when there is none.
std::string errorAfter(Documents& documents, const std::vector<RootCheck*>& checks,
                       const std::map<std::string, FileEdits>& edits, const std::string& name) {
  MemorySources renamed(&documents.sources());
  for (const auto& [path, inFile] : edits) {
    std::string text(inFile.owner->text(inFile.file));
    for (auto span = inFile.spans.rbegin(); span != inFile.spans.rend(); ++span) {
      text.replace(span->first, span->second, name);
    }
    renamed.set(path, std::move(text));
  }
  for (RootCheck* check : checks) {
    std::multiset<std::string> before;
    for (const Diagnostic* diagnostic : check->check->diagnostics.sorted()) {
      if (diagnostic->severity == Severity::Error) before.insert(diagnostic->message);
    }
    Workspace trial(renamed, check->flags.importDirs, check->flags.warnings, check->flags.maxErrors);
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

}  // namespace

std::optional<PrepareRenameResult> prepareRename(Documents& documents,
                                                 const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const Occurrence& occurrence = renamableAt(*place);
  std::string placeholder = occurrence.key;
  if (occurrence.kind == SymbolKind::Service) placeholder.erase(0, placeholder.find('.') + 1);
  return PrepareRenameResult{documents.rangeOf(*place->check, occurrence.where), placeholder};
}

std::optional<WorkspaceEdit> renameEdits(Documents& documents, const RenameParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  const std::string& name = params.newName;
  RootCheck& asked = *place->check;
  const Occurrence& occurrence = renamableAt(*place);
  const std::string refusal = refusalOfName(asked, occurrence, name);
  if (!refusal.empty()) refuse("cannot rename to '" + name + "': " + refusal);

  // The edits, file by file, in every check that has the declaration.
  const Occurrence* declaration = asked.index->declarationOf(occurrence.kind, occurrence.key);
  const std::vector<RootCheck*> checks =
      documents.checksWith(declaration ? asked.paths[declaration->where.start.file] : "", &asked);
  std::map<std::string, FileEdits> edits;  // by path
  for (RootCheck* check : checks) {
    for (const Occurrence* use : check->index->occurrencesOf(occurrence.kind, occurrence.key)) {
      const std::uint32_t file = use->where.start.file;
      FileEdits& inFile =
          edits.try_emplace(check->paths[file], FileEdits{check, file, {}}).first->second;
      inFile.spans[check->linesOf(file).offsetOf(use->where.start)] = use->where.length;
    }
  }

  // The model as it would be: renamed where it is not whole, the checker
  // would give errors it does not give now, in any check it touches.
  const std::string error = errorAfter(documents, checks, edits, name);
  if (!error.empty()) refuse("cannot rename to '" + name + "': mcgen would reject the result: " + error);

  WorkspaceEdit edit;
  for (const auto& [path, inFile] : edits) {
    std::vector<TextEdit> list;
    for (const auto& [offset, length] : inFile.spans) {
      list.push_back({documents.rangeOfBytes(*inFile.owner, inFile.file, offset, length), name});
    }
    edit.changes.emplace_back(uriOfPath(path), std::move(list));
  }
  return edit;
}
