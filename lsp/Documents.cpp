/*
 * Keeps the texts of the open documents in `memory`, laid over the disk, with a RootCheck for each
 * open document, and answers from these checks together with an optional index of the workspace.
 * open, change and close update `memory` first and then go through checkReaders, which runs the
 * affected checks again, publishes, and hands the new text to the index. The index works on
 * threads of its own: it signals news through `wake`, and doPendingWork fetches it. Lookups
 * collect from the open checks first and the index second, matching files by identity rather than
 * by path. initialize must come before startIndex.
 */
#include "lsp/Documents.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "language/UsableProcessors.h"
#include "lsp/ModelFlags.h"
#include "lsp/PublishedDiagnostics.h"
#include "lsp/TextChanges.h"
#include "lsp/Uris.h"

namespace {

// The model files that the index takes at most, far above the largest
// workspaces known; a workspace with more is told that answers about the
// whole of it leave the rest out.
constexpr std::size_t MOST_INDEXED_FILES = 1000000;

const char* const PROGRESS_TOKEN = "mcgen-lsp/index";
// The id of the server's one request, which asks the client to show the
// index's progress.
const char* const PROGRESS_REQUEST = "mcgen-lsp/index/create";

std::string folderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// Works from the right, so that the positions still to come do not shift: 1234567 becomes 1234,567
// and then 1,234,567.
std::string thousands(std::size_t number) {
  std::string text = std::to_string(number);
  for (std::size_t at = text.size(); at > 3; at -= 3) text.insert(at - 3, ",");
  return text;
}

}  // namespace

// A null `disk` means that the open texts are all there is: no index is made, and no project flags
// are looked up.
Documents::Documents(Flags flags, SourceProvider* disk, Client& client,
                     std::function<bool()> newerEditWaits, std::function<void()> wake,
                     std::string version)
    : flags(std::move(flags)),
      disk(disk),
      client(client),
      newerEditWaits(std::move(newerEditWaits)),
      wake(std::move(wake)),
      version(std::move(version)),
      memory(disk),
      folders(disk != nullptr),
      documentFolders(disk != nullptr) {}

Documents::~Documents() = default;

// Prepares the index but does not start it. There is none without a disk, without workspace
// folders or without a way to wake the answering thread; the code below therefore tests `index`
// before using it.
void Documents::initialize(PositionEncoding encoding, std::vector<std::string> workspaceFolders,
                           bool workDoneProgress) {
  positionEncoding = encoding;
  folders.set(std::move(workspaceFolders));
  showsProgress = workDoneProgress;
  if (!disk || folders.empty() || !wake) return;
  WorkspaceIndex::Settings settings;
  settings.folders = folders.all();
  settings.flags = flags.options;
  settings.commandsDir = flags.commandsDir;
  settings.commandsFiles = commandsFiles;
  settings.threads = usableProcessors();
  settings.mostFiles = MOST_INDEXED_FILES;
  settings.stored = true;
  settings.version = version;
  // May run on a thread of the index, so it only leaves a mark and wakes the server; the work
  // itself is done in doPendingWork. The mark is set first, so that it is there once the server
  // wakes.
  settings.changed = [this] {
    newsWaits = true;
    wake();
  };
  index = std::make_unique<WorkspaceIndex>(std::move(settings));
}

// Does nothing the second time. The open texts are handed over before the start, so that the index
// does not begin with what the disk has for those files.
void Documents::startIndex() {
  if (!index || index->status().started) return;
  index->openTextsChanged(openTexts, {});
  index->start();
  if (showsProgress) {
    // Progress goes from None to Creating here, to Shown once the client agrees, and to Ended.
    // Nothing is reported before Shown.
    progress = Progress::Creating;
    client.createProgress(PROGRESS_REQUEST);
  }
}

bool Documents::isProgressRequest(const Json& id) { return id == PROGRESS_REQUEST; }

