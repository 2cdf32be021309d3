#include "mcgen/ModelReading.h"

#include <filesystem>
#include <set>
#include <utility>

#include "language/Lexer.h"
#include "language/Parser.h"
#include "mcgen/ModelFile.h"

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class ModelReader {
 public:
  ModelReader(const std::vector<std::string>& importDirs, SourceFiles& sources, ModelAst& model,
              Diagnostics& diagnostics)
      : importDirs(importDirs), sources(sources), model(model), diagnostics(diagnostics) {}

  bool readNamed(const std::string& path, std::ostream& errors) {
    std::string text, reason;
    FileIdentity identity;
    if (!readModelFile(path, ModelFileKind::Any, text, identity, reason)) {
      errors << "mcgen: cannot read " << path << ": " << reason << std::endl;
      return false;
    }
    add(path, std::move(text), identity, false);
    return true;
  }

  // Imports found on the way are appended to the model's and read in turn,
  // so every file's imports are read, each file's in file order.
  void readImports() {
    for (std::size_t next = 0; next < model.imports.size(); ++next) {
      const ImportDecl import = model.imports[next];  // a copy: reading adds imports
      readImport(import);
    }
  }

 private:
  void readImport(const ImportDecl& import) {
    std::vector<std::string> folders{
        std::filesystem::path(sources.name(import.where.file)).parent_path().string()};
    folders.insert(folders.end(), importDirs.begin(), importDirs.end());
    for (const std::string& folder : folders) {
      const std::string candidate =
          folder.empty() ? import.path : (std::filesystem::path(folder) / import.path).string();
      FileIdentity identity;
      if (!regularFileAt(candidate, identity)) continue;
      if (read.count(identity)) return;
      std::string text, reason;
      if (!readModelFile(candidate, ModelFileKind::Regular, text, identity, reason)) {
        diagnostics.error(import.range(), "cannot read " + quoted(candidate) + ": " + reason,
                          DiagnosticKind::Import);
      } else {
        add(candidate, std::move(text), identity, true);
      }
      return;
    }
    std::string searched;
    for (const std::string& folder : folders) {
      searched += (searched.empty() ? "" : ", ") + quoted(folder.empty() ? "." : folder);
    }
    diagnostics.error(import.range(), "cannot find " + quoted(import.path) + "; looked in " + searched,
                      DiagnosticKind::Import);
  }

  // A file reached once more, by whatever path, is not read again.
  void add(const std::string& name, std::string text, const FileIdentity& identity,
           bool imported) {
    if (!read.insert(identity).second) return;
    const std::size_t file = sources.add(name, std::move(text), imported);
    Lexer lexer(sources.text(file), file, diagnostics);
    parseModel(lexer, model, diagnostics);
  }

  const std::vector<std::string>& importDirs;
  SourceFiles& sources;
  ModelAst& model;
  Diagnostics& diagnostics;
  std::set<FileIdentity> read;
};

}  // namespace

bool readModel(const std::vector<std::string>& namedFiles,
               const std::vector<std::string>& importDirs, SourceFiles& sources, ModelAst& model,
               Diagnostics& diagnostics, std::ostream& errors) {
  ModelReader reader(importDirs, sources, model, diagnostics);
  bool allRead = true;
  for (const std::string& path : namedFiles) {
    if (!reader.readNamed(path, errors)) allRead = false;
  }
  reader.readImports();
  return allRead;
}
