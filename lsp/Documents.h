#ifndef LSP_DOCUMENTS_H
#define LSP_DOCUMENTS_H

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/MemorySources.h"
#include "language/ModelOptions.h"
#include "language/SourceProvider.h"
#include "lsp/Client.h"
#include "lsp/ModelFlags.h"
#include "lsp/Protocol.h"
#include "lsp/RootCheck.h"
#include "lsp/WorkspaceFolders.h"
#include "lsp/WorkspaceIndex.h"

// A file of a check: the check that tells its diagnostics, and its index
// and path there.
struct DocumentFile {
  RootCheck* check;
  std::uint32_t file;
  std::string path;
};

// A place in a file as a check has it.
struct Place {
  RootCheck* check;
  std::uint32_t file;
  std::size_t offset;
  SourceLocation location;
};

// A name found in a file of the workspace, by an open document's check or in
// the index: the file, and where in it (line and byte column from 0, which
// tell two finds of one place apart), as the client counts it.
struct FoundName {
  std::string path;
  FileIdentity identity;
  std::uint32_t line = 0;
  std::uint32_t byteColumn = 0;
  std::uint32_t length = 0;
  TextRange range;
  bool declaration = false;
  SymbolKind kind = SymbolKind::Component;
  std::string key;
  // Every other path by which a check reads the file (a symbolic link's).
  std::vector<std::string> alsoAt;
};

// The open documents, the checks of the models they are, the index of the
// workspace's model files, and the diagnostics published of them. The
// features (navigation, rename, symbols...) are free functions over it.
//
// Each open document is the root of a check of its own, as "mcgen FILE"
// would check it: its imports are read from the open documents, then from
// the disk; it is checked on the thread that answers, as soon as it changes.
// A file's diagnostics are those of its own check if it is open, else those
// of the first open document whose check read it, else those of its own
// check in the index (lsp/WorkspaceIndex.h), which checks the workspace's
// model files on threads of its own. What needs every file (references,
// rename, workspace symbols) comes from the open documents' checks and the
// index together.
//
// Files are told apart by their identity, not their path: a file that two
// checks reach by two paths (through a symbolic link) is one file.
class Documents {
 public:
  // `disk`: the files below the open documents; null for none (the open
  // documents alone, no flags files and no index). `newerEditWaits`: whether
  // an edit of a document was read that is not yet taken, which a check's
  // diagnostics must then wait for. `wake`: called from any thread when
  // doPendingWork has work.
  // `version`: the server's, which an index kept on disk must be of.
  struct Flags {
    ModelOptions options;     // the server's own, for every model
    std::string commandsDir;  // the folder of the build's commands named outright; empty: none
  };
  Documents(Flags flags, SourceProvider* disk, Client& client,
            std::function<bool()> newerEditWaits = {}, std::function<void()> wake = {},
            std::string version = "");
  ~Documents();
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  // `workDoneProgress`: the client shows the progress of the index.
  void initialize(PositionEncoding encoding, std::vector<std::string> folders,
                  bool workDoneProgress = false);
  // The index starts (once the client is initialized).
  void startIndex();
  PositionEncoding encoding() const { return positionEncoding; }
  bool readsDisk() const { return disk != nullptr; }
  // The open documents' texts, before the disk.
  MemorySources& sources() { return memory; }

  void open(const DidOpenTextDocumentParams& params);
  void change(const DidChangeTextDocumentParams& params);
  void close(const TextDocumentIdentifier& document);
  // Files on disk may have changed, flags files among them.
  void filesChanged();

  // What the index's threads left to do on the answering thread: its news
  // published, its progress told.
  bool hasPendingWork() const { return newsWaits; }
  void doPendingWork();
  // The client answered the request that created the progress `id`.
  void progressCreated(const std::string& id, bool created);
  static bool isProgressRequest(const Json& id);

  // The request being answered ends with RequestCancelled when `flag` is
  // set, as long as the object lives.
  class Cancellation {
   public:
    Cancellation(Documents& documents, const std::atomic<bool>* flag) : documents(documents) {
      documents.cancelled = flag;
    }
    ~Cancellation() { documents.cancelled = nullptr; }
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

   private:
    Documents& documents;
  };
  // Throws LspError RequestCancelled when the request was cancelled: for
  // the features that take long to call now and then.
  void stopIfCancelled() const;
  bool isCancelled() const { return cancelled && *cancelled; }