// An answer counts only while one is awaited. Creating is set only in startIndex, behind its test
// of `index`, so the index can be used here without another test.
void Documents::progressCreated(const std::string& id, bool created) {
  if (id != PROGRESS_REQUEST || progress != Progress::Creating) return;
  if (!created) {
    progress = Progress::None;
    return;
  }
  progress = Progress::Shown;
  WorkDoneProgress begin{WorkDoneProgress::Kind::Begin, "Indexing", "", 0};
  client.progress({PROGRESS_TOKEN, begin});
  // The index may have finished while the client was answering. doPendingWork could not end a
  // progress that was not yet shown, so it is ended here.
  tellProgress(index->status().complete);
}

void Documents::tellProgress(bool ended) {
  if (progress != Progress::Shown) return;
  const WorkspaceIndex::Status status = index->status();
  if (ended) {
    progress = Progress::Ended;
    client.progress({PROGRESS_TOKEN,
                     {WorkDoneProgress::Kind::End, "", thousands(status.found) + " model files", -1}});
    return;
  }
  // With 150 of 200 files indexed this is 75; before a file is found it is 0, which also avoids
  // dividing by zero.
  const int percentage =
      status.found == 0 ? 0 : static_cast<int>(status.indexed * 100 / status.found);
  // Sends a report only when the whole percentage moves, not for each file.
  if (percentage == progressPercentage) return;
  progressPercentage = percentage;
  client.progress({PROGRESS_TOKEN,
                   {WorkDoneProgress::Kind::Report, "",
                    thousands(status.indexed) + "/" + thousands(status.found) + " model files",
                    percentage}});
}

void Documents::doPendingWork() {
  // Cleared before the news is taken: what arrives after that sets it again and is not lost.
  newsWaits = false;
  if (!index) return;
  WorkspaceIndex::News news = index->takeNews();
  for (const std::string& problem : news.flagsProblems) client.logMessage(MessageType::Error, problem);
  for (const std::string& problem : news.storeProblems) client.logMessage(MessageType::Warning, problem);
  if (news.limitReached) {
    client.logMessage(MessageType::Warning,
                      "mcgen-lsp indexes " + thousands(MOST_INDEXED_FILES) +
                          " model files of a workspace at most, and this one has more: references, "
                          "rename and workspace symbols leave the rest out");
  }
  // One publication covers both reasons, since it gathers the whole state afresh.
  if (news.diagnosticsChanged || news.completed) publishDiagnostics();
  if (news.completed && !toldIndexed) {
    const WorkspaceIndex::Status status = index->status();
    // The status is asked again, as the index may have found more to do since it noted the
    // completion. In that case the message waits for a later completion.
    if (status.complete) {
      // The message is sent once in the server's life, however often the index completes again.
      toldIndexed = true;
      client.logMessage(MessageType::Info,
                        "mcgen-lsp indexed the workspace's " + thousands(status.found) +
                            " model files: " + thousands(status.checked) + " checked, " +
                            thousands(status.reused) + " as the stored index has them");
      tellProgress(true);
      return;
    }
  }
  tellProgress(false);
}

bool Documents::inWorkspace(const std::string& path) const {
  // Without workspace folders, the folders of the open documents stand in for them.
  return folders.empty() ? documentFolders.contains(path) : folders.contains(path);
}

// For long requests to call between steps: the exception leaves the request's work and carries the
// error that answers it.
void Documents::stopIfCancelled() const {
  if (isCancelled()) throw LspError{ErrorCode::RequestCancelled, "the request was cancelled"};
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
  // Opening a path that is already open reuses its entry and replaces URI, version and text.
  OpenDocument& held = documents[*path];
  held.uri = params.uri;
  held.version = params.version;
  memory.set(*path, params.text);
  std::vector<std::string> open;
  for (const auto& [openPath, document] : documents) open.push_back(folderOf(openPath));
  documentFolders.set(std::move(open));
  // Its editor hears of its diagnostics, even if another check told them.
  published.erase(*path);
  // checkFor may return another document's check that merely reads this file. An open document
  // gets a root of its own as well, and opening it again adds no second one.
  if (!checkFor(*path) || checkFor(*path)->path != *path) {
    auto root = std::make_unique<RootCheck>();
    root->path = *path;
    roots.push_back(std::move(root));
  }
  // The new root has no check yet, and checkReaders runs it for that reason.
  checkReaders(*path);
}

