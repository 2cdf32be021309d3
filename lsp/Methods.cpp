/*
 * Turns a method's name into the function that serves it, through a fixed table of function
 * pointers. For most requests that function is an instance of one template, which reads the JSON
 * parameters into a typed struct, calls the feature on the documents and writes what it returns;
 * opening, changing and closing a document go through a similar template to a member of Documents.
 * The lifecycle's handlers move the Session's flags on instead. Order matters there: initialize
 * hands Documents the encoding and the folders, and the initialized notification then starts the
 * index.
 */
#include "lsp/Methods.h"

#include <algorithm>
#include <vector>

#include "lsp/CodeActions.h"
#include "lsp/Completions.h"
#include "lsp/Formatting.h"
#include "lsp/Hovers.h"
#include "lsp/Navigation.h"
#include "lsp/Rename.h"
#include "lsp/SemanticTokens.h"
#include "lsp/Symbols.h"
#include "lsp/Uris.h"

namespace {

// A feature as a request's handler: its params read into the type it takes,
// its result written as JSON.
template <typename Feature>
struct FeatureTypes;
// Matches a feature's function pointer type and picks out its parameter type, so that a table row
// names just the function. A feature of another shape does not compile, as the primary template
// has no definition.
template <typename Result, typename Params>
struct FeatureTypes<Result (*)(Documents&, const Params&)> {
  using ParamsType = Params;
};

template <auto feature>
void answer(MethodContext& context, const Json& params, MessageWriter& result) {
  typename FeatureTypes<decltype(feature)>::ParamsType typed;
  fromJson(params, typed);
  writeJson(result, feature(context.documents, typed));
}

// A notification about documents, the same way.
template <typename Params, void (Documents::*take)(const Params&)>
void told(MethodContext& context, const Json& params) {
  Params typed;
  fromJson(params, typed);
  (context.documents.*take)(typed);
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

// UTF-16 unless the client offers UTF-8, which the server prefers (columns
// of bytes, as mcgen's); UTF-32 when it offers that and not UTF-16.
PositionEncoding agreedEncoding(const std::vector<std::string>& offered) {
  const auto offers = [&](const char* name) {
    return std::find(offered.begin(), offered.end(), name) != offered.end();
  };
  // The order of the client's list plays no part: utf-32 before utf-16 still gives UTF-16, utf-32
  // alone gives UTF-32, and an empty list gives UTF-16.
  if (offers("utf-8")) return PositionEncoding::Utf8;
  if (!offers("utf-16") && offers("utf-32")) return PositionEncoding::Utf32;
  return PositionEncoding::Utf16;
}

void initialize(MethodContext& context, const Json& params, MessageWriter& result) {
  if (context.session.initialized) {
    throw LspError{ErrorCode::RequestFailed, "initialize was already sent"};
  }
  InitializeParams typed;
  fromJson(params, typed);
  const PositionEncoding encoding = agreedEncoding(typed.positionEncodings);
  // The folders whose model files count, open or not.
  std::vector<std::string> folders;
  for (const std::string& uri : typed.workspaceFolders) {
    // A folder whose URI gives no path is left out; the request still succeeds.
    if (const std::optional<std::string> path = pathOfUri(uri)) folders.push_back(*path);
  }
  context.documents.initialize(encoding, std::move(folders), typed.workDoneProgress);
  // Set only once the parameters are read and Documents is set up, so an initialize that throws on
  // the way can be sent again.
  context.session.initialized = true;
  Json answer = {{"capabilities", advertisedCapabilities()},
                 {"serverInfo", {{"name", "mcgen-lsp"}, {"version", context.session.version}}}};
  // Added here and not by a table row, because it depends on what this client offered, while the
  // rows' functions take no arguments.
  answer["capabilities"]["positionEncoding"] = encodingName(encoding);
  if (typed.asOffsetEncoding) answer["offsetEncoding"] = encodingName(encoding);
  writeJson(result, answer);
}

// Only marks the session, which makes the exit status 0 later; leaving is up to the exit
// notification. A request needs a result, hence the null.
void shutdown(MethodContext& context, const Json&, MessageWriter& result) {
  context.session.shutDown = true;
  result.null();
}

void exitNow(MethodContext& context, const Json&) { context.session.exited = true; }
// The index waits for this notification, by which the client says that it has the answer to
// initialize.
void initialized(MethodContext& context, const Json&) { context.documents.startIndex(); }
void ignored(MethodContext&, const Json&) {}

// Runs on the reading thread, so it is given the Arrivals and neither the documents nor the
// session. Parameters of the wrong shape, or an id that is neither a string nor an integer, are
// passed over without an error.
void cancelRequest(Arrivals& arrivals, const Json& params) {
  if (!params.is_object()) return;
  const auto id = params.find("id");
  if (id != params.end() && (id->is_string() || id->is_number_integer())) arrivals.cancel(*id);
}

void filesChanged(MethodContext& context, const Json&) { context.documents.filesChanged(); }

// The protocol's token data names a type by its index in this legend, so the order of
// semanticTokenTypes() is part of what the client decodes by.
Json semanticTokensCapability() {
  Json legend = {{"tokenTypes", Json::array()}, {"tokenModifiers", Json::array()}};
  for (const std::string_view type : semanticTokenTypes()) legend["tokenTypes"].push_back(type);
  return {{"semanticTokensProvider", {{"legend", legend}, {"full", true}}}};
}

const std::vector<Method>& methods() {
  // Built once, on the first call, and never changed, so both threads may search it and pointers
  // to its rows stay valid. The rows hold only pointers to their functions, which lets initialize,
  // itself a row, read the table through advertisedCapabilities().
  static const std::vector<Method> table = {
      {"initialize", initialize, nullptr, nullptr, true},
      {"initialized", nullptr, initialized, nullptr},
      {"shutdown", shutdown, nullptr, nullptr},
      {"exit", nullptr, exitNow, nullptr, true},
      {"textDocument/didOpen", nullptr,
       told<DidOpenTextDocumentParams, &Documents::open>,
       [] { return Json{{"textDocumentSync", {{"openClose", true}}}}; }, false, true},
      {"textDocument/didChange", nullptr,
       told<DidChangeTextDocumentParams, &Documents::change>,
       // Incremental.
       [] { return Json{{"textDocumentSync", {{"change", 2}}}}; }, false, true},
      {"textDocument/didClose", nullptr, told<TextDocumentIdentifier, &Documents::close>,
       [] { return Json{{"textDocumentSync", {{"openClose", true}}}}; }, false, true},
      // Taken as it is read: the request it names may be running.
      {"$/cancelRequest", nullptr, ignored, nullptr, true, false, cancelRequest},
      // Files on disk may have changed, flags files among them.
      {"textDocument/didSave", nullptr, filesChanged,
       [] { return Json{{"textDocumentSync", {{"save", true}}}}; }},
      {"workspace/didChangeWatchedFiles", nullptr, filesChanged, nullptr},
      {"textDocument/hover", answer<hover>, nullptr,
       [] { return Json{{"hoverProvider", true}}; }},
      {"textDocument/definition", answer<definition>, nullptr,
       [] { return Json{{"definitionProvider", true}}; }},
      {"textDocument/references", answer<references>, nullptr,
       [] { return Json{{"referencesProvider", true}}; }},
      {"textDocument/rename", answer<renameEdits>, nullptr,
       [] { return Json{{"renameProvider", Json::object()}}; }},
      {"textDocument/prepareRename", answer<prepareRename>, nullptr,
       [] { return Json{{"renameProvider", {{"prepareProvider", true}}}}; }},
      {"textDocument/completion", answer<completion>, nullptr,
       [] { return Json{{"completionProvider", {{"triggerCharacters", {".", "\"", "/"}}}}}; }},
      {"textDocument/documentSymbol", answer<documentSymbols>, nullptr,
       [] { return Json{{"documentSymbolProvider", true}}; }},
      {"workspace/symbol", answer<workspaceSymbols>, nullptr,
       [] { return Json{{"workspaceSymbolProvider", true}}; }},
      {"textDocument/codeAction", answer<codeActions>, nullptr,
       [] { return Json{{"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}; }},
      {"textDocument/semanticTokens/full", answer<semanticTokens>, nullptr,
       semanticTokensCapability},
      {"textDocument/formatting", answer<formatting>, nullptr,
       [] { return Json{{"documentFormattingProvider", true}}; }},
  };
  return table;
}

}  // namespace

const Method* methodNamed(std::string_view name) {
  for (const Method& method : methods()) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

// Rows may share a capability, since a merge patch joins objects member by member: the rows of
// open, change and save together give textDocumentSync openClose, change and save, and rename's
// empty object gains prepareProvider from the row after it. Arrays and plain values are replaced
// instead, so two rows cannot each add to one list.
Json advertisedCapabilities() {
  Json capabilities = Json::object();
  for (const Method& method : methods()) {
    if (method.capabilities) capabilities.merge_patch(method.capabilities());
  }
  return capabilities;
}
