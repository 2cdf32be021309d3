#ifndef LSP_MODELINDEX_H
#define LSP_MODELINDEX_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "language/Workspace.h"
#include "language/sources/SourceLocation.h"

// What a name of a model can be to an editor.
enum class SymbolKind : std::uint8_t { StatusType, Component, Service, Import };

// One place where a model names something: a declaration or a use. A
// service's key is "component.service"; an import's is the index of the
// file it reached (or nothing).
struct Occurrence {
  SymbolKind kind;
  bool declaration;
  std::string key;
  SourceRange where;
  std::uint32_t importedFile = ModelCheck::NO_FILE;  // of an import
  std::uint32_t refinement = ModelCheck::NO_FILE;    // a use inside this refinement's demon
};

// Every name of a checked model (checked or not: a model with errors is
// indexed as far as it was parsed), to look up by place and by what it
// names. Names refer to declarations as the checker takes them: the first
// of two of one name.
//
// A service's type names a status type when the model declares one of that
// name; with `everyTypeName`, whenever it is a name, so that what is found
// of a file depends on its text alone (the workspace's index keeps a file's
// occurrences once, for every check that reads it).
class ModelIndex {
 public:
  explicit ModelIndex(const ModelCheck& check, bool everyTypeName = false);

  // The occurrence at a place of a file (the place may be just past it).
  const Occurrence* at(std::uint32_t file, int line, int column) const;
  const Occurrence* declarationOf(SymbolKind kind, const std::string& key) const;
  // Every occurrence of the same thing, declarations included, in order.
  std::vector<const Occurrence*> occurrencesOf(SymbolKind kind, const std::string& key) const;
  const std::vector<Occurrence>& all() const { return occurrences; }

  const ModelCheck& check() const { return *checked; }
  // The declarations by name, for lookups of the source.
  const StatusTypeDecl* statusType(const std::string& name) const;
  const ComponentDecl* component(const std::string& name) const;

 private:
  void add(Occurrence occurrence);

  const ModelCheck* checked;
  std::vector<Occurrence> occurrences;  // by file, line and column
  std::map<std::pair<SymbolKind, std::string>, std::size_t> declarations;
  std::map<std::string, const StatusTypeDecl*> statusTypes;
  std::map<std::string, const ComponentDecl*> components;
};

#endif