void Documents::change(const DidChangeTextDocumentParams& params) {
  const std::optional<std::string> path = pathOfUri(params.uri);
  if (!path || !documents.count(*path)) return;  // not open: nothing to change
  const std::string* held = memory.find(*path);
  if (!held) return;
  // The edits are applied to a text of their own before set() replaces the one that `held` points
  // to.
  std::string text = appliedChanges(*held, params.contentChanges, positionEncoding);
  // A change without a version keeps the one known before.
  if (params.version) documents[*path].version = *params.version;
  // Checks are run again only when set() returns true; the version above is taken over in either
  // case.
  if (memory.set(*path, std::move(text))) checkReaders(*path);
}

void Documents::close(const TextDocumentIdentifier& document) {
  const std::optional<std::string> path = pathOfUri(document.uri);
  if (!path || !documents.count(*path)) return;
  // Document, text and root all go before checkReaders runs, so that the closed file is not
  // checked as an open one and its text no longer hides the disk's.
  documents.erase(*path);
  memory.remove(*path);
  std::vector<std::string> open;
  for (const auto& [openPath, held] : documents) open.push_back(folderOf(openPath));
  documentFolders.set(std::move(open));
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const std::unique_ptr<RootCheck>& root) { return root->path == *path; }),
              roots.end());
  // Its importers read it from the disk now.
  checkReaders(*path);
}

void Documents::filesChanged() {
  // The folders' remembered real paths may be out of date as well, so they are dropped before the
  // checks and the publication use them.
  folders.forgetRealPaths();
  documentFolders.forgetRealPaths();
  // Which files changed is not known here, so every root runs again.
  for (const std::unique_ptr<RootCheck>& root : roots) run(*root);
  publishDiagnostics();
  if (index) index->filesChanged();
}

void Documents::run(RootCheck& root) {
  // The server's own options, which stay in force when there is no disk to find a project's flags
  // on.
  ModelFlags withFile{flags.options, ""};
  if (disk) {
    // Looked at again for each check, as the project's files may have
    // changed since the last (a build ran); a commands file is read again
    // only when it did.
    withFile = ProjectFlags(flags.options, {folders.all(), flags.commandsDir}, *disk, *commandsFiles)
                   .of(root.path)
                   ->flags;
  }
  // Told once, not on every change.
  if (!withFile.problem.empty() && withFile.problem != root.flagsProblem) {
    client.logMessage(MessageType::Error, withFile.problem);
  }
  // Stored even when empty, so that a problem that goes away and comes back is told again.
  root.flagsProblem = withFile.problem;
  root.run(memory, std::move(withFile.options), withFile.lint);
}

// Empty when `memory` finds no importable file at the path, such as after a document that was
// never saved is closed.
std::optional<FileIdentity> Documents::identityOf(const std::string& path) {
  FileIdentity identity;
  if (!memory.importableAt(path, identity)) return std::nullopt;
  return identity;
}

// Asks by path and by identity, as a check may have reached the same file by another path, for
// instance through a link.
bool Documents::reads(const RootCheck& check, const std::string& path,
                      const std::optional<FileIdentity>& identity) {
  return check.check && (check.fileOf(path) || (identity && check.fileOf(*identity)));
}

void Documents::openTextsChanged(const std::string& path) {
  if (!index) return;
  // The index may still be reading the old set on its threads, so that one is left as it is: a
  // copy is changed and put in its place. The texts are held by shared pointers, so only the
  // changed one is copied in full.
  auto texts = std::make_shared<OpenTexts>(*openTexts);
  // After close() there is no text for the path, and the entry goes.
  if (const std::string* text = memory.find(path)) {
    texts->texts[path] = {std::make_shared<const std::string>(*text), digestOf(*text), false, {}};
  } else {
    texts->texts.erase(path);
  }
  openTexts = std::move(texts);
  index->openTextsChanged(openTexts, {path});
}

// Call it after `memory` has the new state, as both the identity and the checks are read from
// there.
void Documents::checkReaders(const std::string& path) {
  const std::optional<FileIdentity> identity = identityOf(path);
  for (const std::unique_ptr<RootCheck>& root : roots) {
    // Runs the file's own root, the roots that read the file, and those without a check so far, of
    // which it is not known what they read.
    if (root->path == path || !root->check || reads(*root, path, identity)) run(*root);
  }
  // The open files' diagnostics now; the index checks its files that read
  // `path` on its own threads, and tells of them when it has.
  publishDiagnostics();
  openTextsChanged(path);
}

