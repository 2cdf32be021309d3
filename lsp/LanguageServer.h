#ifndef LSP_LANGUAGESERVER_H
#define LSP_LANGUAGESERVER_H

#include <functional>
#include <string>

#include "language/ModelOptions.h"
#include "language/SourceProvider.h"
#include "lsp/Client.h"
#include "lsp/Documents.h"
#include "lsp/Methods.h"

struct ServerOptions {
  ModelOptions flags;  // from the server's command line, for every model
  // The files below the open documents; null: none (the open documents
  // alone, and no flags files).
  SourceProvider* disk = nullptr;
  std::string version;
};

// The language server of model files, one message at a time: each message
// received (the content of a frame) may give messages to send, handed to
// `send` as JSON text. It never throws for what a client sends.
//
// This is the protocol's session: it reads each message, answers what is
// not the protocol, and dispatches the rest by the table of methods
// (lsp/Methods.cpp) to the documents (lsp/Documents.h) and the features
// over them, each in a file of its own.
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

  // Work left for when no message waits (the checks of the workspace's
  // files), one step at a time.
  bool hasPendingWork() const { return !session.exited && documents.hasPendingWork(); }
  void doPendingWork() { documents.doPendingWork(); }

  bool exited() const { return session.exited; }
  // 0 after shutdown and then exit; 1 for an exit without shutdown.
  int exitStatus() const { return session.shutDown ? 0 : 1; }

 private:
  // What the documents tell the client, sent as notifications.
  class Notifier final : public Client {
   public:
    explicit Notifier(LanguageServer& server) : server(server) {}
    void publishDiagnostics(const PublishDiagnosticsParams& params) override;
    void logMessage(MessageType type, const std::string& message) override;

   private:
    LanguageServer& server;
  };

  void dispatch(const Json& message);
  void request(const Json& id, const std::string& method, const Json& params);
  void notified(const std::string& method, const Json& params);
  void sendError(const Json& id, const LspError& error);
  template <typename Params>
  void sendNotification(const char* method, const Params& params);

  Send send;
  Session session;
  Notifier notifier;
  Documents documents;
};

#endif
