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
};

#endif
