#include "lsp/LanguageServer.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <utility>

#include "language/DiagnosticKind.h"
#include "language/Formatter.h"
#include "language/Keywords.h"
#include "language/Lexer.h"
#include "language/Names.h"
#include "lsp/Completions.h"
#include "lsp/Hovers.h"
#include "lsp/Uris.h"

namespace {

using Json = nlohmann::json;

// The protocol's error codes.
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int INTERNAL_ERROR = -32603;
constexpr int SERVER_NOT_INITIALIZED = -32002;
constexpr int REQUEST_FAILED = -32803;

// The protocol's message types, symbol kinds and severities used here.
constexpr int MESSAGE_ERROR = 1;
constexpr int MESSAGE_WARNING = 2;
constexpr int SYMBOL_NAMESPACE = 3;
constexpr int SYMBOL_CLASS = 5;
constexpr int SYMBOL_METHOD = 6;
constexpr int SYMBOL_FIELD = 8;
constexpr int SYMBOL_INTERFACE = 11;
constexpr int SYMBOL_STRUCT = 23;
constexpr int SYMBOL_EVENT = 24;
constexpr int COMPLETION_FILE = 17;
constexpr int COMPLETION_FOLDER = 19;

// The semantic token types, in the legend's order.
const char* const TOKEN_TYPES[] = {"keyword",   "type",   "class",  "method", "variable",
                                   "parameter", "string", "number", "comment"};
enum TokenType { KEYWORD, TYPE, CLASS, METHOD, VARIABLE, PARAMETER, STRING, NUMBER, COMMENT };

// Completions of an import's path, at most.
constexpr std::size_t MOST_PATHS = 200;
// How far the workspace's folders are searched for model files.
constexpr std::size_t MOST_WORKSPACE_ENTRIES = 20000;
constexpr std::size_t MOST_WORKSPACE_FILES = 1000;

// A parameter that is not of the expected type, told to the client.
struct BadParams {
  std::string what;
};

const Json& member(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) throw BadParams{std::string("no ") + name};
  return object[name];
}

std::string stringMember(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_string()) throw BadParams{std::string(name) + " is not a string"};
  return value.get<std::string>();
}

TextPosition positionMember(const Json& object) {
  const Json& position = member(object, "position");
  const Json& line = member(position, "line");
  const Json& character = member(position, "character");
  if (!line.is_number_unsigned() || !character.is_number_unsigned()) {
    throw BadParams{"a position is two numbers from 0"};
  }
  const auto clamp = [](const Json& value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), UINT32_MAX));
  };
  return {clamp(line), clamp(character)};
}

const char* encodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::Utf8:
      return "utf-8";
    case PositionEncoding::Utf32:
      return "utf-32";
    case PositionEncoding::Utf16:
      break;
  }
  return "utf-16";
}

std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

bool isIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

// One open document's check and what was made of it.
struct LanguageServer::Root {
  std::string path;
  ModelFlags flags;
  std::string flagsProblem;  // what was wrong with its flags file, as last told
  std::unique_ptr<Workspace> workspace;
  ModelCheck* check = nullptr;
  std::unique_ptr<ModelIndex> index;
  std::vector<std::string> paths;  // of the check's files, lexically normal
  std::map<std::uint32_t, LineIndex> lines;

  std::optional<std::uint32_t> fileOf(const std::string& normalPath) const {
    for (std::size_t file = 0; file < paths.size(); ++file) {
      if (paths[file] == normalPath) return static_cast<std::uint32_t>(file);
    }
    return std::nullopt;
  }
};

// A place in a file as a root's check has it.
// An open or imported file, in the check that tells its diagnostics.
struct LanguageServer::DocumentFile {
  Root* root;
  std::uint32_t file;
  std::string path;
};

struct LanguageServer::Place {
  Root* root;
  std::uint32_t file;
  std::size_t offset;
  SourceLocation location;
};

LanguageServer::LanguageServer(ServerOptions options, Send send)
    : options(std::move(options)), send(std::move(send)), memory(this->options.disk) {}

LanguageServer::~LanguageServer() = default;

