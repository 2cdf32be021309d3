#ifndef LSP_CLIENT_H
#define LSP_CLIENT_H

#include <string>

#include "lsp/Protocol.h"

// What the server tells the client unasked.
class Client {
 public:
  virtual ~Client() = default;
  virtual void publishDiagnostics(const PublishDiagnosticsParams& params) = 0;
  virtual void logMessage(MessageType type, const std::string& message) = 0;
  // A message for the user to see (window/showMessage).
  virtual void showMessage(MessageType type, const std::string& message) = 0;
  // Asks the client to show the progress of `token`
  // (window/workDoneProgress/create); its answer comes to
  // Documents::progressCreated.
  virtual void createProgress(const std::string& token) = 0;
  virtual void progress(const ProgressParams& params) = 0;
};

#endif
