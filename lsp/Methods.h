#ifndef LSP_METHODS_H
#define LSP_METHODS_H

#include <string>
#include <string_view>

#include "lsp/Arrivals.h"
#include "lsp/Documents.h"
#include "lsp/MessageWriter.h"
#include "lsp/Protocol.h"

// Where the session stands: initialize, shutdown and exit move it on.
struct Session {
  std::string version;  // of the server, for initialize's answer
  bool initialized = false;
  bool shutDown = false;
  bool exited = false;
};

// What a method works on.
struct MethodContext {
  Documents& documents;
  Session& session;
};

// One method of the protocol that the server takes: one row of the table
// of methods is all there is of it. The server dispatches by the table, and
// initialize advertises the capabilities that its rows name.
struct Method {
  std::string_view name;
  // A request's handler writes its result; a notification's has none. One
  // of the two is set. Each throws LspError for what it refuses.
  void (*request)(MethodContext& context, const Json& params, MessageWriter& result);
  void (*notification)(MethodContext& context, const Json& params);
  // What initialize's answer advertises for the method, merged into its
  // capabilities (as a JSON merge patch); null for nothing.
  Json (*capabilities)();
  // Taken before initialize too (initialize itself, and exit).
  bool beforeInitialize = false;
  // A notification that edits a document: a check made before it is taken
  // is out of date once it is read.
  bool editsDocument = false;
  // What the reading thread does as soon as it reads the message, before it
  // is answered in its turn; null for nothing.
  void (*onArrival)(Arrivals& arrivals, const Json& params) = nullptr;
};

// The row of the method named `name`; null for a method the server does
// not know.
const Method* methodNamed(std::string_view name);

// The capabilities that the table's methods advertise.
Json advertisedCapabilities();

#endif