void LanguageServer::sendResult(const Json& id, const Json& result) {
  send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}.dump(
      -1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::sendError(const Json& id, int code, const std::string& text) {
  send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}}.dump(
      -1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::sendNotification(const std::string& method, Json params) {
  send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump(
      -1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::logMessage(int type, const std::string& text) {
  sendNotification("window/logMessage", {{"type", type}, {"message", text}});
}

void LanguageServer::receiveUnreadable(const std::string& problem) {
  sendError(nullptr, PARSE_ERROR, problem);
}

void LanguageServer::receive(const std::string& message) {
  if (hasExited) return;
  Json parsed;
  try {
    parsed = Json::parse(message);
  } catch (const Json::exception& error) {
    sendError(nullptr, PARSE_ERROR, std::string("not JSON: ") + error.what());
    return;
  }
  try {
    dispatch(parsed);
  } catch (const std::bad_alloc&) {
    // The check of a document too large for memory: the request fails,
    // the server goes on.
    const Json id = parsed.is_object() && parsed.contains("id") ? parsed["id"] : Json();
    if (!id.is_null()) sendError(id, INTERNAL_ERROR, "out of memory");
  }
}

void LanguageServer::dispatch(const Json& message) {
  if (!message.is_object()) {
    sendError(nullptr, INVALID_REQUEST, "a message is a JSON object");
    return;
  }
  const bool isRequest = message.contains("id");
  const Json id = isRequest ? message["id"] : Json();
  if (isRequest && !id.is_string() && !id.is_number_integer()) {
    sendError(nullptr, INVALID_REQUEST, "an id is a number or a string");
    return;
  }
  if (!message.contains("method") || !message["method"].is_string()) {
    // A response to a request of ours (we send none that wait), or nonsense.
    if (!message.contains("result") && !message.contains("error")) {
      sendError(isRequest ? id : Json(), INVALID_REQUEST, "a message without a method");
    }
    return;
  }
  const std::string method = message["method"].get<std::string>();
  const Json params = message.contains("params") ? message["params"] : Json::object();
  if (!isRequest) {
    if (method == "exit") {
      hasExited = true;
      return;
    }
    // Notifications before initialize are dropped, as the protocol says.
    if (!initialized || shutDown) return;
    try {
      notified(method, params);
    } catch (const BadParams& bad) {
      logMessage(MESSAGE_WARNING, method + ": " + bad.what);
    } catch (const Json::exception& error) {
      logMessage(MESSAGE_WARNING, method + ": " + error.what());
    }
    return;
  }
  if (!initialized && method != "initialize") {
    sendError(id, SERVER_NOT_INITIALIZED, "the server is not initialized yet");
    return;
  }
  if (shutDown) {
    sendError(id, INVALID_REQUEST, "the server is shut down");
    return;
  }
  try {
    sendResult(id, answer(method, params));
  } catch (const BadParams& bad) {
    sendError(id, INVALID_PARAMS, method + ": " + bad.what);
  } catch (const Json::exception& error) {
    sendError(id, INVALID_PARAMS, method + ": " + error.what());
  } catch (const int code) {
    sendError(id, code, "unknown method " + method);
  } catch (const std::string& refusal) {
    sendError(id, REQUEST_FAILED, refusal);
  }
}

LanguageServer::Json LanguageServer::answer(const std::string& method, const Json& params) {
  if (method == "initialize") {
    if (initialized) throw std::string("initialize was already sent");
    return initialize(params);
  }
  if (method == "shutdown") {
    shutDown = true;
    return nullptr;
  }
  if (method == "textDocument/hover") return hover(params);
  if (method == "textDocument/definition") return definition(params);
  if (method == "textDocument/references") return references(params);
  if (method == "textDocument/prepareRename") return prepareRename(params);
  if (method == "textDocument/rename") return rename(params);
  if (method == "textDocument/completion") return completion(params);
  if (method == "textDocument/documentSymbol") return documentSymbols(params);
  if (method == "workspace/symbol") return workspaceSymbols(params);
  if (method == "textDocument/codeAction") return codeActions(params);
  if (method == "textDocument/semanticTokens/full") return semanticTokens(params);
  if (method == "textDocument/formatting") return formatting(params);
  throw METHOD_NOT_FOUND;
}

void LanguageServer::notified(const std::string& method, const Json& params) {
  if (method == "textDocument/didOpen") {
    opened(params);
  } else if (method == "textDocument/didChange") {
    changed(params);
  } else if (method == "textDocument/didClose") {
    closed(params);
  } else if (method == "textDocument/didSave" || method == "workspace/didChangeWatchedFiles") {
    // Files on disk may have changed, flags files among them.
    checkAll();
  }
  // Every other notification ("initialized", "$/cancelRequest"...) needs
  // nothing of this server.
}

LanguageServer::Json LanguageServer::initialize(const Json& params) {
  encoding = PositionEncoding::Utf16;
  // The protocol's positionEncodings, or where a client has none the
  // offsetEncoding that clients of clangd offer (Neovim before 0.9).
  const Json* offered = nullptr;
  bool asOffsetEncoding = false;
  if (params.is_object() && params.contains("capabilities") && params["capabilities"].is_object()) {
    const Json& capabilities = params["capabilities"];
    if (capabilities.contains("general") && capabilities["general"].is_object() &&
        capabilities["general"].contains("positionEncodings") &&
        capabilities["general"]["positionEncodings"].is_array()) {
      offered = &capabilities["general"]["positionEncodings"];
    } else if (capabilities.contains("offsetEncoding") && capabilities["offsetEncoding"].is_array()) {
      offered = &capabilities["offsetEncoding"];
      asOffsetEncoding = true;
    }
  }
  if (offered) {
    const auto offers = [&](const char* name) {
      return std::find(offered->begin(), offered->end(), Json(name)) != offered->end();
    };
    if (offers("utf-8")) {
      encoding = PositionEncoding::Utf8;
    } else if (!offers("utf-16") && offers("utf-32")) {
      encoding = PositionEncoding::Utf32;
    }
  }
  // The folders whose model files count, open or not.
  workspaceFolders.clear();
  const auto addFolder = [&](const Json& uri) {
    if (!uri.is_string()) return;
    if (const std::optional<std::string> path = pathOfUri(uri.get<std::string>())) {
      workspaceFolders.push_back(*path);
    }
  };
  if (params.is_object() && params.contains("workspaceFolders") &&
      params["workspaceFolders"].is_array()) {
    for (const Json& folder : params["workspaceFolders"]) {
      if (folder.is_object() && folder.contains("uri")) addFolder(folder["uri"]);
    }
  } else if (params.is_object() && params.contains("rootUri")) {
    addFolder(params["rootUri"]);
  }
  initialized = true;
  Json legend = {{"tokenTypes", Json::array()}, {"tokenModifiers", Json::array()}};
  for (const char* type : TOKEN_TYPES) legend["tokenTypes"].push_back(type);
  Json result = {
      {"capabilities",
       {{"positionEncoding", encodingName(encoding)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"completionProvider", {{"triggerCharacters", {".", "\"", "/"}}}},
        {"documentSymbolProvider", true},
        {"documentFormattingProvider", true},
        {"workspaceSymbolProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"semanticTokensProvider", {{"legend", legend}, {"full", true}}}}},
      {"serverInfo", {{"name", "mcgen-lsp"}, {"version", options.version}}}};
  if (asOffsetEncoding) result["offsetEncoding"] = encodingName(encoding);
  return result;
}

// ---- Documents and checks

void LanguageServer::opened(const Json& params) {
  const Json& document = member(params, "textDocument");
  const std::string uri = stringMember(document, "uri");
  const std::optional<std::string> path = pathOfUri(uri);
  if (!path) {
    logMessage(MESSAGE_WARNING, "mcgen-lsp reads files only, not " + uri);
    return;
  }
  Document& held = documents[*path];
  held.uri = uri;
  const Json& version = member(document, "version");
  held.version = version.is_number_integer() ? version.get<std::int64_t>() : 0;
  memory.set(*path, stringMember(document, "text"));
  // Its editor hears of its diagnostics, even if another check told them.
  published.erase(*path);
  if (!rootFor(*path) || rootFor(*path)->path != *path) {
    auto root = std::make_unique<Root>();
    root->path = *path;
    roots.push_back(std::move(root));
  }
  checkReaders(*path);
}

void LanguageServer::changed(const Json& params) {
  const Json& document = member(params, "textDocument");
  const std::optional<std::string> path = pathOfUri(stringMember(document, "uri"));
  if (!path || !documents.count(*path)) return;  // not open: nothing to change
  const std::string* held = memory.find(*path);
  if (!held) return;
  std::string text = *held;
  const Json& changes = member(params, "contentChanges");
  if (!changes.is_array()) throw BadParams{"contentChanges is not an array"};
  for (const Json& change : changes) {
    std::string replacement = stringMember(change, "text");
    if (!change.contains("range")) {
      text = std::move(replacement);
      continue;
    }
    const Json& range = change["range"];
    const LineIndex lines(text);
    const std::size_t start = lines.offsetOf(positionMember({{"position", member(range, "start")}}), encoding);
    const std::size_t end = lines.offsetOf(positionMember({{"position", member(range, "end")}}), encoding);
    text.replace(std::min(start, end), std::max(start, end) - std::min(start, end), replacement);
  }
  const Json& version = member(document, "version");
  if (version.is_number_integer()) documents[*path].version = version.get<std::int64_t>();
  if (memory.set(*path, std::move(text))) checkReaders(*path);
}

void LanguageServer::closed(const Json& params) {
  const std::optional<std::string> path =
      pathOfUri(stringMember(member(params, "textDocument"), "uri"));
  if (!path || !documents.count(*path)) return;
  documents.erase(*path);
  memory.remove(*path);
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const std::unique_ptr<Root>& root) { return root->path == *path; }),
              roots.end());
  // Its importers read it from the disk now, and it may be a file that no
  // open file reads.
  workspaceFresh = false;
  checkReaders(*path);
}

void LanguageServer::checkRoot(Root& root) {
  root.flags = options.flags;
  if (options.disk) {
    if (const std::optional<std::string> flagsFile = flagsFileFor(root.path)) {
      std::string text, reason;
      FileIdentity identity;
      ModelFlags withFile = options.flags;
      std::string problem;
      if (!options.disk->read(*flagsFile, ModelFileKind::Regular, text, identity, reason)) {
        problem = "cannot read " + *flagsFile + ": " + reason;
      } else if (readModelOptions(argumentsOfFlagsFile(text),
                                 std::filesystem::path(*flagsFile).parent_path().string(),
                                 withFile, problem)) {
        // The server's folders, then the file's; the file's warning options
        // after the server's.
        root.flags = std::move(withFile);
      } else {
        problem = *flagsFile + ": " + problem;
      }
      // Told once, not on every change.
      if (!problem.empty() && problem != root.flagsProblem) logMessage(MESSAGE_ERROR, problem);
      root.flagsProblem = problem;
    }
  }
  root.index.reset();
  root.lines.clear();
  root.check = nullptr;
  root.workspace = std::make_unique<Workspace>(memory, root.flags.importDirs,
                                               root.flags.warnings, root.flags.maxErrors);
  root.check = &root.workspace->check({root.path});
  root.paths.clear();
  for (std::size_t file = 0; file < root.check->sources.size(); ++file) {
    root.paths.push_back(normal(root.check->sources.name(file)));
  }
  root.index = std::make_unique<ModelIndex>(*root.check);
}

void LanguageServer::checkReaders(const std::string& path) {
  bool readsChanged = false;
  for (const std::unique_ptr<Root>& root : roots) {
    if (root->path == path || !root->check || root->fileOf(path)) {
      const std::vector<std::string> before = root->paths;
      checkRoot(*root);
      readsChanged = readsChanged || root->paths != before;
    }
  }
  // The open files' diagnostics first; then the checks of the files that no
  // open file reads: made afresh when what the open files read changed,
  // else those that read `path` again.
  publishDiagnostics();
  if (readsChanged) workspaceFresh = false;
  bool checked = !workspaceFresh;
  if (workspaceFresh) {
    for (const std::unique_ptr<Root>& root : workspaceRoots) {
      if (!root->fileOf(path)) continue;
      checkRoot(*root);
      checked = true;
    }
  } else {
    findWorkspaceFiles();
  }
  if (checked) publishDiagnostics();
}

void LanguageServer::checkAll() {
  workspaceFresh = false;
  for (const std::unique_ptr<Root>& root : roots) checkRoot(*root);
  publishDiagnostics();
  findWorkspaceFiles();
  publishDiagnostics();
}

LanguageServer::Root* LanguageServer::rootFor(const std::string& path) {
  for (const std::unique_ptr<Root>& root : roots) {
    if (root->path == path) return root.get();
  }
  for (const std::unique_ptr<Root>& root : roots) {
    if (root->check && root->fileOf(path)) return root.get();
  }
  return nullptr;
}

// The model files under the workspace's folders that no open file's check
// reads, each the root of a check of its own; made again after a change.
void LanguageServer::findWorkspaceFiles() {
  if (workspaceFresh) return;
  workspaceFresh = true;
  workspaceRoots.clear();
  if (!options.disk) return;
  namespace fs = std::filesystem;
  std::size_t visited = 0;
  for (const std::string& folder : workspaceFolders) {
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                             error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      if (++visited > MOST_WORKSPACE_ENTRIES || workspaceRoots.size() >= MOST_WORKSPACE_FILES) return;
      const fs::path& path = entries->path();
      const std::string name = path.filename().string();
      std::error_code ignored;
      if (!name.empty() && name[0] == '.') {
        if (entries->is_directory(ignored)) entries.disable_recursion_pending();
        continue;
      }
      if (path.extension() != ".mc" || !entries->is_regular_file(ignored)) continue;
      const std::string file = normal(path.string());
      const auto reads = [&](const std::unique_ptr<Root>& root) {
        return root->check && root->fileOf(file);
      };
      if (std::any_of(roots.begin(), roots.end(), reads) ||
          std::any_of(workspaceRoots.begin(), workspaceRoots.end(), reads)) {
        continue;
      }
      auto root = std::make_unique<Root>();
      root->path = file;
      checkRoot(*root);
      workspaceRoots.push_back(std::move(root));
    }
  }
}

std::vector<LanguageServer::Root*> LanguageServer::rootsWith(const std::string& path, Root* asked,
                                                             bool every) {
  findWorkspaceFiles();
  std::vector<Root*> found;
  if (asked && asked->index) found.push_back(asked);
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<Root>& root : *all) {
      if (root.get() == asked || !root->index) continue;
      if (every || (!path.empty() && root->fileOf(path))) found.push_back(root.get());
    }
  }
  return found;
}