// A document's own check is preferred to one that only imports it, because the own check sees the
// file as the root of its model. Among importers the first root wins; null when no check has read
// the file.
RootCheck* Documents::checkFor(const std::string& path) {
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->path == path) return root.get();
  }
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (root->check && root->fileOf(path)) return root.get();
  }
  return nullptr;
}

std::vector<RootCheck*> Documents::openChecks() {
  std::vector<RootCheck*> found;
  for (const std::unique_ptr<RootCheck>& root : roots) {
    // Leaves out the roots whose check has no index of names to search.
    if (root->index) found.push_back(root.get());
  }
  return found;
}

// Gives the path under which an editor holds the file, which may differ from the one the check
// followed to it, so that answers name the document that the user has open.
std::optional<std::string> Documents::openPathOf(const RootCheck& check, std::uint32_t file) const {
  const FileIdentity& identity = check.check->fileIdentities.at(file);
  for (const std::unique_ptr<RootCheck>& root : roots) {
    // File 0 of a check is its root. The list is empty when that file could not be read, hence the
    // test before the index.
    if (root->check && !root->check->fileIdentities.empty() &&
        root->check->fileIdentities[0] == identity) {
      return root->path;
    }
  }
  return std::nullopt;
}

// ---- The whole workspace

std::string Documents::incompleteness() const {
  if (!index) return "";
  // Unfinished indexing is named before the limit, as the counts are still moving then.
  const WorkspaceIndex::Status status = index->status();
  if (!status.complete) {
    return "mcgen-lsp has not yet indexed all of the workspace's model files (" +
           thousands(status.indexed) + " of " + thousands(status.found) + " found so far)";
  }
  if (status.limited) {
    return "the workspace has more model files than the " + thousands(MOST_INDEXED_FILES) +
           " that mcgen-lsp indexes";
  }
  return "";
}

void Documents::warnIfIncomplete(const std::string& what) {
  const std::string why = incompleteness();
  // Says nothing when the answer covers the whole workspace.
  if (!why.empty()) client.showMessage(MessageType::Warning, what + " may be incomplete: " + why);
}

namespace {

// Finds, each place once: the open documents' checks first, then the
// index's, which are each once already, in the order of their paths.
class FoundNames {
 public:
  // `readAt`: the path by which the check read the file, when not the
  // name's own.
  void add(FoundName name, const std::string& readAt = "") {
    // Paths other than the name's own are kept, so that a caller still learns each path by which
    // the file was reached.
    if (!readAt.empty() && readAt != name.path) name.alsoAt.push_back(readAt);
    openFiles.insert(name.identity);
    // File, line and column identify a place. The map holds its position in `list`: list.size() is
    // the index that the push_back below fills.
    const auto [found, added] = seen.try_emplace({name.identity, name.line, name.byteColumn}, list.size());
    if (added) {
      list.push_back(std::move(name));
      return;
    }
    // The place is known already: its first find stays, and the later one only adds its paths.
    FoundName& first = list[found->second];
    for (std::string& path : name.alsoAt) first.alsoAt.push_back(std::move(path));
    if (name.path != first.path) first.alsoAt.push_back(std::move(name.path));
  }
  void addFromIndex(FoundName name) {
    // Only files that the open checks found names in can hold a place twice, so the other finds
    // skip the map. This relies on the open checks' finds being added before the index's.
    if (openFiles.count(name.identity)) {
      add(std::move(name));
    } else {
      list.push_back(std::move(name));
    }
  }
  // Moves the list out, so it can be called once.
  std::vector<FoundName> take() { return std::move(list); }

 private:
  std::set<FileIdentity> openFiles;  // of the open documents' finds
  std::map<std::tuple<FileIdentity, std::uint32_t, std::uint32_t>, std::size_t> seen;
  std::vector<FoundName> list;
};

}  // namespace

