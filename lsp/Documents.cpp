#include "lsp/Documents.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "language/DiagnosticKind.h"
#include "lsp/ModelFlags.h"
#include "lsp/TextChanges.h"
#include "lsp/Uris.h"

namespace {

// How far the workspace's folders are searched for model files.
constexpr std::size_t MOST_WORKSPACE_ENTRIES = 20000;
constexpr std::size_t MOST_WORKSPACE_FILES = 1000;

std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

TextRange startOfFile() { return {{0, 0}, {0, 0}}; }

}  // namespace

Documents::Documents(ModelOptions flags, SourceProvider* disk, Client& client)
    : flags(std::move(flags)), disk(disk), client(client), memory(disk) {}

Documents::~Documents() = default;

void Documents::initialize(PositionEncoding encoding, std::vector<std::string> folders) {
  positionEncoding = encoding;
  workspaceFolders = std::move(folders);
}

// ---- Documents and checks

void Documents::open(const DidOpenTextDocumentParams& params) {
  const std::optional<std::string> path = pathOfUri(params.uri);
  if (!path) {
    client.logMessage(MessageType::Warning,
                      "mcgen-lsp reads only files, by file: URIs of paths without control "
                      "characters, not " + params.uri);
    return;
  }
  OpenDocument& held = documents[*path];
  held.uri = params.uri;
  held.version = params.version;
  memory.set(*path, params.text);
  // Its editor hears of its diagnostics, even if another check told them.
  published.erase(*path);
  if (!checkFor(*path) || checkFor(*path)->path != *path) {
    auto root = std::make_unique<RootCheck>();
    root->path = *path;
    roots.push_back(std::move(root));
  }
  checkReaders(*path);
}

void Documents::change(const DidChangeTextDocumentParams& params) {
  const std::optional<std::string> path = pathOfUri(params.uri);
  if (!path || !documents.count(*path)) return;  // not open: nothing to change
  const std::string* held = memory.find(*path);
  if (!held) return;
  std::string text = appliedChanges(*held, params.contentChanges, positionEncoding);
  if (params.version) documents[*path].version = *params.version;
  if (memory.set(*path, std::move(text))) checkReaders(*path);
}

void Documents::close(const TextDocumentIdentifier& document) {
  const std::optional<std::string> path = pathOfUri(document.uri);
  if (!path || !documents.count(*path)) return;
  documents.erase(*path);
  memory.remove(*path);
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const std::unique_ptr<RootCheck>& root) { return root->path == *path; }),
              roots.end());
  // Its importers read it from the disk now, and it may be a file that no
  // open file reads.
  workspaceFresh = false;
  checkReaders(*path);
}

void Documents::filesChanged() { checkAll(); }

void Documents::run(RootCheck& root) {
  ModelFlags withFile{flags, ""};
  if (disk) withFile = flagsFor(root.path, flags, *disk);
  // Told once, not on every change.
  if (!withFile.problem.empty() && withFile.problem != root.flagsProblem) {
    client.logMessage(MessageType::Error, withFile.problem);
  }
  root.flagsProblem = withFile.problem;
  root.run(memory, std::move(withFile.options));
}

void Documents::checkReaders(const std::string& path) {
  bool readsChanged = false;
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->path == path || !root->check || root->fileOf(path)) {
      const std::vector<std::string> before = root->paths;
      run(*root);
      readsChanged = readsChanged || root->paths != before;
    }
  }
  // The open files' diagnostics first; then the checks of the files that no
  // open file reads: made afresh when what the open files read changed,
  // else those that read `path` again.
  publishDiagnostics();
  if (readsChanged) workspaceFresh = false;
  bool checked = !workspaceFresh;
  if (workspaceFresh) {
    for (const std::unique_ptr<RootCheck>& root : workspaceRoots) {
      if (!root->fileOf(path)) continue;
      run(*root);
      checked = true;
    }
  } else {
    findWorkspaceFiles();
  }
  if (checked) publishDiagnostics();
}

