#include "language/Workspace.h"

#include <filesystem>
#include <map>
#include <utility>

#include "language/checks/Checker.h"
#include "language/diagnostics/QuotedText.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"

namespace {

// `path` in `folder`, with the "." in it taken out and each "NAME/.."
// where NAME is a plain folder, which the system reads alike: so a chain of
// imports such as "../lib/a.mc" from files in lib does not make ever longer
// paths. Over a symbolic link ".." leads to the folder above its target, so
// there it stays. Above "/" is "/" itself.
std::string joinedPath(SourceProvider& provider, const std::string& folder,
                       const std::string& path) {
  const std::filesystem::path whole =
      folder.empty() ? std::filesystem::path(path) : std::filesystem::path(folder) / path;
  std::filesystem::path joined;
  std::size_t names = 0;  // at the end of `joined` that ".." may take out
  for (const std::filesystem::path& part : whole) {
    if (part == "." || (part == ".." && !joined.empty() && joined == joined.root_directory())) {
      continue;
    }
    if (part == ".." && names > 0 && provider.isPlainFolder(joined.string())) {
      joined = joined.parent_path();
      --names;
      continue;
    }
    joined /= part;
    names = part == ".." || part == whole.root_path() || part == whole.root_directory() ? 0 : names + 1;
  }
  return joined.empty() ? "." : joined.string();
}

class ModelReader {
 public:
  ModelReader(SourceProvider& provider, const std::vector<std::string>& importDirs,
              ModelCheck& check)
      : provider(provider), importDirs(importDirs), check(check) {}

  void readNamed(const std::string& path) {
    std::string text, reason;
    FileIdentity identity;
    if (!provider.read(path, ModelFileKind::Any, text, identity, reason)) {
      check.unreadable.push_back({path, std::move(reason)});
      return;
    }
    add(path, std::move(text), identity, false);
  }

  // Imports found on the way are appended to the model's and read in turn,
  // so every file's imports are read, each file's in file order.
  void readImports() {
    std::vector<ImportDecl>& imports = check.model.imports;
    check.importedFiles.reserve(imports.size());
    for (std::size_t next = 0; next < imports.size() && !check.diagnostics.stopped(); ++next) {
      const ImportDecl import = imports[next];  // a copy: reading adds imports
      check.importedFiles.push_back(readImport(import));
    }
  }

 private:
  std::uint32_t readImport(const ImportDecl& import) {
    std::vector<std::string> folders{
        std::filesystem::path(check.paths[import.where.file]).parent_path().string()};
    folders.insert(folders.end(), importDirs.begin(), importDirs.end());
    for (const std::string& folder : folders) {
      const std::string candidate = joinedPath(provider, folder, import.path);
      FileIdentity identity;
      if (!provider.importableAt(candidate, identity)) {
        const std::string obstacle = provider.obstacleAt(candidate);
        if (obstacle.empty()) continue;
        check.diagnostics.error(import.range(),
                                "cannot read " + quote(candidate) + ": " + obstacle,
                                DiagnosticKind::Import);
        return ModelCheck::NO_FILE;
      }
      if (const auto found = read.find(identity); found != read.end()) return found->second;
      std::string text, reason;
      if (!provider.read(candidate, ModelFileKind::Regular, text, identity, reason)) {
        check.diagnostics.error(import.range(),
                                "cannot read " + quote(candidate) + ": " + reason,
                                DiagnosticKind::Import);
        return ModelCheck::NO_FILE;
      }
      return add(candidate, std::move(text), identity, true);
    }
    std::string searched;
    for (const std::string& folder : folders) {
      searched += (searched.empty() ? "" : ", ") + quote(folder.empty() ? "." : folder);
    }
    check.diagnostics.error(import.range(),
                            "cannot find " + quote(import.path) + "; looked in " + searched,
                            DiagnosticKind::Import);
    return ModelCheck::NO_FILE;
  }

  // A file reached once more, by whatever path, is not read again.
  std::uint32_t add(const std::string& name, std::string text, const FileIdentity& identity,
                    bool imported) {
    const auto [entry, added] =
        read.try_emplace(identity, static_cast<std::uint32_t>(check.sources.size()));
    if (!added) return entry->second;
    const std::size_t file = check.sources.add(provider.displayName(name), std::move(text), imported);
    check.paths.push_back(name);
    check.fileIdentities.push_back(identity);
    Lexer lexer(check.sources.text(file), file, check.diagnostics);
    parseModel(lexer, check.model, check.diagnostics);
    return entry->second;
  }

  SourceProvider& provider;
  const std::vector<std::string>& importDirs;
  ModelCheck& check;
  std::map<FileIdentity, std::uint32_t> read;
};

}  // namespace

ModelCheck& Workspace::check(const std::vector<std::string>& namedFiles) {
  current.reset();  // the old check's memory is free for the new one
  current = std::make_unique<ModelCheck>(warnings);
  ModelCheck& made = *current;
  made.diagnostics.stopAfterErrors(errorLimit);
  ModelReader reader(provider, importDirs, made);
  for (const std::string& path : namedFiles) reader.readNamed(path);
  reader.readImports();
  if (made.unreadable.empty() && !made.diagnostics.hasErrors()) {
    made.resolution = checkModel(made.model, made.diagnostics, code, choice);
    made.resolved = true;
  }
  return made;
}
