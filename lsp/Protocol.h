#ifndef LSP_PROTOCOL_H
#define LSP_PROTOCOL_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/MessageWriter.h"
#include "lsp/TextPositions.h"

// The Language Server Protocol as the server speaks it: the parameters it
// takes, read from JSON into types, and the results it gives, written as
// JSON text; and the one error that a method gives instead of a result.
// Only the members the server uses are here.

using Json = nlohmann::json;

// The protocol's error codes that the server answers with.
enum class ErrorCode : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
  RequestFailed = -32803,
  RequestCancelled = -32800,
};

// What a method throws instead of giving a result: answered as the error
// of its request (a notification's is told in the client's log).
struct LspError {
  ErrorCode code;
  std::string message;
};

// The protocol's MessageType values used here.
enum class MessageType : int { Error = 1, Warning = 2, Info = 3, Log = 4 };

// A message from the client, read whole into `message`. Nesting deeper
// than MOST_NESTING levels of arrays and objects is refused before the text
// is made a tree of values, whose copies and comparisons would recurse as
// deep. On failure, `error` says why and `id` is the message's id, where it
// could be found (null otherwise), for the error's answer.
constexpr std::size_t MOST_NESTING = 64;
bool readMessage(const std::string& text, Json& message, LspError& error, Json& id);

// ---- Parameters

struct TextRange {
  TextPosition start;
  TextPosition end;
};

struct TextDocumentIdentifier {
  std::string uri;
};

struct TextDocumentPositionParams {
  TextDocumentIdentifier textDocument;
  TextPosition position;
};

struct ReferenceParams : TextDocumentPositionParams {
  bool includeDeclaration = true;
};

struct RenameParams : TextDocumentPositionParams {
  std::string newName;
};

// documentSymbol, semanticTokens/full and formatting name one document.
struct DocumentParams {
  TextDocumentIdentifier textDocument;
};

struct CodeActionParams {
  TextDocumentIdentifier textDocument;
  TextRange range;
};

struct WorkspaceSymbolParams {
  std::string query;
};

struct DidOpenTextDocumentParams {
  std::string uri;
  std::int64_t version = 0;  // 0 for one that is no integer
  std::string text;
};

struct TextDocumentContentChangeEvent {
  std::optional<TextRange> range;  // none: the whole text
  std::string text;
};

struct DidChangeTextDocumentParams {
  std::string uri;
  std::optional<std::int64_t> version;  // none for one that is no integer
  std::vector<TextDocumentContentChangeEvent> contentChanges;
};

struct InitializeParams {
  // The encodings the client offers, and whether as clangd's
  // offsetEncoding (Neovim before 0.9), which is then answered in kind.
  std::vector<std::string> positionEncodings;
  bool asOffsetEncoding = false;
  std::vector<std::string> workspaceFolders;  // URIs; else the rootUri
  bool workDoneProgress = false;  // the client shows progress that the server makes
};

// Each reads its type from the params of a message; a member missing or of
// the wrong type throws LspError InvalidParams naming it.
void fromJson(const Json& json, TextDocumentIdentifier& params);
void fromJson(const Json& json, TextDocumentPositionParams& params);
void fromJson(const Json& json, ReferenceParams& params);
void fromJson(const Json& json, RenameParams& params);
void fromJson(const Json& json, DocumentParams& params);
void fromJson(const Json& json, CodeActionParams& params);
void fromJson(const Json& json, WorkspaceSymbolParams& params);
void fromJson(const Json& json, DidOpenTextDocumentParams& params);
void fromJson(const Json& json, DidChangeTextDocumentParams& params);
void fromJson(const Json& json, InitializeParams& params);

// ---- Results

struct Location {
  std::string uri;
  TextRange range;
};

struct Hover {
  std::string markdown;
  TextRange range;
};

struct TextEdit {
  TextRange range;
  std::string newText;
};

struct WorkspaceEdit {
  // By URI, in the order they are written.
  std::vector<std::pair<std::string, std::vector<TextEdit>>> changes;
};

struct PrepareRenameResult {
  TextRange range;
  std::string placeholder;
};

struct CompletionItem {
  std::string label;
  int kind = 0;              // the protocol's CompletionItemKind
  std::string detail;        // empty: none
  std::string insertText;    // empty: none
  std::string documentation;  // Markdown; empty: none
};

// The protocol's SymbolKind values used here.
enum class SymbolKindOfProtocol : int {
  Namespace = 3,
  Class = 5,
  Method = 6,
  Field = 8,
  Interface = 11,
  Struct = 23,
  Event = 24,
};

struct DocumentSymbol {
  std::string name;
  std::string detail;  // empty: none
  SymbolKindOfProtocol kind;
  TextRange range;
  TextRange selectionRange;
  std::optional<std::vector<DocumentSymbol>> children;
};

struct SymbolInformation {
  std::string name;
  SymbolKindOfProtocol kind;
  Location location;
  std::string containerName;  // empty: none
};

struct RelatedInformation {
  Location location;
  std::string message;
};

// A diagnostic as the client is told it.
struct PublishedDiagnostic {
  TextRange range;
  int severity = 1;  // 1 error, 2 warning
  std::string code;  // empty: none
  std::string message;
  std::vector<RelatedInformation> related;
};

struct PublishDiagnosticsParams {
  std::string uri;
  std::optional<std::int64_t> version;
  std::vector<PublishedDiagnostic> diagnostics;
};

struct CodeAction {
  std::string title;
  PublishedDiagnostic diagnostic;
  WorkspaceEdit edit;  // a preferred quick fix
};

struct SemanticTokens {
  std::vector<std::uint32_t> data;
};

struct LogMessageParams {
  MessageType type;
  std::string message;
};

// A report of work done ($/progress): its begin (with a title), a report
// between, or its end.
struct WorkDoneProgress {
  enum class Kind { Begin, Report, End } kind;
  std::string title;    // of a begin
  std::string message;  // empty: none
  int percentage = -1;  // none when negative; not in an end
};

struct ProgressParams {
  std::string token;
  WorkDoneProgress value;
};

// Each writes its type as the protocol's JSON, as one value.
void writeJson(MessageWriter& out, const TextRange& range);
void writeJson(MessageWriter& out, const Location& location);
void writeJson(MessageWriter& out, const Hover& hover);
void writeJson(MessageWriter& out, const TextEdit& edit);
void writeJson(MessageWriter& out, const WorkspaceEdit& edit);
void writeJson(MessageWriter& out, const PrepareRenameResult& result);
void writeJson(MessageWriter& out, const CompletionItem& item);
void writeJson(MessageWriter& out, const DocumentSymbol& symbol);
void writeJson(MessageWriter& out, const SymbolInformation& symbol);
void writeJson(MessageWriter& out, const PublishedDiagnostic& diagnostic);
void writeJson(MessageWriter& out, const PublishDiagnosticsParams& params);
void writeJson(MessageWriter& out, const CodeAction& action);
void writeJson(MessageWriter& out, const SemanticTokens& tokens);
void writeJson(MessageWriter& out, const LogMessageParams& params);
void writeJson(MessageWriter& out, const ProgressParams& params);
void writeJson(MessageWriter& out, const Json& json);
inline void writeJson(MessageWriter& out, std::nullptr_t) { out.null(); }

template <typename T>
void writeJson(MessageWriter& out, const std::optional<T>& value) {
  if (value) {
    writeJson(out, *value);
  } else {
    out.null();
  }
}

template <typename T>
void writeJson(MessageWriter& out, const std::vector<T>& values) {
  out.beginArray();
  for (const T& value : values) writeJson(out, value);
  out.endArray();
}

#endif