const LineIndex& LanguageServer::linesOf(Root& root, std::uint32_t file) {
  auto found = root.lines.find(file);
  if (found == root.lines.end()) {
    found = root.lines.emplace(file, LineIndex(root.check->sources.text(file))).first;
  }
  return found->second;
}

LanguageServer::Json LanguageServer::rangeOf(Root& root, const SourceRange& range) {
  const std::uint32_t file = range.start.file;
  if (file >= root.check->sources.size()) {
    return {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}};
  }
  const LineIndex& lines = linesOf(root, file);
  const std::size_t start = lines.offsetOf(range.start);
  const TextPosition from = lines.positionOf(start, encoding);
  const TextPosition to = lines.positionOf(start + range.length, encoding);
  return {{"start", {{"line", from.line}, {"character", from.character}}},
          {"end", {{"line", to.line}, {"character", to.character}}}};
}

LanguageServer::Json LanguageServer::locationOf(Root& root, const SourceRange& range) {
  const std::uint32_t file = std::min<std::uint32_t>(
      range.start.file, static_cast<std::uint32_t>(root.paths.size() - 1));
  return {{"uri", uriOfPath(root.paths[file])}, {"range", rangeOf(root, range)}};
}

LanguageServer::Json LanguageServer::locationOfFile(Root& root, std::uint32_t file) {
  return {{"uri", uriOfPath(root.paths[file])},
          {"range", {{"start", {{"line", 0}, {"character", 0}}},
                     {"end", {{"line", 0}, {"character", 0}}}}}};
}