std::vector<FoundName> Documents::occurrencesOf(RootCheck& asked, SymbolKind kind,
                                                const std::string& key,
                                                std::optional<std::uint32_t> declaredIn,
                                                std::vector<RootCheck*>* checks,
                                                std::vector<std::string>* indexRoots) {
  FoundNames found;
  std::optional<FileIdentity> declaration;
  // The same name may be declared in unrelated models, so the declaring file's identity ties the
  // search down. Without it only the asked check is searched, neither other roots nor the index.
  if (declaredIn) declaration = asked.check->fileIdentities.at(*declaredIn);
  std::vector<RootCheck*> open{&asked};
  if (declaration) {
    for (const std::unique_ptr<RootCheck>& root : roots) {
      // Another root can mean the same symbol only if it read the declaring file.
      if (root.get() != &asked && root->index && root->fileOf(*declaration)) open.push_back(root.get());
    }
  }
  for (RootCheck* check : open) {
    // Tells the caller, if it asks, which checks were searched, including those without a find.
    if (checks) checks->push_back(check);
    for (const Occurrence* other : check->index->occurrencesOf(kind, key)) {
      const std::uint32_t file = other->where.start.file;
      const std::string path = openPathOf(*check, file).value_or(check->paths[file]);
      // Source lines and columns count from one and those of a find from zero: column 5 becomes 4.
      // The index's finds below count from zero already.
      found.add({path, check->check->fileIdentities.at(file),
                 static_cast<std::uint32_t>(other->where.start.line - 1),
                 static_cast<std::uint32_t>(other->where.start.column - 1), other->where.length,
                 rangeOf(*check, other->where), other->declaration, other->kind, other->key, {}},
                check->paths[file]);
    }
  }
  if (index && declaration) {
    for (const WorkspaceIndex::Found& other :
         index->occurrencesOf(kind, key, &*declaration,
                              [this](const std::string& path) { return isOpen(path); }, indexRoots)) {
      found.addFromIndex({other.path, other.identity, other.occurrence.start.line,
                 other.occurrence.start.column[0], other.occurrence.length,
                 other.occurrence.rangeIn(positionEncoding), other.occurrence.declaration,
                 other.occurrence.kind, key, {}});
    }
  }
  return found.take();
}

std::vector<FoundName> Documents::importsOf(const FileIdentity& target) {
  FoundNames found;
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (!root->index) continue;
    RootCheck& check = *root;
    for (const Occurrence& other : check.index->all()) {
      // An import that led to no file is passed over before its number is used, as at() would
      // throw for it. Targets are compared by identity, so each spelling of the path counts.
      if (other.kind != SymbolKind::Import || other.importedFile == ModelCheck::NO_FILE ||
          check.check->fileIdentities.at(other.importedFile) != target) {
        continue;
      }
      const std::uint32_t file = other.where.start.file;
      found.add({openPathOf(check, file).value_or(check.paths[file]), check.check->fileIdentities.at(file),
                 static_cast<std::uint32_t>(other.where.start.line - 1),
                 static_cast<std::uint32_t>(other.where.start.column - 1), other.where.length,
                 rangeOf(check, other.where), false, SymbolKind::Import, other.key, {}});
    }
  }
  if (index) {
    for (const WorkspaceIndex::Found& other :
         index->importsOf(target, [this](const std::string& path) { return isOpen(path); })) {
      found.addFromIndex({other.path, other.identity, other.occurrence.start.line,
                 other.occurrence.start.column[0], other.occurrence.length,
                 other.occurrence.rangeIn(positionEncoding), false, SymbolKind::Import, "", {}});
    }
  }
  return found.take();
}