void Documents::checkAll() {
  workspaceFresh = false;
  for (const std::unique_ptr<RootCheck>& root : roots) run(*root);
  publishDiagnostics();
  findWorkspaceFiles();
  publishDiagnostics();
}

RootCheck* Documents::checkFor(const std::string& path) {
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->path == path) return root.get();
  }
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->check && root->fileOf(path)) return root.get();
  }
  return nullptr;
}

// The model files under the workspace's folders that no open file's check
// reads, each the root of a check of its own; made again after a change.
void Documents::findWorkspaceFiles() {
  if (workspaceFresh) return;
  workspaceFresh = true;
  workspaceRoots.clear();
  if (!disk) return;
  namespace fs = std::filesystem;
  std::size_t visited = 0;
  for (const std::string& folder : workspaceFolders) {
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                             error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      if (++visited > MOST_WORKSPACE_ENTRIES || workspaceRoots.size() >= MOST_WORKSPACE_FILES) return;
      const fs::path& path = entries->path();
      const std::string name = path.filename().string();
      std::error_code ignored;
      if (!name.empty() && name[0] == '.') {
        if (entries->is_directory(ignored)) entries.disable_recursion_pending();
        continue;
      }
      if (path.extension() != ".mc" || !entries->is_regular_file(ignored)) continue;
      const std::string file = normal(path.string());
      const auto reads = [&](const std::unique_ptr<RootCheck>& root) {
        return root->check && root->fileOf(file);
      };
      if (std::any_of(roots.begin(), roots.end(), reads) ||
          std::any_of(workspaceRoots.begin(), workspaceRoots.end(), reads)) {
        continue;
      }
      auto root = std::make_unique<RootCheck>();
      root->path = file;
      run(*root);
      workspaceRoots.push_back(std::move(root));
    }
  }
}

std::vector<RootCheck*> Documents::checksWith(const std::string& path, RootCheck* asked) {
  findWorkspaceFiles();
  std::vector<RootCheck*> found;
  if (asked && asked->index) found.push_back(asked);
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<RootCheck>& root : *all) {
      if (root.get() == asked || !root->index) continue;
      if (!path.empty() && root->fileOf(path)) found.push_back(root.get());
    }
  }
  return found;
}

std::vector<RootCheck*> Documents::allChecks(RootCheck* first) {
  findWorkspaceFiles();
  std::vector<RootCheck*> found;
  if (first && first->index) found.push_back(first);
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<RootCheck>& root : *all) {
      if (root.get() != first && root->index) found.push_back(root.get());
    }
  }
  return found;
}

// ---- Places

TextRange Documents::rangeOfBytes(RootCheck& root, std::uint32_t file, std::size_t offset,
                                  std::size_t length) {
  const LineIndex& lines = root.linesOf(file);
  return {lines.positionOf(offset, positionEncoding),
          lines.positionOf(offset + length, positionEncoding)};
}

TextRange Documents::rangeOf(RootCheck& root, const SourceRange& range) {
  const std::uint32_t file = range.start.file;
  if (file >= root.check->sources.size()) return startOfFile();
  return rangeOfBytes(root, file, root.linesOf(file).offsetOf(range.start), range.length);
}

Location Documents::locationOf(RootCheck& root, const SourceRange& range) {
  const std::uint32_t file = std::min<std::uint32_t>(
      range.start.file, static_cast<std::uint32_t>(root.paths.size() - 1));
  return {uriOfPath(root.paths[file]), rangeOf(root, range)};
}

Location Documents::locationOfFile(RootCheck& root, std::uint32_t file) {
  return {uriOfPath(root.paths[file]), startOfFile()};
}

std::size_t Documents::offsetOf(RootCheck& root, std::uint32_t file, TextPosition position) {
  return root.linesOf(file).offsetOf(position, positionEncoding);
}

