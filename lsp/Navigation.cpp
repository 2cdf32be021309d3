/*
 * Answers where a name is declared and where it is used. Both requests first turn the client's
 * position into a place in a check, then ask that check's index for the occurrence there. Imports
 * part from the other kinds at that point, because they lead to a file and not to a declaration. A
 * definition stays within the one check, while references are gathered by the documents over many
 * checks.
 */
#include "lsp/Navigation.h"

#include <map>
#include <string>

#include "lsp/Uris.h"

namespace {

// Each file named by the first path found for it.
std::vector<Location> locationsOf(const std::vector<FoundName>& found, bool withDeclarations) {
  std::map<FileIdentity, std::string> uris;
  std::vector<Location> list;
  for (const FoundName& name : found) {
    if (name.declaration && !withDeclarations) continue;
    auto named = uris.find(name.identity);
    // The same file can be reached by different paths in different checks. Keyed by identity, its
    // later finds reuse the first URI, so the client sees one file and not several.
    if (named == uris.end()) named = uris.emplace(name.identity, uriOfPath(name.path)).first;
    list.push_back({named->second, name.range});
  }
  return list;
}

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
  // On a second declaration of the same name this leads to the first, the only one the index
  // keeps.
  const Occurrence* declaration = check.index->declarationOf(occurrence->kind, occurrence->key);
  if (!declaration) return std::nullopt;
  return documents.locationOf(check, declaration->where);
}

std::optional<std::vector<Location>> references(Documents& documents, const ReferenceParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return std::nullopt;
  RootCheck& asked = *place->check;
  const Occurrence* occurrence = asked.index->at(place->file, place->location.line, place->location.column);
  // A place in a check where nothing is named gives an empty list, unlike a place in no check,
  // which gives none.
  if (!occurrence) return std::vector<Location>{};
  documents.warnIfIncomplete("references");
  if (occurrence->kind == SymbolKind::Import) {
    // The imports of the same file, in every check.
    if (occurrence->importedFile == ModelCheck::NO_FILE) return std::vector<Location>{};
    // File numbers mean something only within one check, so the number is turned into the file's
    // identity before other checks are asked.
    return locationsOf(documents.importsOf(asked.check->fileIdentities.at(occurrence->importedFile)),
                       true);
  }
  // Every check that has the declaration's file knows of its uses.
  const Occurrence* declaration = asked.index->declarationOf(occurrence->kind, occurrence->key);
  // Stays empty when the name is used but declared nowhere in this check; the search then runs
  // with the kind and key alone.
  std::optional<std::uint32_t> declaredIn;
  if (declaration) declaredIn = declaration->where.start.file;
  return locationsOf(documents.occurrencesOf(asked, occurrence->kind, occurrence->key, declaredIn),
                     params.includeDeclaration);
}