std::vector<FoundName> Documents::declarationsMatching(const std::string& query) {
  FoundNames found;
  for (const std::unique_ptr<RootCheck>& root : roots) {
    if (!root->index) continue;
    RootCheck& check = *root;
    for (const Occurrence& occurrence : check.index->all()) {
      if (!occurrence.declaration) continue;
      // The part behind the dot, or the whole key when there is none: find() then gives npos, and
      // npos + 1 is 0. "Stack.push" is searched as "push".
      std::string name = occurrence.key.substr(occurrence.key.find('.') + 1);
      // Only the name is lowered, so `query` must come in lower case. The lambda takes an unsigned
      // char because tolower is undefined for negative values other than EOF.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // An empty query is found in each name and so lists all declarations.
      if (name.find(query) == std::string::npos) continue;
      const std::uint32_t file = occurrence.where.start.file;
      found.add({check.paths[file], check.check->fileIdentities.at(file),
                 static_cast<std::uint32_t>(occurrence.where.start.line - 1),
                 static_cast<std::uint32_t>(occurrence.where.start.column - 1), occurrence.where.length,
                 rangeOf(check, occurrence.where), true, occurrence.kind, occurrence.key, {}});
    }
  }
  if (index) {
    for (const WorkspaceIndex::Found& other :
         index->declarationsMatching(query, [this](const std::string& path) { return isOpen(path); })) {
      found.addFromIndex({other.path, other.identity, other.occurrence.start.line,
                 other.occurrence.start.column[0], other.occurrence.length,
                 other.occurrence.rangeIn(positionEncoding), true, other.occurrence.kind,
                 index->key(other.occurrence.key), {}});
    }
  }
  return found.take();
}

// ---- Places

TextRange Documents::rangeOfBytes(RootCheck& root, std::uint32_t file, std::size_t offset,
                                  std::size_t length) {
  // This and the conversions that follow add the encoding settled in initialize, so that callers
  // cannot mix encodings in one answer.
  return rangeOfBytesIn(root, file, offset, length, positionEncoding);
}

TextRange Documents::rangeOf(RootCheck& root, const SourceRange& range) {
  return rangeIn(root, range, positionEncoding);
}

Location Documents::locationOf(RootCheck& root, const SourceRange& range) {
  return locationIn(root, range, positionEncoding);
}

Location Documents::locationOfFile(RootCheck& root, std::uint32_t file) {
  // The file as a whole is meant, so the range is an empty one at its start.
  return {uriOfPath(root.paths[file]), {{0, 0}, {0, 0}}};
}

std::size_t Documents::offsetOf(RootCheck& root, std::uint32_t file, TextPosition position) {
  return root.linesOf(file).offsetOf(position, positionEncoding);
}

PublishedDiagnostic Documents::diagnosticOf(RootCheck& root, const Diagnostic& diagnostic) {
  return publishedDiagnostic(root, diagnostic, positionEncoding);
}

// ---- Publishing