PublishedDiagnostic Documents::diagnosticOf(RootCheck& root, const Diagnostic& diagnostic) {
  const DiagnosticKindInfo& kind = infoOf(diagnostic.kind);
  const bool error = diagnostic.severity == Severity::Error;
  PublishedDiagnostic made;
  made.range = rangeOf(root, diagnostic.where);
  made.severity = error ? 1 : 2;
  made.message = diagnostic.message;
  if (kind.warning) made.code = std::string(error ? "-Werror=" : "-W") + std::string(kind.id);
  for (const Note& note : diagnostic.notes) {
    made.related.push_back({locationOf(root, note.where), note.message});
  }
  return made;
}

// ---- Publishing

// The diagnostics of every file that a check read, open or not, each from
// one check: an open file's own first, then the first open file's that read
// it, then a file's own that no open file reads.
void Documents::publishDiagnostics() {
  std::map<std::string, std::vector<PublishedDiagnostic>> now;
  std::map<std::string, RootCheck*> owners;
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<RootCheck>& root : *all) owners.emplace(root->path, root.get());
    for (const std::unique_ptr<RootCheck>& root : *all) {
      for (const std::string& path : root->paths) owners.emplace(path, root.get());
    }
  }
  for (const auto& [path, root] : owners) {
    if (!root->check) continue;
    const std::optional<std::uint32_t> file = root->fileOf(path);
    std::vector<PublishedDiagnostic>& list = now[path];
    if (file) {
      for (const Diagnostic* diagnostic : root->check->diagnostics.sorted()) {
        if (diagnostic->where.start.file == *file) list.push_back(diagnosticOf(*root, *diagnostic));
      }
    } else if (path == root->path) {
      for (const ModelCheck::UnreadableFile& unreadable : root->check->unreadable) {
        PublishedDiagnostic made;
        made.range = startOfFile();
        made.message = "cannot read " + unreadable.path + ": " + unreadable.reason;
        list.push_back(std::move(made));
      }
    }
  }
  for (const auto& [path, text] : published) {
    if (!now.count(path) && text != "[]") now[path];
  }
  for (auto& [path, list] : now) {
    JsonWriter listed;
    writeJson(listed, list);
    const std::string text = listed.take();
    const auto old = published.find(path);
    if (old != published.end() && old->second == text) continue;
    // An empty list for a file that had none is news only to the editor
    // of an open document: it was checked, and found right.
    if (old == published.end() && list.empty() && !documents.count(path)) {
      published[path] = text;
      continue;
    }
    PublishDiagnosticsParams params{uriOfPath(path), std::nullopt, std::move(list)};
    const auto document = documents.find(path);
    if (document != documents.end()) params.version = document->second.version;
    client.publishDiagnostics(params);
    published[path] = text;
  }
  for (auto entry = published.begin(); entry != published.end();) {
    entry = !now.count(entry->first) ? published.erase(entry) : std::next(entry);
  }
}

// ---- Lookups

std::optional<DocumentFile> Documents::documentOf(const TextDocumentIdentifier& document) {
  const std::optional<std::string> path = pathOfUri(document.uri);
  if (!path) return std::nullopt;
  RootCheck* root = checkFor(*path);
  if (!root || !root->check) return std::nullopt;
  const std::optional<std::uint32_t> file = root->fileOf(*path);
  if (!file) return std::nullopt;
  return DocumentFile{root, *file, *path};
}

std::optional<Place> Documents::placeOf(const TextDocumentPositionParams& params) {
  const std::optional<DocumentFile> document = documentOf(params.textDocument);
  if (!document) return std::nullopt;
  const LineIndex& lines = document->check->linesOf(document->file);
  const std::size_t offset = lines.offsetOf(params.position, positionEncoding);
  const TextPosition bytes = lines.positionOf(offset, PositionEncoding::Utf8);
  return Place{document->check, document->file, offset,
               SourceLocation{document->file, static_cast<int>(bytes.line) + 1,
                              static_cast<int>(bytes.character) + 1}};
}