LanguageServer::Json LanguageServer::diagnosticOf(Root& root, const Diagnostic& diagnostic) {
  const DiagnosticKindInfo& kind = infoOf(diagnostic.kind);
  const bool error = diagnostic.severity == Severity::Error;
  Json made = {{"range", rangeOf(root, diagnostic.where)},
               {"severity", error ? 1 : 2},
               {"source", "mcgen"},
               {"message", diagnostic.message}};
  if (kind.warning) {
    made["code"] = std::string(error ? "-Werror=" : "-W") + std::string(kind.id);
  }
  if (!diagnostic.notes.empty()) {
    Json related = Json::array();
    for (const Note& note : diagnostic.notes) {
      related.push_back({{"location", locationOf(root, note.where)}, {"message", note.message}});
    }
    made["relatedInformation"] = std::move(related);
  }
  return made;
}

// The diagnostics of every file that a check read, open or not, each from
// one check: an open file's own first, then the first open file's that read
// it, then a file's own that no open file reads.
void LanguageServer::publishDiagnostics() {
  std::map<std::string, Json> now;
  std::map<std::string, Root*> owners;
  for (const auto* all : {&roots, &workspaceRoots}) {
    for (const std::unique_ptr<Root>& root : *all) owners.emplace(root->path, root.get());
    for (const std::unique_ptr<Root>& root : *all) {
      for (const std::string& path : root->paths) owners.emplace(path, root.get());
    }
  }
  for (const auto& [path, root] : owners) {
    if (!root->check) continue;
    const std::optional<std::uint32_t> file = root->fileOf(path);
    Json list = Json::array();
    if (file) {
      for (const Diagnostic* diagnostic : root->check->diagnostics.sorted()) {
        if (diagnostic->where.start.file == *file) list.push_back(diagnosticOf(*root, *diagnostic));
      }
    } else if (path == root->path) {
      for (const ModelCheck::UnreadableFile& unreadable : root->check->unreadable) {
        list.push_back({{"range", {{"start", {{"line", 0}, {"character", 0}}},
                                   {"end", {{"line", 0}, {"character", 0}}}}},
                        {"severity", 1},
                        {"source", "mcgen"},
                        {"message", "cannot read " + unreadable.path + ": " + unreadable.reason}});
      }
    }
    now[path] = std::move(list);
  }
  for (const auto& [path, list] : published) {
    if (!now.count(path) && !list.empty()) now[path] = Json::array();
  }
  for (auto& [path, list] : now) {
    const auto old = published.find(path);
    if (old != published.end() && old->second == list) continue;
    // An empty list for a file that had none is news only to the editor
    // of an open document: it was checked, and found right.
    if (old == published.end() && list.empty() && !documents.count(path)) {
      published[path] = list;
      continue;
    }
    Json params = {{"uri", uriOfPath(path)}, {"diagnostics", list}};
    const auto document = documents.find(path);
    if (document != documents.end()) params["version"] = document->second.version;
    sendNotification("textDocument/publishDiagnostics", std::move(params));
    published[path] = list;
  }
  for (auto entry = published.begin(); entry != published.end();) {
    entry = !now.count(entry->first) ? published.erase(entry) : std::next(entry);
  }
}

