#include "lsp/Navigation.h"

#include <set>
#include <string>
#include <utility>

namespace {

// Locations, each once.
class LocationList {
 public:
  void add(Location location) {
    JsonWriter range;
    writeJson(range, location.range);
    if (seen.insert({location.uri, range.take()}).second) list.push_back(std::move(location));
  }
  std::vector<Location> take() { return std::move(list); }

 private:
  std::set<std::pair<std::string, std::string>> seen;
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
  LocationList found;
  if (!occurrence) return found.take();
  if (occurrence->kind == SymbolKind::Import) {
    // The imports of the same file, in every check.
    if (occurrence->importedFile == ModelCheck::NO_FILE) return found.take();
    const std::string target = asked.paths[occurrence->importedFile];
    for (RootCheck* check : documents.allChecks(&asked)) {
      for (const Occurrence& other : check->index->all()) {
        if (other.kind != SymbolKind::Import || other.importedFile == ModelCheck::NO_FILE ||
            check->paths[other.importedFile] != target) {
          continue;
        }
        found.add(documents.locationOf(*check, other.where));
      }
    }
    return found.take();
  }
  // Every check that has the declaration's file knows of its uses.
  const Occurrence* declaration = asked.index->declarationOf(occurrence->kind, occurrence->key);
  const std::string declaredIn =
      declaration ? asked.paths[declaration->where.start.file] : std::string();
  for (RootCheck* check : documents.checksWith(declaredIn, &asked)) {
    for (const Occurrence* other : check->index->occurrencesOf(occurrence->kind, occurrence->key)) {
      if (other->declaration && !params.includeDeclaration) continue;
      found.add(documents.locationOf(*check, other->where));
    }
  }
  return found.take();
}
