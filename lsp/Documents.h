#ifndef LSP_DOCUMENTS_H
#define LSP_DOCUMENTS_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/MemorySources.h"
#include "language/ModelOptions.h"
#include "language/SourceProvider.h"
#include "lsp/Client.h"
#include "lsp/Protocol.h"
#include "lsp/RootCheck.h"
#include "lsp/WorkspaceFolders.h"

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

// The open documents, the checks of the models they are and of the model
// files of the workspace's folders, and the diagnostics published of them.
// The features (navigation, rename, symbols...) are free functions over it.
//
// Each open document is the root of a check of its own, as "mcgen FILE"
// would check it: its imports are read from the open documents, then from
// the disk. A file's diagnostics are those of its own check if it is open,
// else those of the first open document whose check read it. The model
// files of the workspace's folders that no open document's check reads are
// checked too, as roots of their own, for references, rename and symbols:
// between messages, one file at a time, so that they never hold up the
// answers about open documents; an answer that needs every file (references,
// rename, workspace symbols) has them all checked first.
//
// Files are told apart by their identity, not their path: a file that two
// checks reach by two paths (through a symbolic link) is one file.
class Documents {
 public:
  // `disk`: the files below the open documents; null for none (the open
  // documents alone, and no flags files).
  Documents(ModelOptions flags, SourceProvider* disk, Client& client);
  ~Documents();
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  void initialize(PositionEncoding encoding, std::vector<std::string> folders);
  PositionEncoding encoding() const { return positionEncoding; }
  bool readsDisk() const { return disk != nullptr; }
  // The open documents' texts, before the disk.
  MemorySources& sources() { return memory; }

  void open(const DidOpenTextDocumentParams& params);
  void change(const DidChangeTextDocumentParams& params);
  void close(const TextDocumentIdentifier& document);
  // Files on disk may have changed, flags files among them.
  void filesChanged();

  // The checks of the workspace's files that are still to be made, for
  // when no message waits; one check of one file at a time.
  bool hasPendingWork() const;
  void doPendingWork();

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
  // `asked`, then every other check that read the file `identity`; every
  // check of the workspace's files is made first.
  std::vector<RootCheck*> checksWith(const FileIdentity& identity, RootCheck* asked);
  // `first` (when not null), then every other check, all made.
  std::vector<RootCheck*> allChecks(RootCheck* first);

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
  // A search of the workspace's folders for model files that no open
  // document's check reads, each checked as it is found; they replace the
  // checks of the last search when it ends.
  struct Search {
    Search() {}  // clang takes one with initializers for no default until Documents is whole
    std::size_t folder = 0;  // of the workspace's folders
    std::optional<std::filesystem::recursive_directory_iterator> entries;
    std::size_t visited = 0;
    std::vector<std::unique_ptr<RootCheck>> found;
  };

  void run(RootCheck& check);
  // Checks again every open document's check that read `path`, and
  // publishes; the checks of the workspace's files are left for later.
  void checkReaders(const std::string& path);
  void searchAgain();
  // One step of the search: the next file found and checked; false when
  // the search has ended.
  bool searchOn();
  void completeWorkspace();
  void publishDiagnostics();
  // What is published of `file` of `check`, whose diagnostics are `inFile`.
  std::vector<PublishedDiagnostic> diagnosticsOfFile(RootCheck& check, std::uint32_t file,
                                                     const std::vector<const Diagnostic*>& inFile);
  RootCheck* checkFor(const std::string& path);
  // The identity of the file at `path`, as the checks read it.
  std::optional<FileIdentity> identityOf(const std::string& path);
  static bool reads(const RootCheck& check, const std::string& path,
                    const std::optional<FileIdentity>& identity);

  const ModelOptions flags;
  SourceProvider* const disk;
  Client& client;
  MemorySources memory;
  PositionEncoding positionEncoding = PositionEncoding::Utf16;
  WorkspaceFolders folders;
  // Where the client named no folder: those of the open documents.
  WorkspaceFolders documentFolders;

  std::map<std::string, OpenDocument> documents;   // by path
  std::vector<std::unique_ptr<RootCheck>> roots;   // in the order the documents were opened
  // The checks of the model files of the workspace's folders that no open
  // document's check reads, as the last search found them.
  std::vector<std::unique_ptr<RootCheck>> workspaceRoots;
  bool searchWanted = false;       // what the open documents read changed
  std::optional<Search> search;    // going on
  std::vector<RootCheck*> stale;   // of workspaceRoots, to be made again
  std::map<std::string, std::string> published;  // by path: the diagnostics last sent, as JSON
};

#endif