std::optional<LanguageServer::DocumentFile> LanguageServer::documentOf(const Json& params) {
  const std::optional<std::string> path =
      pathOfUri(stringMember(member(params, "textDocument"), "uri"));
  if (!path) return std::nullopt;
  Root* root = rootFor(*path);
  if (!root || !root->check) return std::nullopt;
  const std::optional<std::uint32_t> file = root->fileOf(*path);
  if (!file) return std::nullopt;
  return DocumentFile{root, *file, *path};
}

std::optional<LanguageServer::Place> LanguageServer::placeOf(const Json& params) {
  const std::optional<DocumentFile> document = documentOf(params);
  if (!document) return std::nullopt;
  const LineIndex& lines = linesOf(*document->root, document->file);
  const std::size_t offset = lines.offsetOf(positionMember(params), encoding);
  const TextPosition bytes = lines.positionOf(offset, PositionEncoding::Utf8);
  return Place{document->root, document->file, offset,
               SourceLocation{document->file, static_cast<int>(bytes.line) + 1,
                              static_cast<int>(bytes.character) + 1}};
}

// ---- Answers about names

LanguageServer::Json LanguageServer::hover(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return nullptr;
  const ModelIndex& index = *place->root->index;
  const Occurrence* occurrence =
      index.at(place->file, place->location.line, place->location.column);
  if (!occurrence) return nullptr;
  const std::string text = hoverText(index, *occurrence);
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}},
          {"range", rangeOf(*place->root, occurrence->where)}};
}

LanguageServer::Json LanguageServer::definition(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return nullptr;
  const Occurrence* occurrence =
      place->root->index->at(place->file, place->location.line, place->location.column);
  if (!occurrence) return nullptr;
  if (occurrence->kind == SymbolKind::Import) {
    if (occurrence->importedFile == ModelCheck::NO_FILE) return nullptr;
    return locationOfFile(*place->root, occurrence->importedFile);
  }
  const Occurrence* declaration = place->root->index->declarationOf(occurrence->kind, occurrence->key);
  if (!declaration) return nullptr;
  return locationOf(*place->root, declaration->where);
}

LanguageServer::Json LanguageServer::references(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return nullptr;
  const Occurrence* occurrence =
      place->root->index->at(place->file, place->location.line, place->location.column);
  if (!occurrence) return Json::array();
  bool withDeclaration = true;
  if (params.contains("context") && params["context"].is_object() &&
      params["context"].contains("includeDeclaration")) {
    withDeclaration = params["context"]["includeDeclaration"] == true;
  }
  Json found = Json::array();
  if (occurrence->kind == SymbolKind::Import) {
    // The imports of the same file, in every check.
    if (occurrence->importedFile == ModelCheck::NO_FILE) return found;
    const std::string target = place->root->paths[occurrence->importedFile];
    std::set<std::pair<std::string, std::string>> seen;
    for (Root* root : rootsWith("", place->root, true)) {
      for (const Occurrence& other : root->index->all()) {
        if (other.kind != SymbolKind::Import || other.importedFile == ModelCheck::NO_FILE ||
            root->paths[other.importedFile] != target) {
          continue;
        }
        Json location = locationOf(*root, other.where);
        if (seen.insert({location["uri"], location["range"].dump()}).second) {
          found.push_back(std::move(location));
        }
      }
    }
    return found;
  }
  // Every check that has the declaration's file knows of its uses.
  const Occurrence* declaration =
      place->root->index->declarationOf(occurrence->kind, occurrence->key);
  const std::string declaredIn =
      declaration ? place->root->paths[declaration->where.start.file] : std::string();
  std::set<std::pair<std::string, std::string>> seen;
  for (Root* root : rootsWith(declaredIn, place->root)) {
    for (const Occurrence* other : root->index->occurrencesOf(occurrence->kind, occurrence->key)) {
      if (other->declaration && !withDeclaration) continue;
      Json location = locationOf(*root, other->where);
      if (seen.insert({location["uri"], location["range"].dump()}).second) {
        found.push_back(std::move(location));
      }
    }
  }
  return found;
}

LanguageServer::Json LanguageServer::prepareRename(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return nullptr;
  const Occurrence* occurrence =
      place->root->index->at(place->file, place->location.line, place->location.column);
  if (!occurrence || occurrence->kind == SymbolKind::Import) {
    throw std::string("only a status type, a component or a service can be renamed");
  }
  std::string placeholder = occurrence->key;
  if (occurrence->kind == SymbolKind::Service) placeholder.erase(0, placeholder.find('.') + 1);
  return {{"range", rangeOf(*place->root, occurrence->where)}, {"placeholder", placeholder}};
}

