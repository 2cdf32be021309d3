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
      documents({std::move(options.flags), std::move(options.commandsDir)}, options.disk, notifier,
                [this] { return arrivals.editsRead() > editsTaken; }, std::move(options.wake),
                options.version) {}

LanguageServer::~LanguageServer() = default;

void LanguageServer::Notifier::publishDiagnostics(const PublishDiagnosticsParams& params) {
  server.sendNotification("textDocument/publishDiagnostics", params);
}

void LanguageServer::Notifier::logMessage(MessageType type, const std::string& message) {
  server.sendNotification("window/logMessage", LogMessageParams{type, message});
}

void LanguageServer::Notifier::showMessage(MessageType type, const std::string& message) {
  server.sendNotification("window/showMessage", LogMessageParams{type, message});
}

void LanguageServer::Notifier::createProgress(const std::string& id) {
  MessageWriter out;
  startMessage(out);
  out.key("id").string(id);
  out.key("method").string("window/workDoneProgress/create");
  out.key("params").beginObject();
  out.key("token").string(id.substr(0, id.rfind('/')));
  out.endObject();
  out.endObject();
  server.send(out.take());
}

void LanguageServer::Notifier::progress(const ProgressParams& params) {
  server.sendNotification("$/progress", params);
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

Incoming LanguageServer::read(const std::string& text) {
  Incoming incoming;
  LspError error;
  if (!readMessage(text, incoming.message, error, incoming.errorId)) {
    incoming.error = error;
    return incoming;
  }
  const Json& message = incoming.message;
  if (!message.is_object()) return incoming;
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) return incoming;
  const auto id = message.find("id");
  if (id != message.end()) {
    if (id->is_string() || id->is_number_integer()) arrivals.requestRead(*id);
    return incoming;
  }
  if (const Method* row = methodNamed(method->get_ref<const std::string&>())) {
    if (row->editsDocument) arrivals.editRead();
    if (row->onArrival) {
      static const Json NO_PARAMS = Json::object();
      const auto params = message.find("params");
      row->onArrival(arrivals, params == message.end() ? NO_PARAMS : *params);
    }
  }
  return incoming;
}

void LanguageServer::answer(const Incoming& incoming) {
  if (session.exited) return;
  if (incoming.error) {
    sendError(incoming.errorId, *incoming.error);
    return;
  }
  dispatch(incoming.message);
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
    // A response to a request of ours (the one that asks to show the
    // index's progress), or nonsense.
    const bool response = message.contains("result") || message.contains("error");
    if (!response) {
      sendError(isRequest ? *id : Json(), {ErrorCode::InvalidRequest, "a message without a method"});
    } else if (isRequest && Documents::isProgressRequest(*id)) {
      documents.progressCreated(id->get<std::string>(), !message.contains("error"));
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
  // Answered, whatever the answer, so that a cancellation that comes later
  // finds nothing.
  struct Answered {
    Arrivals& arrivals;
    const Json& id;
    ~Answered() { arrivals.answered(id); }
  } answered{arrivals, id};
  const std::shared_ptr<const std::atomic<bool>> cancelled = arrivals.flagOf(id);
  if (cancelled && *cancelled) {
    sendError(id, {ErrorCode::RequestCancelled, "the request was cancelled"});
    return;
  }
  MessageWriter out;
  startMessage(out);
  writeJson(out.key("id"), id);
  out.key("result");
  MethodContext context{documents, session};
  const Documents::Cancellation watched(documents, cancelled.get());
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
  // Taken whether or not it is then refused: the edit read is no longer
  // waiting.
  if (method->editsDocument) ++editsTaken;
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
