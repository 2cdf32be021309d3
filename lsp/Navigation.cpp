#include "lsp/Navigation.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "lsp/Uris.h"

namespace {

// Locations, each once, whatever check and path reached its file: a file
// is named by the first path found for it.
class LocationList {
 public:
  explicit LocationList(Documents& documents) : documents(documents) {}

  void add(RootCheck& check, const SourceRange& where) {
    const FileIdentity& identity = check.check->fileIdentities.at(where.start.file);
    const std::size_t offset = check.linesOf(where.start.file).offsetOf(where.start);
    if (!seen.insert({identity, offset, where.length}).second) return;
    Location location = documents.locationOf(check, where);
    const auto named = uris.emplace(identity, location.uri).first;
    location.uri = named->second;
    list.push_back(std::move(location));
  }
  std::vector<Location> take() { return std::move(list); }

 private:
  Documents& documents;
  std::set<std::tuple<FileIdentity, std::size_t, std::uint32_t>> seen;
  std::map<FileIdentity, std::string> uris;
  std::vector<Location> list;
};

}  // namespace

std::optional<Location> definition(Documents& documents, const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  RootCheck& check = *place->check;
  const Occurrence* occurrence = check.index->at(place->file, place->location.line, place->location.column);
  if (!occurrence) return std::nullopt;
  if (occurrence->kind == SymbolKind::Import) {
    if (occurrence->importedFile == ModelCheck::NO_FILE) return std::nullopt;
    return documents.locationOfFile(check, occurrence->importedFile);
  }
  const Occurrence* declaration = check.index->declarationOf(occurrence->kind, occurrence->key);
  if (!declaration) return std::nullopt;
  return documents.locationOf(check, declaration->where);
}

std::optional<std::vector<Location>> references(Documents& documents, const ReferenceParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  RootCheck& asked = *place->check;
  const Occurrence* occurrence = asked.index->at(place->file, place->location.line, place->location.column);
  LocationList found(documents);
  if (!occurrence) return found.take();
  const std::vector<FileIdentity>& identities = asked.check->fileIdentities;
  if (occurrence->kind == SymbolKind::Import) {
    // The imports of the same file, in every check.
    if (occurrence->importedFile == ModelCheck::NO_FILE) return found.take();
    const FileIdentity target = identities.at(occurrence->importedFile);
    for (RootCheck* check : documents.allChecks(&asked)) {
      for (const Occurrence& other : check->index->all()) {
        if (other.kind == SymbolKind::Import && other.importedFile != ModelCheck::NO_FILE &&
            check->check->fileIdentities.at(other.importedFile) == target) {
          found.add(*check, other.where);
        }
      }
    }
    return found.take();
  }
  // Every check that has the declaration's file knows of its uses.
  const Occurrence* declaration = asked.index->declarationOf(occurrence->kind, occurrence->key);
  const std::vector<RootCheck*> checks =
      declaration ? documents.checksWith(identities.at(declaration->where.start.file), &asked)
                  : std::vector<RootCheck*>{&asked};
  for (RootCheck* check : checks) {
    for (const Occurrence* other : check->index->occurrencesOf(occurrence->kind, occurrence->key)) {
      if (other->declaration && !params.includeDeclaration) continue;
      found.add(*check, other->where);
    }
  }
  return found.take();
}
