#ifndef LSP_LANGUAGESERVER_H
#define LSP_LANGUAGESERVER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "language/ModelOptions.h"
#include "language/SourceProvider.h"
#include "lsp/Arrivals.h"
#include "lsp/Client.h"
#include "lsp/Documents.h"
#include "lsp/Methods.h"

struct ServerOptions {
  ModelOptions flags;  // from the server's command line, for every model
  // The folder of the build's commands named on the command line
  // (--commands-dir), absolute; empty: they are looked for.
  std::string commandsDir;
  // The files below the open documents; null: none (the open documents
  // alone, and no flags files).
  SourceProvider* disk = nullptr;
  std::string version;
  // Called from any thread when the server has work for the thread that
  // answers (doPendingWork); none: the server makes no such work (it
  // indexes no workspace).
  std::function<void()> wake;
};

// A message as the reading thread read it, for the answering thread: the
// message, or the error that answers it.
struct Incoming {
  Json message;
  std::optional<LspError> error;
  Json errorId;  // of the error's answer
};

// The language server of model files, one message at a time: each message
// received (the content of a frame) may give messages to send, handed to
// `send` as JSON text. It never throws for what a client sends.
//
// One thread may read messages (read) while another answers them (answer),
// in the order they were read: a request's cancellation, and the news that a
// newer edit waits, are then taken at once; receive does both in turn.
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

  // On the reading thread.
  Incoming read(const std::string& message);
  // On the answering thread, in the order the messages were read.
  void answer(const Incoming& incoming);
  void receive(const std::string& message) { answer(read(message)); }
  // A frame that could not be read as one: answered as a message that is
  // not JSON.
  void receiveUnreadable(const std::string& problem);

  // Work that other threads left (the index's news), on the answering
  // thread.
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
    void showMessage(MessageType type, const std::string& message) override;
    void createProgress(const std::string& token) override;
    void progress(const ProgressParams& params) override;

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
  Arrivals arrivals;
  // Edits taken by the answering thread: fewer than those read while a
  // newer one waits.
  std::uint64_t editsTaken = 0;
  Session session;
  Notifier notifier;
  Documents documents;
};

#endif