// The diagnostics of every file that a check read, open or not, each file
// once whatever paths reach it, from one check: an open file's own first,
// then the first open file's that read it, then a file's own check in the
// index. Only of the files that open documents read and the files of the
// workspace: a workspace's model that imports a file outside it does not
// make the server tell of that file. Nothing while a newer edit waits: the
// check of the text it makes publishes.
void Documents::publishDiagnostics() {
  if (newerEditWaits && newerEditWaits()) return;
  struct Owner {
    RootCheck* check;
    std::uint32_t file;
  };
  // emplace keeps the first owner, so the order of the loops below is the order of preference.
  std::map<FileIdentity, Owner> owners;
  std::map<std::string, RootCheck*> unreadable;  // checks whose own file could not be read
  // The checks' own files first, then the files they read.
  for (const bool own : {true, false}) {
    for (const std::unique_ptr<RootCheck>& root : roots) {
      if (!root->check) continue;
      const std::vector<FileIdentity>& identities = root->check->fileIdentities;
      if (identities.empty()) {
        if (own) unreadable.emplace(root->path, root.get());
        continue;
      }
      // The first round takes only file 0 of each check, its own, and the second takes the files
      // from 1 on. With A importing B and both open, B's diagnostics come from B's check even if
      // A's root is older.
      for (std::size_t file = own ? 0 : 1; file < (own ? 1 : identities.size()); ++file) {
        owners.emplace(identities[file], Owner{root.get(), static_cast<std::uint32_t>(file)});
      }
    }
  }
  // A check can own many files; its diagnostics are sorted by file once and then looked up.
  std::map<const RootCheck*, std::vector<std::vector<const Diagnostic*>>> byFile;
  std::map<std::string, std::vector<PublishedDiagnostic>> now;
  for (const auto& [identity, owner] : owners) {
    auto inFiles = byFile.find(owner.check);
    if (inFiles == byFile.end()) inFiles = byFile.emplace(owner.check, diagnosticsByFile(*owner.check)).first;
    const std::string& path = owner.check->paths[owner.file];
    now[path] = publishedDiagnostics(*owner.check, owner.file, inFiles->second[owner.file],
                                     documents.count(path) != 0, positionEncoding);
  }
  // Without an identity these files cannot be among the owners, so they are added by path, and
  // only if open or in the workspace.
  for (const auto& [path, root] : unreadable) {
    if (!documents.count(path) && !inWorkspace(path)) continue;
    std::vector<PublishedDiagnostic>& list = now[path];
    for (PublishedDiagnostic& made : unreadableDiagnostics(*root)) list.push_back(std::move(made));
  }
  if (index) {
    for (WorkspaceIndex::RootDiagnostics& root : index->diagnostics(positionEncoding)) {
      // The index has the last say only: files that an open check covers, by identity or by path,
      // are left to that check, which has the newer text.
      if (owners.count(root.identity) || documents.count(root.path) || now.count(root.path) ||
          !inWorkspace(root.path)) {
        continue;
      }
      now[root.path] = std::move(root.diagnostics);
    }
  }
  for (const auto& [path, text] : published) {
    // A file that had diagnostics and is no longer covered gets an empty list, since a client
    // keeps showing the old ones until a new list replaces them.
    if (!now.count(path) && text != "[]") now[path];
  }
  for (auto& [path, list] : now) {
    MessageWriter listed;
    writeJson(listed, list);
    // The JSON text serves as the memory of what was sent. It is made before the list is moved
    // into the message below.
    const std::string text = listed.take();
    const auto old = published.find(path);
    // Nothing changed for this file, so the client is not told again.
    if (old != published.end() && old->second == text) continue;
    // An empty list for a file that had none is news only to the editor
    // of an open document: it was checked, and found right.
    if (old == published.end() && list.empty() && !documents.count(path)) {
      // Recorded though not sent, so that the next round finds it unchanged.
      published[path] = text;
      continue;
    }
    PublishDiagnosticsParams params{uriOfPath(path), std::nullopt, std::move(list)};
    const auto document = documents.find(path);
    // Lets the client match the list to the text it was made from; files that are not open have no
    // version.
    if (document != documents.end()) params.version = document->second.version;
    client.publishDiagnostics(params);
    published[path] = text;
  }
  // Forgets files that are no longer covered. Only records of empty lists can go here, as the
  // others were put into `now` above.
  for (auto entry = published.begin(); entry != published.end();) {
    entry = !now.count(entry->first) ? published.erase(entry) : std::next(entry);
  }
}

// ---- Lookups

std::optional<DocumentFile> Documents::documentOf(const TextDocumentIdentifier& document) {
  // Empty for a URI that is no usable file path, for a file that no check has read, and for a root
  // that has not run. Callers may therefore use `check->check` of a result without testing it.
  const std::optional<std::string> path = pathOfUri(document.uri);
  if (!path) return std::nullopt;
  RootCheck* root = checkFor(*path);
  if (!root || !root->check) return std::nullopt;
  const std::optional<std::uint32_t> file = root->fileOf(*path);
  if (!file) return std::nullopt;
  // Carries the path that the client asked by, which can differ from the check's own path for the
  // file.
  return DocumentFile{root, *file, *path};
}

std::optional<Place> Documents::placeOf(const TextDocumentPositionParams& params) {
  const std::optional<DocumentFile> document = documentOf(params.textDocument);
  if (!document) return std::nullopt;
  const LineIndex& lines = document->check->linesOf(document->file);
  // The client's position is turned into a byte offset first, and from that into the one-based
  // line and byte column that the checks use. In a line "é x" the x is character 2 in UTF-16 but
  // byte 3, so its column is 4.
  const std::size_t offset = lines.offsetOf(params.position, positionEncoding);
  const TextPosition bytes = lines.positionOf(offset, PositionEncoding::Utf8);
  return Place{document->check, document->file, offset,
               SourceLocation{document->file, static_cast<int>(bytes.line) + 1,
                              static_cast<int>(bytes.character) + 1}};
}