std::string LanguageServer::refusalOfRename(Root& root, const Occurrence& occurrence,
                                            const std::string& name) {
  if (!isIdentifier(name)) return "'" + name + "' is not a name";
  if (isCppKeyword(name)) return "'" + name + "' is a C++ keyword";
  if (keywordNamed(name)) return "'" + name + "' is a keyword of model files";
  std::string newKey = name;
  if (occurrence.kind == SymbolKind::Service) {
    newKey = occurrence.key.substr(0, occurrence.key.find('.') + 1) + name;
  }
  if (newKey != occurrence.key && root.index->declarationOf(occurrence.kind, newKey)) {
    return "'" + name + "' is declared already";
  }
  return "";
}

LanguageServer::Json LanguageServer::rename(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return nullptr;
  const std::string name = stringMember(params, "newName");
  Root& root = *place->root;
  const Occurrence* occurrence = root.index->at(place->file, place->location.line, place->location.column);
  if (!occurrence || occurrence->kind == SymbolKind::Import) {
    throw std::string("only a status type, a component or a service can be renamed");
  }
  const std::string refusal = refusalOfRename(root, *occurrence, name);
  if (!refusal.empty()) throw "cannot rename to '" + name + "': " + refusal;

  // The edits, file by file, in every check that has the declaration.
  const Occurrence* declaration = root.index->declarationOf(occurrence->kind, occurrence->key);
  const std::vector<Root*> checks =
      rootsWith(declaration ? root.paths[declaration->where.start.file] : "", &root);
  struct FileEdits {
    Root* owner;  // a check that has the file
    std::uint32_t file;
    std::map<std::size_t, std::uint32_t> spans;  // offset: length
  };
  std::map<std::string, FileEdits> edits;  // by path
  for (Root* other : checks) {
    for (const Occurrence* use : other->index->occurrencesOf(occurrence->kind, occurrence->key)) {
      const std::uint32_t file = use->where.start.file;
      FileEdits& inFile = edits.try_emplace(other->paths[file], FileEdits{other, file, {}}).first->second;
      inFile.spans[linesOf(*other, file).offsetOf(use->where.start)] = use->where.length;
    }
  }

  // The model as it would be: renamed where it is not whole, the checker
  // would give errors it does not give now, in any check it touches.
  MemorySources renamed(&memory);
  for (const auto& [path, inFile] : edits) {
    std::string text(inFile.owner->check->sources.text(inFile.file));
    for (auto span = inFile.spans.rbegin(); span != inFile.spans.rend(); ++span) {
      text.replace(span->first, span->second, name);
    }
    renamed.set(path, std::move(text));
  }
  for (Root* other : checks) {
    std::multiset<std::string> before;
    for (const Diagnostic* diagnostic : other->check->diagnostics.sorted()) {
      if (diagnostic->severity == Severity::Error) before.insert(diagnostic->message);
    }
    Workspace trial(renamed, other->flags.importDirs, other->flags.warnings, other->flags.maxErrors);
    const ModelCheck& after = trial.check({other->path});
    for (const Diagnostic* diagnostic : after.diagnostics.sorted()) {
      if (diagnostic->severity != Severity::Error) continue;
      const auto known = before.find(diagnostic->message);
      if (known != before.end()) {
        before.erase(known);
        continue;
      }
      throw "cannot rename to '" + name + "': mcgen would reject the result: " +
          diagnostic->message;
    }
  }

  Json changes = Json::object();
  for (const auto& [path, inFile] : edits) {
    Json list = Json::array();
    const LineIndex& lines = linesOf(*inFile.owner, inFile.file);
    for (const auto& [offset, length] : inFile.spans) {
      const TextPosition from = lines.positionOf(offset, encoding);
      const TextPosition to = lines.positionOf(offset + length, encoding);
      list.push_back({{"range", {{"start", {{"line", from.line}, {"character", from.character}}},
                                 {"end", {{"line", to.line}, {"character", to.character}}}}},
                      {"newText", name}});
    }
    changes[uriOfPath(path)] = std::move(list);
  }
  return {{"changes", changes}};
}

std::vector<std::string> LanguageServer::importPathsFrom(Root& root, std::uint32_t file,
                                                         const std::string& typed) {
  namespace fs = std::filesystem;
  std::vector<std::string> folders{fs::path(root.paths[file]).parent_path().string()};
  folders.insert(folders.end(), root.flags.importDirs.begin(), root.flags.importDirs.end());
  const std::size_t slash = typed.rfind('/');
  const std::string typedFolder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
  std::set<std::string> paths;
  if (!options.disk) return {};
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder) / typedFolder, error);
    for (; !error && entries != fs::directory_iterator() && paths.size() < MOST_PATHS;
         entries.increment(error)) {
      const fs::directory_entry& entry = *entries;
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code ignored;
      if (entry.is_directory(ignored)) {
        paths.insert(typedFolder + name + "/");
      } else if (entry.path().extension() == ".mc" && entry.path().string() != root.paths[file]) {
        paths.insert(typedFolder + name);
      }
    }
  }
  return {paths.begin(), paths.end()};
}

LanguageServer::Json LanguageServer::completion(const Json& params) {
  const std::optional<Place> place = placeOf(params);
  if (!place) return Json::array();
  const std::string_view text = place->root->check->sources.text(place->file);
  const CompletionContext context = completionContextOf(text.substr(0, place->offset));
  Json items = Json::array();
  if (context.expected == CompletionContext::Expected::ImportPath) {
    for (const std::string& path : importPathsFrom(*place->root, place->file, context.typed)) {
      if (path.compare(0, context.typed.size(), context.typed) != 0) continue;
      const bool folder = path.back() == '/';
      items.push_back({{"label", path},
                       {"kind", folder ? COMPLETION_FOLDER : COMPLETION_FILE},
                       {"insertText", path.substr(context.typed.rfind('/') == std::string::npos
                                                      ? 0
                                                      : context.typed.rfind('/') + 1)}});
    }
    return items;
  }
  for (const CompletionCandidate& candidate : completionsOf(context, place->root->index.get())) {
    Json item = {{"label", candidate.label}, {"kind", candidate.kind}};
    if (!candidate.detail.empty()) item["detail"] = candidate.detail;
    items.push_back(std::move(item));
  }
  return items;
}

