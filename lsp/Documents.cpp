#include "lsp/Documents.h"

#include <algorithm>
#include <utility>

#include "language/BinaryText.h"
#include "language/DiagnosticKind.h"
#include "lsp/ModelFlags.h"
#include "lsp/TextChanges.h"
#include "lsp/Uris.h"

namespace {

// How far the workspace's folders are searched for model files.
constexpr std::size_t MOST_WORKSPACE_ENTRIES = 20000;
constexpr std::size_t MOST_WORKSPACE_FILES = 1000;
// The diagnostics published of one file at most, and the errors after which
// a check stops, whatever -fmax-errors says: a large file of errors next to
// the workspace's models must not take the server's memory and time.
constexpr std::size_t MOST_DIAGNOSTICS = 1000;

std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

std::string folderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

TextRange startOfFile() { return {{0, 0}, {0, 0}}; }

// Why a file is not taken for a model, whose bytes a message must then not
// quote: its name is no model's, or its bytes are no text; empty for one
// that looks like a model.
std::string unlikeModel(const std::string& path, std::string_view text) {
  if (std::filesystem::path(path).extension() != ".mc") return "its name does not end in '.mc'";
  if (const std::optional<BinarySign> sign = binarySignOf(text)) {
    return "it holds " + std::string(sign->meaning);
  }
  return "";
}

}  // namespace

Documents::Documents(ModelOptions flags, SourceProvider* disk, Client& client)
    : flags(std::move(flags)),
      disk(disk),
      client(client),
      memory(disk),
      folders(disk != nullptr),
      documentFolders(disk != nullptr) {}

Documents::~Documents() = default;

void Documents::initialize(PositionEncoding encoding, std::vector<std::string> workspaceFolders) {
  positionEncoding = encoding;
  folders.set(std::move(workspaceFolders));
  searchWanted = true;
}

bool Documents::inWorkspace(const std::string& path) const {
  return folders.empty() ? documentFolders.contains(path) : folders.contains(path);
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
  std::vector<std::string> open;
  for (const auto& [openPath, document] : documents) open.push_back(folderOf(openPath));
  documentFolders.set(std::move(open));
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
  std::vector<std::string> open;
  for (const auto& [openPath, held] : documents) open.push_back(folderOf(openPath));
  documentFolders.set(std::move(open));
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const std::unique_ptr<RootCheck>& root) { return root->path == *path; }),
              roots.end());
  // Its importers read it from the disk now, and it may be a file that no
  // open file reads.
  searchWanted = true;
  checkReaders(*path);
}

void Documents::filesChanged() {
  folders.forgetRealPaths();
  documentFolders.forgetRealPaths();
  for (const std::unique_ptr<RootCheck>& root : roots) run(*root);
  publishDiagnostics();
  searchWanted = true;
}

void Documents::run(RootCheck& root) {
  ModelFlags withFile{flags, ""};
  if (disk) {
    // No flags file above the workspace's folder that holds the model; for
    // a model outside them, only in its own folder.
    std::string stopAt;
    if (!folders.empty()) stopAt = folders.folderHolding(root.path).value_or(folderOf(root.path));
    withFile = flagsFor(root.path, flags, *disk, stopAt);
  }
  // Told once, not on every change.
  if (!withFile.problem.empty() && withFile.problem != root.flagsProblem) {
    client.logMessage(MessageType::Error, withFile.problem);
  }
  root.flagsProblem = withFile.problem;
  std::size_t& limit = withFile.options.maxErrors;
  root.errorsLimited = limit == 0 || limit > MOST_DIAGNOSTICS;
  if (root.errorsLimited) limit = MOST_DIAGNOSTICS;
  root.run(memory, std::move(withFile.options));
}

std::optional<FileIdentity> Documents::identityOf(const std::string& path) {
  FileIdentity identity;
  if (!memory.importableAt(path, identity)) return std::nullopt;
  return identity;
}

bool Documents::reads(const RootCheck& check, const std::string& path,
                      const std::optional<FileIdentity>& identity) {
  return check.check && (check.fileOf(path) || (identity && check.fileOf(*identity)));
}

void Documents::checkReaders(const std::string& path) {
  const std::optional<FileIdentity> identity = identityOf(path);
  bool readsChanged = false;
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->path == path || !root->check || reads(*root, path, identity)) {
      const std::vector<std::string> before = root->paths;
      run(*root);
      readsChanged = readsChanged || root->paths != before;
    }
  }
  // The open files' diagnostics now; the checks of the files that no open
  // file reads later: searched for afresh when what the open files read
  // changed, else those that read `path` made again.
  publishDiagnostics();
  if (readsChanged) {
    searchWanted = true;
    return;
  }
  for (auto* checks : {&workspaceRoots, search ? &search->found : nullptr}) {
    if (!checks) continue;
    for (const std::unique_ptr<RootCheck>& root : *checks) {
      if (reads(*root, path, identity) &&
          std::find(stale.begin(), stale.end(), root.get()) == stale.end()) {
        stale.push_back(root.get());
      }
    }
  }
}

