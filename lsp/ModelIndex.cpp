#include "lsp/ModelIndex.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

bool before(const SourceLocation& a, const SourceLocation& b) {
  return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
}

std::string serviceKey(std::string_view component, std::string_view service) {
  return std::string(component) + "." + std::string(service);
}

bool isName(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

ModelIndex::ModelIndex(const ModelCheck& check, bool everyTypeName) : checked(&check) {
  const ModelAst& model = check.model;
  for (const StatusTypeDecl& type : model.statusTypes) {
    statusTypes.emplace(std::string(type.name.text), &type);
  }
  for (const ComponentDecl& component : model.components) {
    components.emplace(std::string(component.name.text), &component);
  }
  const auto name = [&](SymbolKind kind, bool declaration, const Name& named, std::string key,
                        std::uint32_t refinement = ModelCheck::NO_FILE) {
    if (named.text.empty()) return;
    add({kind, declaration, std::move(key), named.range(), ModelCheck::NO_FILE, refinement});
  };
  // A type of a service names a status type when its text is one.
  const auto type = [&](const TypeText& text) {
    const bool named = everyTypeName ? isName(text.text) : statusTypes.count(text.text) != 0;
    if (named && text.length == text.text.size()) {
      add({SymbolKind::StatusType, false, text.text, text.range()});
    }
  };

  for (std::size_t i = 0; i < model.imports.size(); ++i) {
    const ImportDecl& import = model.imports[i];
    const std::uint32_t file =
        i < check.importedFiles.size() ? check.importedFiles[i] : ModelCheck::NO_FILE;
    add({SymbolKind::Import, false, std::to_string(file), import.range(), file});
  }
  for (const StatusTypeDecl& statusType : model.statusTypes) {
    name(SymbolKind::StatusType, true, statusType.name, std::string(statusType.name.text));
  }
  for (const ComponentDecl& component : model.components) {
    name(SymbolKind::Component, true, component.name, std::string(component.name.text));
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        name(SymbolKind::StatusType, false, variable.type, std::string(variable.type.text));
      }
    }
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        type(service.returnType);
        name(SymbolKind::Service, true, service.name,
             serviceKey(component.name.text, service.name.text));
        for (const ParameterDecl& parameter : service.parameters) type(parameter.type);
      }
    }
  }
  for (std::size_t i = 0; i < model.refinements.size(); ++i) {
    const RefineDecl& refinement = model.refinements[i];
    const auto index = static_cast<std::uint32_t>(i);
    name(SymbolKind::Component, false, refinement.component,
         std::string(refinement.component.text), index);
    if (refinement.demon) {
      const DemonDecl& demon = *refinement.demon;
      name(SymbolKind::StatusType, false, demon.statusType, std::string(demon.statusType.text),
           index);
      name(SymbolKind::Component, false, demon.provider, std::string(demon.provider.text), index);
      name(SymbolKind::Service, false, demon.service,
           serviceKey(demon.provider.text, demon.service.text), index);
    }
    if (refinement.references) {
      name(SymbolKind::Component, false, *refinement.references,
           std::string(refinement.references->text), index);
    }
  }
  std::stable_sort(occurrences.begin(), occurrences.end(),
                   [](const Occurrence& a, const Occurrence& b) {
                     return before(a.where.start, b.where.start);
                   });
  for (std::size_t i = 0; i < occurrences.size(); ++i) {
    const Occurrence& occurrence = occurrences[i];
    if (!occurrence.declaration) continue;
    // The first in the model's order, which is the order of the files.
    declarations.emplace(std::make_pair(occurrence.kind, occurrence.key), i);
  }
}

void ModelIndex::add(Occurrence occurrence) { occurrences.push_back(std::move(occurrence)); }

const Occurrence* ModelIndex::at(std::uint32_t file, int line, int column) const {
  // The first occurrence that starts after the place; the one before it
  // may hold the place.
  const SourceLocation place{file, line, column};
  auto after = std::upper_bound(occurrences.begin(), occurrences.end(), place,
                                [](const SourceLocation& where, const Occurrence& o) {
                                  return before(where, o.where.start);
                                });
  if (after != occurrences.begin()) {
    --after;
    const SourceLocation& start = after->where.start;
    if (start.file != file || start.line != line) return nullptr;
    if (column <= start.column + static_cast<int>(after->where.length)) return &*after;
    return nullptr;
  }
  return nullptr;
}

const Occurrence* ModelIndex::declarationOf(SymbolKind kind, const std::string& key) const {
  const auto found = declarations.find({kind, key});
  return found == declarations.end() ? nullptr : &occurrences[found->second];
}

std::vector<const Occurrence*> ModelIndex::occurrencesOf(SymbolKind kind,
                                                         const std::string& key) const {
  std::vector<const Occurrence*> found;
  for (const Occurrence& occurrence : occurrences) {
    if (occurrence.kind == kind && occurrence.key == key) found.push_back(&occurrence);
  }
  return found;
}

const StatusTypeDecl* ModelIndex::statusType(const std::string& name) const {
  const auto found = statusTypes.find(name);
  return found == statusTypes.end() ? nullptr : found->second;
}

const ComponentDecl* ModelIndex::component(const std::string& name) const {
  const auto found = components.find(name);
  return found == components.end() ? nullptr : found->second;
}