// ---- Symbols, fixes and tokens

LanguageServer::Json LanguageServer::documentSymbols(const Json& params) {
  const std::optional<DocumentFile> document = documentOf(params);
  if (!document) return Json::array();
  Root* const root = document->root;
  const std::uint32_t file = document->file;
  const auto symbol = [&](const std::string& name, int kind, const SourceRange& where,
                          const std::string& detail = "") {
    Json range = rangeOf(*root, where);
    Json made = {{"name", name.empty() ? "?" : name}, {"kind", kind}, {"range", range},
                 {"selectionRange", range}};
    if (!detail.empty()) made["detail"] = detail;
    return made;
  };
  const ModelAst& model = root->check->model;
  std::vector<std::pair<SourceLocation, Json>> symbols;
  for (const StatusTypeDecl& type : model.statusTypes) {
    if (type.name.where.file != file) continue;
    symbols.emplace_back(type.name.where, symbol(std::string(type.name.text), SYMBOL_STRUCT,
                                                 type.name.range(), type.wrapped.text));
  }
  for (const ComponentDecl& component : model.components) {
    if (component.name.where.file != file) continue;
    Json made = symbol(std::string(component.name.text), SYMBOL_CLASS, component.name.range());
    Json children = Json::array();
    if (component.status) {
      Json section = symbol("status", SYMBOL_NAMESPACE, {component.status->where, 6});
      Json variables = Json::array();
      for (const VariableDecl& variable : component.status->variables) {
        variables.push_back(symbol(std::string(variable.name.text), SYMBOL_FIELD,
                                   variable.name.range(), std::string(variable.type.text)));
      }
      section["children"] = std::move(variables);
      children.push_back(std::move(section));
    }
    const std::optional<ServicesSection>* sections[2] = {&component.top, &component.bottom};
    for (int s = 0; s < 2; ++s) {
      if (!*sections[s]) continue;
      Json section = symbol(s == 0 ? "top" : "bottom", SYMBOL_INTERFACE,
                            {(*sections[s])->where, s == 0 ? 3u : 6u});
      Json services = Json::array();
      for (const ServiceDecl& service : (*sections[s])->services) {
        std::string signature = service.returnType.text + " (";
        for (std::size_t i = 0; i < service.parameters.size(); ++i) {
          signature += (i ? ", " : "") + service.parameters[i].type.text;
        }
        services.push_back(symbol(std::string(service.name.text), SYMBOL_METHOD,
                                  service.name.range(), signature + ")"));
      }
      section["children"] = std::move(services);
      children.push_back(std::move(section));
    }
    made["children"] = std::move(children);
    symbols.emplace_back(component.name.where, std::move(made));
  }
  for (const RefineDecl& refinement : model.refinements) {
    if (refinement.component.where.file != file) continue;
    std::string detail;
    if (refinement.demon) {
      detail = "demon " + std::string(refinement.demon->statusType.text) + " invokes " +
               std::string(refinement.demon->provider.text) + "." +
               std::string(refinement.demon->service.text);
    }
    symbols.emplace_back(refinement.component.where,
                         symbol("refine " + std::string(refinement.component.text), SYMBOL_EVENT,
                                refinement.component.range(), detail));
  }
  std::stable_sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) {
    return a.first < b.first;
  });
  Json list = Json::array();
  for (auto& entry : symbols) list.push_back(std::move(entry.second));
  return list;
}

LanguageServer::Json LanguageServer::workspaceSymbols(const Json& params) {
  std::string query = params.contains("query") && params["query"].is_string()
                          ? params["query"].get<std::string>()
                          : "";
  std::transform(query.begin(), query.end(), query.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  Json list = Json::array();
  std::set<std::string> seen;
  if (roots.empty() && workspaceFolders.empty()) return list;
  for (Root* root : rootsWith("", roots.empty() ? nullptr : roots.front().get(), true)) {
    for (const Occurrence& occurrence : root->index->all()) {
      if (!occurrence.declaration) continue;
      std::string name = occurrence.key;
      std::string container;
      if (occurrence.kind == SymbolKind::Service) {
        container = name.substr(0, name.find('.'));
        name.erase(0, name.find('.') + 1);
      }
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower.find(query) == std::string::npos) continue;
      Json location = locationOf(*root, occurrence.where);
      if (!seen.insert(location.dump()).second) continue;
      const int kind = occurrence.kind == SymbolKind::StatusType  ? SYMBOL_STRUCT
                       : occurrence.kind == SymbolKind::Component ? SYMBOL_CLASS
                                                                  : SYMBOL_METHOD;
      Json symbol = {{"name", name}, {"kind", kind}, {"location", std::move(location)}};
      if (!container.empty()) symbol["containerName"] = container;
      list.push_back(std::move(symbol));
    }
  }
  return list;
}

