#include "lsp/LanguageServer.h"

#include <new>
#include <utility>

namespace {

// The start of every message sent: {"jsonrpc":"2.0",
void startMessage(MessageWriter& out) {
  out.beginObject();
  out.key("jsonrpc").string("2.0");
}

}  // namespace

LanguageServer::LanguageServer(ServerOptions options, Send send)
    : send(std::move(send)),
      session{options.version},
      notifier(*this),
      documents(std::move(options.flags), options.disk, notifier) {}

LanguageServer::~LanguageServer() = default;

void LanguageServer::Notifier::publishDiagnostics(const PublishDiagnosticsParams& params) {
  server.sendNotification("textDocument/publishDiagnostics", params);
}

void LanguageServer::Notifier::logMessage(MessageType type, const std::string& message) {
  server.sendNotification("window/logMessage", LogMessageParams{type, message});
}

template <typename Params>
void LanguageServer::sendNotification(const char* method, const Params& params) {
  MessageWriter out;
  startMessage(out);
  out.key("method").string(method);
  writeJson(out.key("params"), params);
  out.endObject();
  send(out.take());
}

void LanguageServer::sendError(const Json& id, const LspError& error) {
  MessageWriter out;
  startMessage(out);
  writeJson(out.key("id"), id);
  out.key("error").beginObject();
  out.key("code").number(static_cast<int>(error.code));
  out.key("message").string(error.message);
  out.endObject();
  out.endObject();
  send(out.take());
}

void LanguageServer::receiveUnreadable(const std::string& problem) {
  sendError(nullptr, {ErrorCode::ParseError, problem});
}

void LanguageServer::receive(const std::string& text) {
  if (session.exited) return;
  Json message, id;
  LspError error;
  if (!readMessage(text, message, error, id)) {
    sendError(id, error);
    return;
  }
  dispatch(message);
}

void LanguageServer::dispatch(const Json& message) {
  if (!message.is_object()) {
    sendError(nullptr, {ErrorCode::InvalidRequest, "a message is a JSON object"});
    return;
  }
  const auto id = message.find("id");
  const bool isRequest = id != message.end();
  if (isRequest && !id->is_string() && !id->is_number_integer()) {
    sendError(nullptr, {ErrorCode::InvalidRequest, "an id is a number or a string"});
    return;
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    // A response to a request of ours (we send none that wait), or nonsense.
    if (!message.contains("result") && !message.contains("error")) {
      sendError(isRequest ? *id : Json(), {ErrorCode::InvalidRequest, "a message without a method"});
    }
    return;
  }
  static const Json NO_PARAMS = Json::object();
  const auto params = message.find("params");
  const Json& given = params == message.end() ? NO_PARAMS : *params;
  if (isRequest) {
    request(*id, method->get<std::string>(), given);
  } else {
    notified(method->get<std::string>(), given);
  }
}

void LanguageServer::request(const Json& id, const std::string& name, const Json& params) {
  const Method* method = methodNamed(name);
  if (!session.initialized && !(method && method->beforeInitialize)) {
    sendError(id, {ErrorCode::ServerNotInitialized, "the server is not initialized yet"});
    return;
  }
  if (session.shutDown) {
    sendError(id, {ErrorCode::InvalidRequest, "the server is shut down"});
    return;
  }
  if (!method || !method->request) {
    sendError(id, {ErrorCode::MethodNotFound, "unknown method " + name});
    return;
  }
  MessageWriter out;
  startMessage(out);
  writeJson(out.key("id"), id);
  out.key("result");
  MethodContext context{documents, session};
  try {
    method->request(context, params, out);
  } catch (const LspError& error) {
    sendError(id, {error.code, error.code == ErrorCode::InvalidParams ? name + ": " + error.message
                                                                      : error.message});
    return;
  } catch (const Json::exception& error) {
    sendError(id, {ErrorCode::InvalidParams, name + ": " + error.what()});
    return;
  } catch (const std::bad_alloc&) {
    // The check of a document too large for memory: the request fails,
    // the server goes on.
    sendError(id, {ErrorCode::InternalError, "out of memory"});
    return;
  }
  out.endObject();
  send(out.take());
}

void LanguageServer::notified(const std::string& name, const Json& params) {
  const Method* method = methodNamed(name);
  // Notifications before initialize are dropped, as the protocol says, and
  // so are unknown ones.
  if (!method || !method->notification) return;
  if (!method->beforeInitialize && (!session.initialized || session.shutDown)) return;
  MethodContext context{documents, session};
  try {
    method->notification(context, params);
  } catch (const LspError& error) {
    notifier.logMessage(MessageType::Warning, name + ": " + error.message);
  } catch (const Json::exception& error) {
    notifier.logMessage(MessageType::Warning, name + ": " + error.what());
  } catch (const std::bad_alloc&) {
    notifier.logMessage(MessageType::Error, name + ": out of memory");
  }
}