  // Whether the server may tell of and edit the file at `path`: a file of
  // the workspace's folders, or, where the client named none, of an open
  // document's folder.
  bool inWorkspace(const std::string& path) const;
  bool isOpen(const std::string& path) const { return documents.count(path) != 0; }
  // The path of the open document that is the file `file` of `check`;
  // none when it is none.
  std::optional<std::string> openPathOf(const RootCheck& check, std::uint32_t file) const;

  // The file that `document` names, in the check that tells its
  // diagnostics; none when no check read it.
  std::optional<DocumentFile> documentOf(const TextDocumentIdentifier& document);
  std::optional<Place> placeOf(const TextDocumentPositionParams& params);

  // ---- The whole workspace: the open documents' checks and the index.

  // Why an answer about the whole workspace would not be complete (the
  // index is not complete yet, or stopped at its limit); empty when it is.
  std::string incompleteness() const;
  // Tells the user, when an answer about the whole workspace (`what`) is
  // not complete, why.
  void warnIfIncomplete(const std::string& what);
  // Every occurrence of the thing `kind` `key` that `asked` declares in
  // its file `declaredIn` (none: in `asked` alone), in every check that
  // reads that file: the open documents' own first, each place once. The
  // checks that found them into `checks` and `indexRoots` when not null.
  std::vector<FoundName> occurrencesOf(RootCheck& asked, SymbolKind kind, const std::string& key,
                                       std::optional<std::uint32_t> declaredIn,
                                       std::vector<RootCheck*>* checks = nullptr,
                                       std::vector<std::string>* indexRoots = nullptr);
  // Every import that reached the file of identity `target`.
  std::vector<FoundName> importsOf(const FileIdentity& target);
  // Every declaration whose name holds `lowerCaseQuery`, case aside.
  std::vector<FoundName> declarationsMatching(const std::string& lowerCaseQuery);
  // The open documents' texts as the index reads them.
  std::shared_ptr<const OpenTexts> openTextsNow() const { return openTexts; }
  // The index, for what a feature asks of it alone; null without one.
  WorkspaceIndex* workspaceIndex() { return index.get(); }
  // The open documents' checks.
  std::vector<RootCheck*> openChecks();

  // Places of a check as the client counts them.
  TextRange rangeOf(RootCheck& check, const SourceRange& range);
  TextRange rangeOfBytes(RootCheck& check, std::uint32_t file, std::size_t offset,
                         std::size_t length);
  Location locationOf(RootCheck& check, const SourceRange& range);
  Location locationOfFile(RootCheck& check, std::uint32_t file);
  std::size_t offsetOf(RootCheck& check, std::uint32_t file, TextPosition position);
  PublishedDiagnostic diagnosticOf(RootCheck& check, const Diagnostic& diagnostic);

 private:
  struct OpenDocument {
    std::string uri;
    std::int64_t version = 0;
  };
  enum class Progress { None, Creating, Shown, Ended };

  void run(RootCheck& check);
  // Checks again every open document's check that read `path`, and
  // publishes; the index checks again its files that read it.
  void checkReaders(const std::string& path);
  void openTextsChanged(const std::string& path);
  void publishDiagnostics();
  void tellProgress(bool ended);
  RootCheck* checkFor(const std::string& path);
  // The identity of the file at `path`, as the checks read it.
  std::optional<FileIdentity> identityOf(const std::string& path);
  static bool reads(const RootCheck& check, const std::string& path,
                    const std::optional<FileIdentity>& identity);

  const Flags flags;
  SourceProvider* const disk;
  // The build's commands files, kept while unchanged for the open
  // documents' checks and the index's.
  const std::shared_ptr<CommandsFiles> commandsFiles = std::make_shared<CommandsFiles>();
  Client& client;
  const std::function<bool()> newerEditWaits;
  const std::function<void()> wake;
  const std::string version;
  MemorySources memory;
  PositionEncoding positionEncoding = PositionEncoding::Utf16;
  WorkspaceFolders folders;
  // Where the client named no folder: those of the open documents.
  WorkspaceFolders documentFolders;

  std::map<std::string, OpenDocument> documents;   // by path
  std::vector<std::unique_ptr<RootCheck>> roots;   // in the order the documents were opened
  std::map<std::string, std::string> published;  // by path: the diagnostics last sent, as JSON

  std::unique_ptr<WorkspaceIndex> index;
  std::shared_ptr<OpenTexts> openTexts = std::make_shared<OpenTexts>();
  std::atomic<bool> newsWaits{false};
  bool showsProgress = false;
  bool toldIndexed = false;
  Progress progress = Progress::None;
  int progressPercentage = -1;
  const std::atomic<bool>* cancelled = nullptr;
};

#endif