LanguageServer::Json LanguageServer::codeActions(const Json& params) {
  const std::optional<DocumentFile> document = documentOf(params);
  if (!document) return Json::array();
  Root* const root = document->root;
  const std::uint32_t file = document->file;
  const Json& range = member(params, "range");
  const LineIndex& lines = linesOf(*root, file);
  const std::size_t from = lines.offsetOf(positionMember({{"position", member(range, "start")}}), encoding);
  const std::size_t to = lines.offsetOf(positionMember({{"position", member(range, "end")}}), encoding);
  Json actions = Json::array();
  const auto offer = [&](const Diagnostic& diagnostic, const SourceRange& where,
                         const std::string& fix) {
    if (fix.empty() || where.start.file != file) return;
    const std::size_t start = lines.offsetOf(where.start);
    if (start + where.length < from || start > to) return;
    actions.push_back(
        {{"title", "Change to '" + fix + "'"},
         {"kind", "quickfix"},
         {"isPreferred", true},
         {"diagnostics", {diagnosticOf(*root, diagnostic)}},
         {"edit", {{"changes", {{uriOfPath(document->path), {{{"range", rangeOf(*root, where)},
                                                      {"newText", fix}}}}}}}}});
  };
  for (const Diagnostic* diagnostic : root->check->diagnostics.sorted()) {
    offer(*diagnostic, diagnostic->where, diagnostic->fix);
    for (const Note& note : diagnostic->notes) offer(*diagnostic, note.where, note.fix);
  }
  return actions;
}

LanguageServer::Json LanguageServer::semanticTokens(const Json& params) {
  const std::optional<DocumentFile> document = documentOf(params);
  if (!document) return {{"data", Json::array()}};
  Root* const root = document->root;
  const std::uint32_t file = document->file;
  // The names that the model declares as variables and parameters.
  std::map<std::pair<int, int>, int> named;
  for (const ComponentDecl& component : root->check->model.components) {
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        named[{variable.name.where.line, variable.name.where.column}] = VARIABLE;
      }
    }
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        for (const ParameterDecl& parameter : service.parameters) {
          named[{parameter.name.where.line, parameter.name.where.column}] = PARAMETER;
        }
      }
    }
  }
  const ModelIndex& index = *root->index;
  const std::string_view text = root->check->sources.text(file);
  const LineIndex& lines = linesOf(*root, file);
  SourceFiles scratchFiles;
  Diagnostics scratch(scratchFiles);
  Lexer lexer(text, file, scratch);
  std::vector<Comment> comments;
  lexer.keepComments(&comments);
  Json data = Json::array();
  TextPosition last;
  const auto add = [&](std::size_t start, std::size_t length, int type) {
    const TextPosition from = lines.positionOf(start, encoding);
    const TextPosition to = lines.positionOf(start + length, encoding);
    if (to.line != from.line) return;  // tokens of the protocol are on one line
    data.push_back(from.line - last.line);
    data.push_back(from.line == last.line ? from.character - last.character : from.character);
    data.push_back(to.character - from.character);
    data.push_back(type);
    data.push_back(0);
    last = from;
  };
  // A comment that spans lines is a token on each.
  std::size_t commentsAdded = 0;
  const auto addComments = [&] {
    for (; commentsAdded < comments.size(); ++commentsAdded) {
      const std::string_view comment = comments[commentsAdded].text;
      std::size_t start = static_cast<std::size_t>(comment.data() - text.data());
      const std::size_t end = start + comment.size();
      while (start < end) {
        std::size_t lineEnd = start;
        while (lineEnd < end && text[lineEnd] != '\n' && text[lineEnd] != '\r') ++lineEnd;
        if (lineEnd > start) add(start, lineEnd - start, COMMENT);
        start = lineEnd;
        while (start < end && (text[start] == '\n' || text[start] == '\r')) ++start;
      }
    }
  };
  for (Token token{};;) {
    lexer.next(token);
    addComments();
    if (token.kind == TokenKind::EndOfFile) break;
    int type = -1;
    if (token.kind == TokenKind::String || token.kind == TokenKind::Character) {
      type = STRING;
    } else if (token.kind == TokenKind::Number) {
      type = NUMBER;
    } else if (token.kind == TokenKind::Identifier) {
      const Occurrence* occurrence = index.at(file, token.where.line, token.where.column);
      if (occurrence && occurrence->where.start.column == token.where.column) {
        type = occurrence->kind == SymbolKind::StatusType  ? TYPE
               : occurrence->kind == SymbolKind::Component ? CLASS
                                                           : METHOD;
      } else if (const auto found = named.find({token.where.line, token.where.column});
                 found != named.end() && token.where.file == file) {
        type = found->second;
      } else if (keywordNamed(token.text)) {
        type = KEYWORD;
      }
    }
    if (type < 0) continue;
    add(static_cast<std::size_t>(token.text.data() - text.data()), token.text.size(), type);
  }
  return {{"data", data}};
}

// The layout of `mcgen --format`, as one edit of the whole text; none for a
// text laid out already. A text that does not parse is not formatted: the
// request fails with the first syntax error, which its diagnostics show.
LanguageServer::Json LanguageServer::formatting(const Json& params) {
  const std::optional<DocumentFile> document = documentOf(params);
  if (!document) return nullptr;
  Root* const root = document->root;
  const std::uint32_t file = document->file;
  const std::string_view text = root->check->sources.text(file);
  Diagnostics scratch(root->check->sources);
  std::string formatted;
  if (!formatModel(text, file, scratch, formatted)) {
    const std::vector<const Diagnostic*> problems = scratch.sorted();
    throw std::string("cannot format a file that does not parse") +
        (problems.empty() ? "" : ": " + problems.front()->message);
  }
  if (formatted == text) return Json::array();
  const LineIndex& lines = linesOf(*root, file);
  const TextPosition end = lines.positionOf(text.size(), encoding);
  return Json::array({{{"range", {{"start", {{"line", 0}, {"character", 0}}},
                                  {"end", {{"line", end.line}, {"character", end.character}}}}},
                       {"newText", formatted}}});
}
