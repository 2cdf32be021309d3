#ifndef LSP_DOCUMENTS_H
#define LSP_DOCUMENTS_H

#include <cstdint>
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
// checked too, as roots of their own, for references, rename and symbols.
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

  // The file that `document` names, in the check that tells its
  // diagnostics; none when no check read it.
  std::optional<DocumentFile> documentOf(const TextDocumentIdentifier& document);
  std::optional<Place> placeOf(const TextDocumentPositionParams& params);
  // `asked`, then every other check that read the file at `path`.
  std::vector<RootCheck*> checksWith(const std::string& path, RootCheck* asked);
  // `first` (when not null), then every other check.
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

  void run(RootCheck& check);
  // Checks again every check that read `path`, and publishes.
  void checkReaders(const std::string& path);
  void checkAll();
  void publishDiagnostics();
  RootCheck* checkFor(const std::string& path);
  void findWorkspaceFiles();

  const ModelOptions flags;
  SourceProvider* const disk;
  Client& client;
  MemorySources memory;
  PositionEncoding positionEncoding = PositionEncoding::Utf16;

  std::map<std::string, OpenDocument> documents;   // by path
  std::vector<std::unique_ptr<RootCheck>> roots;   // in the order the documents were opened
  // The folders of the workspace, and checks of the model files in them
  // that no open document's check reads.
  std::vector<std::string> workspaceFolders;
  std::vector<std::unique_ptr<RootCheck>> workspaceRoots;
  bool workspaceFresh = false;
  std::map<std::string, std::string> published;  // by path: the diagnostics last sent, as JSON
};

#endif
