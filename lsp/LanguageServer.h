#ifndef LSP_LANGUAGESERVER_H
#define LSP_LANGUAGESERVER_H

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "language/MemorySources.h"
#include "language/SourceProvider.h"
#include "language/Workspace.h"
#include "lsp/ModelIndex.h"
#include "lsp/ServerFlags.h"
#include "lsp/TextPositions.h"

struct ServerOptions {
  ModelFlags flags;  // from the server's command line, for every model
  // The files below the open documents; null: none (the open documents
  // alone, and no flags files).
  SourceProvider* disk = nullptr;
  std::string version;
};

// The language server of model files, one message at a time: each message
// received (the content of a frame) may give messages to send, handed to
// `send` as JSON text. It never throws for what a client sends.
//
// Each open document is the root of a check of its own, as "mcgen FILE"
// would check it: its imports are read from the open documents, then from
// the disk. A file's diagnostics are those of its own check if it is open,
// else those of the first open document whose check read it. The model
// files of the workspace's folders that no open document's check reads are
// checked too, as roots of their own, for references, rename and symbols.
class LanguageServer {
 public:
  using Send = std::function<void(const std::string& message)>;

  LanguageServer(ServerOptions options, Send send);
  ~LanguageServer();
  LanguageServer(const LanguageServer&) = delete;
  LanguageServer& operator=(const LanguageServer&) = delete;

  void receive(const std::string& message);
  // A frame that could not be read as one: answered as a message that is
  // not JSON.
  void receiveUnreadable(const std::string& problem);

  bool exited() const { return hasExited; }
  // 0 after shutdown and then exit; 1 for an exit without shutdown.
  int exitStatus() const { return shutDown ? 0 : 1; }

 private:
  using Json = nlohmann::json;
  struct Root;
  struct DocumentFile;
  struct Place;

  void dispatch(const Json& message);
  Json answer(const std::string& method, const Json& params);
  void notified(const std::string& method, const Json& params);
  void sendResult(const Json& id, const Json& result);
  void sendError(const Json& id, int code, const std::string& text);
  void sendNotification(const std::string& method, Json params);
  void logMessage(int type, const std::string& text);

  Json initialize(const Json& params);
  void opened(const Json& params);
  void changed(const Json& params);
  void closed(const Json& params);

  void checkRoot(Root& root);
  // Checks again every root that read `path`, and publishes.
  void checkReaders(const std::string& path);
  void checkAll();
  void publishDiagnostics();

  // The file that a request's textDocument names; none when no check read it.
  std::optional<DocumentFile> documentOf(const Json& params);
  std::optional<Place> placeOf(const Json& params);
  Root* rootFor(const std::string& path);
  void findWorkspaceFiles();
  // `asked`, then every other check that read `path` (or every check).
  std::vector<Root*> rootsWith(const std::string& path, Root* asked, bool every = false);
  const LineIndex& linesOf(Root& root, std::uint32_t file);
  Json rangeOf(Root& root, const SourceRange& range);
  Json locationOf(Root& root, const SourceRange& range);
  Json locationOfFile(Root& root, std::uint32_t file);
  Json diagnosticOf(Root& root, const Diagnostic& diagnostic);

  Json hover(const Json& params);
  Json definition(const Json& params);
  Json references(const Json& params);
  Json prepareRename(const Json& params);
  Json rename(const Json& params);
  Json completion(const Json& params);
  Json documentSymbols(const Json& params);
  Json workspaceSymbols(const Json& params);
  Json codeActions(const Json& params);
  Json semanticTokens(const Json& params);
  Json formatting(const Json& params);
  std::vector<std::string> importPathsFrom(Root& root, std::uint32_t file,
                                           const std::string& typed);
  // Why renaming the thing of `occurrence` to `name` is refused; empty when
  // it is not.
  std::string refusalOfRename(Root& root, const Occurrence& occurrence, const std::string& name);

  ServerOptions options;
  Send send;
  MemorySources memory;
  bool initialized = false;
  bool shutDown = false;
  bool hasExited = false;
  PositionEncoding encoding = PositionEncoding::Utf16;

  struct Document {
    std::string uri;
    std::int64_t version = 0;
  };
  std::map<std::string, Document> documents;  // by path
  std::vector<std::unique_ptr<Root>> roots;   // in the order the documents were opened
  // The folders of the workspace, and checks of the model files in them
  // that no open document's check reads.
  std::vector<std::string> workspaceFolders;
  std::vector<std::unique_ptr<Root>> workspaceRoots;
  bool workspaceFresh = false;
  std::map<std::string, Json> published;      // by path: the diagnostics last sent
};

#endif