bool Documents::hasPendingWork() const { return searchWanted || search || !stale.empty(); }

void Documents::doPendingWork() {
  if (!stale.empty()) {
    RootCheck* const check = stale.front();
    stale.erase(stale.begin());
    run(*check);
  } else if (searchWanted || search) {
    if (searchWanted) {
      search.emplace();
      searchWanted = false;
    }
    if (!searchOn()) {
      // The checks found replace the last search's; those left to make
      // again of these go with them.
      std::vector<std::unique_ptr<RootCheck>> found = std::move(search->found);
      search.reset();
      stale.erase(std::remove_if(stale.begin(), stale.end(),
                                 [&](RootCheck* check) {
                                   return std::none_of(found.begin(), found.end(),
                                                       [&](const auto& kept) { return kept.get() == check; });
                                 }),
                  stale.end());
      workspaceRoots = std::move(found);
    }
  }
  if (!hasPendingWork()) publishDiagnostics();
}

void Documents::completeWorkspace() {
  while (hasPendingWork()) doPendingWork();
}

bool Documents::searchOn() {
  if (!disk) return false;
  namespace fs = std::filesystem;
  Search& on = *search;
  const std::vector<std::string>& all = folders.all();
  for (; on.folder < all.size(); ++on.folder, on.entries.reset()) {
    std::error_code error;
    if (!on.entries) {
      on.entries.emplace(all[on.folder], fs::directory_options::skip_permission_denied, error);
      if (error) continue;
    }
    fs::recursive_directory_iterator& entries = *on.entries;
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      if (++on.visited > MOST_WORKSPACE_ENTRIES || on.found.size() >= MOST_WORKSPACE_FILES) {
        return false;
      }
      const fs::path& path = entries->path();
      const std::string name = path.filename().string();
      std::error_code ignored;
      if (!name.empty() && name[0] == '.') {
        if (entries->is_directory(ignored)) entries.disable_recursion_pending();
        continue;
      }
      if (path.extension() != ".mc" || !entries->is_regular_file(ignored)) continue;
      const std::string file = normal(path.string());
      const std::optional<FileIdentity> identity = identityOf(file);
      const auto readsFile = [&](const std::unique_ptr<RootCheck>& root) {
        return reads(*root, file, identity);
      };
      if (std::any_of(roots.begin(), roots.end(), readsFile) ||
          std::any_of(on.found.begin(), on.found.end(), readsFile)) {
        continue;
      }
      auto root = std::make_unique<RootCheck>();
      root->path = file;
      run(*root);
      on.found.push_back(std::move(root));
      // On past it, for the next step.
      entries.increment(error);
      if (error) {
        on.entries.reset();
        ++on.folder;
      }
      return true;
    }
  }
  return false;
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

std::vector<RootCheck*> Documents::checksWith(const FileIdentity& identity, RootCheck* asked) {
  completeWorkspace();
  std::vector<RootCheck*> found;
  if (asked && asked->index) found.push_back(asked);
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<RootCheck>& root : *all) {
      if (root.get() != asked && root->index && root->fileOf(identity)) found.push_back(root.get());
    }
  }
  return found;
}

std::vector<RootCheck*> Documents::allChecks(RootCheck* first) {
  completeWorkspace();
  std::vector<RootCheck*> found;
  if (first && first->index) found.push_back(first);
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<RootCheck>& root : *all) {
      if (root.get() != first && root->index) found.push_back(root.get());
    }
  }
  return found;
}

std::optional<std::string> Documents::openPathOf(const RootCheck& check, std::uint32_t file) const {
  const FileIdentity& identity = check.check->fileIdentities.at(file);
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->check && !root->check->fileIdentities.empty() &&
        root->check->fileIdentities[0] == identity) {
      return root->path;
    }
  }
  return std::nullopt;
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

