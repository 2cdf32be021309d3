/*
 * Collects the names that a checked model's files declare and use, so that questions about unused
 * things can be answered afterwards. The constructor records the declared names first, then walks
 * the places that can mention one, and use() keeps a mention if its name is declared.
 * reachedFrom() follows imports to a set of files, and fileUsesAny() takes such a set to tell
 * whether a file uses a name declared in it.
 */
#include "findings/ModelUses.h"

namespace {

bool identifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Keywords such as const come out too, which does no harm here, as use() drops what the model does
// not declare. The views point into `text`, which must outlive them.
std::vector<std::string_view> namesInTypeText(std::string_view text) {
  std::vector<std::string_view> names;
  for (std::size_t at = 0; at < text.size();) {
    if (!identifierByte(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && identifierByte(text[end])) ++end;
    const bool member = at >= 2 && text.substr(at - 2, 2) == "::";
    // The whole run is skipped, so 0x1F does not leave x1F behind as a name.
    const bool number = text[at] >= '0' && text[at] <= '9';
    if (!member && !number) names.push_back(text.substr(at, end - at));
    at = end;
  }
  return names;
}

// The object keeps a reference to the check and views of names, so the check must outlive it. File
// numbers index declaredByFile directly and must be below check.sources.size().
ModelUses::ModelUses(const ModelCheck& check)
    : check(check),
      usedByFile(check.sources.size()),
      declaredByFile(check.sources.size()) {
  const ModelAst& model = check.model;
  for (const StatusTypeDecl& type : model.statusTypes) {
    statusTypeNames.insert(type.name.text);
    declaredByFile[type.name.where.file].push_back(type.name.text);
  }
  for (const ComponentDecl& component : model.components) {
    componentNames.insert(component.name.text);
    declaredByFile[component.name.where.file].push_back(component.name.text);
  }
  // Uses come after both loops above, because use() ignores a name not yet in the sets, and a type
  // may mention one declared further on.
  for (const StatusTypeDecl& type : model.statusTypes) {
    useTypeText(type.name.where.file, type.wrapped.text);
  }
  for (const ComponentDecl& component : model.components) {
    const std::uint32_t file = component.name.where.file;
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) use(file, variable.type.text);
    }
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        useTypeText(file, service.returnType.text);
        for (const ParameterDecl& parameter : service.parameters) {
          useTypeText(file, parameter.type.text);
        }
      }
    }
  }
  for (const RefineDecl& refinement : model.refinements) {
    // The use counts for the file that holds the refinement, not the one that declares the
    // component.
    const std::uint32_t file = refinement.component.where.file;
    use(file, refinement.component.text);
    if (refinement.demon) {
      use(file, refinement.demon->statusType.text);
      use(file, refinement.demon->provider.text);
    }
    if (refinement.references) use(file, refinement.references->text);
  }
}

// A name that is both a status type and a component is marked as both.
void ModelUses::use(std::uint32_t file, std::string_view name) {
  bool known = false;
  if (statusTypeNames.count(name)) {
    usedStatusTypes.insert(name);
    known = true;
  }
  if (componentNames.count(name)) {
    usedComponents.insert(name);
    known = true;
  }
  if (known && file < usedByFile.size()) usedByFile[file].insert(name);
}

void ModelUses::useTypeText(std::uint32_t file, std::string_view text) {
  for (const std::string_view name : namesInTypeText(text)) use(file, name);
}

// If file 0 imports 1 and 2, and 1 imports 2, then reachedFrom(0, 1) skips 1 and gives {0, 2}.
// Entry i of importedFiles belongs to import i.
std::set<std::uint32_t> ModelUses::reachedFrom(std::uint32_t from, std::uint32_t without) const {
  const ModelAst& model = check.model;
  std::set<std::uint32_t> reached{from};
  std::vector<std::uint32_t> pending{from};
  while (!pending.empty()) {
    const std::uint32_t file = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < model.imports.size() && i < check.importedFiles.size(); ++i) {
      const std::uint32_t next = check.importedFiles[i];
      if (model.imports[i].where.file != file || next == ModelCheck::NO_FILE || next == without) {
        continue;
      }
      // A file is queued on its first insertion alone, so import cycles end.
      if (reached.insert(next).second) pending.push_back(next);
    }
  }
  return reached;
}

bool ModelUses::fileUsesAny(std::uint32_t file, const std::set<std::uint32_t>& files) const {
  if (file >= usedByFile.size()) return false;
  for (const std::uint32_t declaring : files) {
    if (declaring >= declaredByFile.size()) continue;
    for (const std::string_view name : declaredByFile[declaring]) {
      if (usedByFile[file].count(name)) return true;
    }
  }
  return false;
}