// The diagnostics of every file that a check read, open or not, each file
// once whatever paths reach it, from one check: an open file's own first,
// then the first open file's that read it, then a file's own that no open
// file reads. Only of the files that open documents read and the files of
// the workspace: a workspace's model that imports a file outside it does
// not make the server tell of that file.
void Documents::publishDiagnostics() {
  struct Owner {
    RootCheck* check;
    std::uint32_t file;
    bool readByOpen;
  };
  std::map<FileIdentity, Owner> owners;
  std::map<std::string, RootCheck*> unreadable;  // checks whose own file could not be read
  for (const auto* all : {&roots, &workspaceRoots}) {
    const bool open = all == &roots;
    // The checks' own files first, then the files they read.
    for (const bool own : {true, false}) {
      for (const std::unique_ptr<RootCheck>& root : *all) {
        if (!root->check) continue;
        const std::vector<FileIdentity>& identities = root->check->fileIdentities;
        if (identities.empty()) {
          if (own) unreadable.emplace(root->path, root.get());
          continue;
        }
        for (std::size_t file = own ? 0 : 1; file < (own ? 1 : identities.size()); ++file) {
          owners.emplace(identities[file], Owner{root.get(), static_cast<std::uint32_t>(file), open});
        }
      }
    }
  }
  // Each check's diagnostics by file, sorted once.
  std::map<const RootCheck*, std::vector<std::vector<const Diagnostic*>>> byFile;
  const auto diagnosticsIn = [&](const RootCheck& check,
                                  std::uint32_t file) -> const std::vector<const Diagnostic*>& {
    auto found = byFile.find(&check);
    if (found == byFile.end()) {
      found = byFile.emplace(&check, std::vector<std::vector<const Diagnostic*>>(check.paths.size())).first;
      for (const Diagnostic* diagnostic : check.check->diagnostics.sorted()) {
        if (diagnostic->where.start.file < check.paths.size()) {
          found->second[diagnostic->where.start.file].push_back(diagnostic);
        }
      }
    }
    return found->second[file];
  };
  std::map<std::string, std::vector<PublishedDiagnostic>> now;
  for (const auto& [identity, owner] : owners) {
    const std::string& path = owner.check->paths[owner.file];
    if (!owner.readByOpen && !inWorkspace(path)) continue;
    now[path] = diagnosticsOfFile(*owner.check, owner.file, diagnosticsIn(*owner.check, owner.file));
  }
  for (const auto& [path, root] : unreadable) {
    if (!documents.count(path) && !inWorkspace(path)) continue;
    std::vector<PublishedDiagnostic>& list = now[path];
    for (const ModelCheck::UnreadableFile& file : root->check->unreadable) {
      PublishedDiagnostic made;
      made.range = startOfFile();
      made.message = "cannot read " + file.path + ": " + file.reason;
      list.push_back(std::move(made));
    }
  }
  for (const auto& [path, text] : published) {
    if (!now.count(path) && text != "[]") now[path];
  }
  for (auto& [path, list] : now) {
    MessageWriter listed;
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

std::vector<PublishedDiagnostic> Documents::diagnosticsOfFile(
    RootCheck& check, std::uint32_t file, const std::vector<const Diagnostic*>& inFile) {
  std::vector<PublishedDiagnostic> list;
  // The check's own file says when the server's limit stopped it.
  const auto toldOfLimit = [&] {
    if (file != 0 || !check.errorsLimited || !check.check->diagnostics.stopped()) return;
    PublishedDiagnostic stopped;
    stopped.range = startOfFile();
    stopped.severity = 2;
    stopped.message = "mcgen-lsp stopped checking this model after " +
                      std::to_string(MOST_DIAGNOSTICS) + " errors, as many as it checks a model for";
    list.push_back(std::move(stopped));
  };
  if (inFile.empty()) {
    toldOfLimit();
    return list;
  }
  const std::string& path = check.paths[file];
  const std::string unlike = documents.count(path) ? "" : unlikeModel(path, check.text(file));
  if (!unlike.empty()) {
    // Its messages would quote its bytes (a secret's, say): only their number.
    PublishedDiagnostic made;
    made.range = startOfFile();
    made.message = "mcgen-lsp does not show the " + std::to_string(inFile.size()) +
                   " diagnostics of this file, which does not look like a model file: " + unlike;
    list.push_back(std::move(made));
    return list;
  }
  for (std::size_t i = 0; i < inFile.size() && i < MOST_DIAGNOSTICS; ++i) {
    list.push_back(diagnosticOf(check, *inFile[i]));
  }
  if (inFile.size() > MOST_DIAGNOSTICS) {
    PublishedDiagnostic more;
    more.range = list.back().range;
    more.severity = 2;
    more.message = std::to_string(inFile.size() - MOST_DIAGNOSTICS) +
                   " more diagnostics of this file are not shown: mcgen-lsp shows " +
                   std::to_string(MOST_DIAGNOSTICS) + " of a file";
    list.push_back(std::move(more));
  }
  toldOfLimit();
  return list;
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
