/*
 * Translates between JSON and the server's own types, in both directions. An incoming text goes
 * through readMessage, which limits its nesting before it builds a tree, and the fromJson
 * overloads then pick the params out of that tree. Required members are fetched by a helper that
 * throws LspError, optional ones by a helper that yields null, so the choice of helper decides how
 * strict a method is. The writeJson overloads go the other way and build no tree: each writes
 * exactly one value straight to the writer, and they nest by calling one another.
 */
#include "lsp/Protocol.h"

#include <algorithm>

namespace {

// LspError does not derive from std::exception, so a handler for that type alone does not catch
// it.
[[noreturn]] void invalid(std::string what) { throw LspError{ErrorCode::InvalidParams, std::move(what)}; }

// The reference points into the given object, so it is good only as long as that object is.
const Json& member(const Json& object, const char* name) {
  if (!object.is_object()) invalid(std::string("no ") + name + " in what is no object");
  const auto found = object.find(name);
  if (found == object.end()) invalid(std::string("no ") + name);
  return *found;
}

// A member that may be missing: null then.
const Json& optionalMember(const Json& object, const char* name) {
  // Static, so that the reference to it stays valid after the return. Calls can therefore be
  // chained through members that are missing: each further step on null gives null again.
  static const Json NONE;
  if (!object.is_object()) return NONE;
  const auto found = object.find(name);
  return found == object.end() ? NONE : *found;
}

std::string stringMember(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_string()) invalid(std::string(name) + " is not a string");
  return value.get<std::string>();
}

TextPosition positionOf(const Json& position) {
  const Json& line = member(position, "line");
  const Json& character = member(position, "character");
  // A number counts as unsigned only when written as a whole number without a sign, so -1 and 1.0
  // are both refused.
  if (!line.is_number_unsigned() || !character.is_number_unsigned()) {
    invalid("a position is two numbers from 0");
  }
  const auto clamp = [](const Json& value) {
    // A larger number becomes the largest 32-bit one instead of wrapping round: 4294967296 gives
    // 4294967295, not 0.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), UINT32_MAX));
  };
  return {clamp(line), clamp(character)};
}

TextRange rangeOf(const Json& range) {
  return {positionOf(member(range, "start")), positionOf(member(range, "end"))};
}

// The deepest nesting of arrays and objects in `text`, strings skipped,
// counted up to just past `most`.
std::size_t nestingOf(const std::string& text, std::size_t most) {
  // For "[[{}]]" the depth climbs to 3 and falls back to 0, and 3 is returned. The scan checks no
  // syntax; that is left to the parser.
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  // From one byte that matters to the next: the text between (a string's
  // most of all) is passed over by the library's search.
  for (std::size_t at = text.find_first_of(inString ? "\\\"" : "\"[]{}");
       at != std::string::npos && deepest <= most;
       at = text.find_first_of(inString ? "\\\"" : "\"[]{}", at + 1)) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped byte, so that the quote in \" does not end the string and
        // brackets after it are still taken as text.
        ++at;
      } else {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Once this passes the limit the loop ends, so the result is at most one more than the limit
      // and a very deep text is not read to its end.
      deepest = std::max(deepest, ++depth);
    } else if (depth > 0) {
      // The two kinds of closing bracket are not told apart, and one with nothing open is ignored,
      // which keeps the unsigned depth from wrapping below 0.
      --depth;
    }
  }
  return deepest;
}

// Reads a message as events, without making values, for the one value that
// an error's answer needs: the id of the message's object, when it is a
// number or a string.
class IdFinder : public nlohmann::json_sax<Json> {
 public:
  Json id;

  bool null() override { return scalar(Json()); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  // A fraction is passed on as null, so an id such as 1.5 is not taken.
  bool number_float(number_float_t, const string_t&) override { return scalar(Json()); }
  bool string(string_t& value) override { return scalar(value); }
  bool binary(binary_t&) override { return scalar(Json()); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& name) override {
    // Only a key of the outermost object counts. In {"params":{"id":5}} the inner key is met at
    // depth 2 and is passed by.
    atId = depth == 1 && name == "id";
    // Of two ids the last counts, as when the message is read into values.
    if (atId) id = nullptr;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // Returning false ends the parse; readMessage then puts this text into its error.
    problem = error.what();
    return false;
  }

  std::string problem;  // why the text is not JSON; empty for JSON

 private:
  bool scalar(Json value) {
    // atId holds for just the one value after the key, so it is cleared whether or not the value
    // was fit to be an id.
    if (atId && depth == 1 && (value.is_string() || value.is_number_integer())) id = std::move(value);
    atId = false;
    return true;
  }
  bool open() {
    ++depth;
    // An id that is itself an array or object is no id; clearing the mark here keeps the values
    // inside it from being taken for one.
    atId = false;
    return true;
  }
  bool close() {
    --depth;
    return true;
  }

  std::size_t depth = 0;
  bool atId = false;
};

void member(MessageWriter& out, const char* name, const std::string& text) {
  out.key(name).string(text);
}

}  // namespace

bool readMessage(const std::string& text, Json& message, LspError& error, Json& id) {
  // Stays null on success and for text that is not JSON; only the refusal for nesting can fill it.
  id = nullptr;
  // 64 levels pass and the 65th is refused. This check has to come before Json::parse, which would
  // already build the deep tree.
  if (nestingOf(text, MOST_NESTING) > MOST_NESTING) {
    // An id is told only of a message that is JSON, as JSON-RPC says.
    IdFinder finder;
    // A text can be both too deep and broken. Reading it as events settles which error applies: a
    // parse error if it is broken, an invalid request if it is only too deep.
    if (!Json::sax_parse(text, &finder)) {
      error = {ErrorCode::ParseError, "not JSON: " + finder.problem};
      return false;
    }
    id = std::move(finder.id);
    error = {ErrorCode::InvalidRequest,
             "a message nested more than " + std::to_string(MOST_NESTING) + " levels deep"};
    return false;
  }
  try {
    message = Json::parse(text);
  } catch (const Json::exception& failure) {
    error = {ErrorCode::ParseError, std::string("not JSON: ") + failure.what()};
    return false;
  }
  return true;
}

// ---- Parameters

void fromJson(const Json& json, TextDocumentIdentifier& params) {
  params.uri = stringMember(member(json, "textDocument"), "uri");
}

void fromJson(const Json& json, TextDocumentPositionParams& params) {
  fromJson(json, params.textDocument);
  params.position = positionOf(member(json, "position"));
}

void fromJson(const Json& json, ReferenceParams& params) {
  fromJson(json, static_cast<TextDocumentPositionParams&>(params));
  const Json& include = optionalMember(optionalMember(json, "context"), "includeDeclaration");
  // Declarations are included when the member is missing or null; any other value than true, such
  // as the text "true", leaves them out.
  params.includeDeclaration = include.is_null() || include == true;
}

void fromJson(const Json& json, RenameParams& params) {
  fromJson(json, static_cast<TextDocumentPositionParams&>(params));
  params.newName = stringMember(json, "newName");
}

void fromJson(const Json& json, DocumentParams& params) { fromJson(json, params.textDocument); }

void fromJson(const Json& json, CodeActionParams& params) {
  fromJson(json, params.textDocument);
  params.range = rangeOf(member(json, "range"));
}

void fromJson(const Json& json, WorkspaceSymbolParams& params) {
  const Json& query = optionalMember(json, "query");
  // A missing query, or one that is not a string, is read as an empty one and not refused.
  params.query = query.is_string() ? query.get<std::string>() : "";
}

void fromJson(const Json& json, DidOpenTextDocumentParams& params) {
  const Json& document = member(json, "textDocument");
  params.uri = stringMember(document, "uri");
  const Json& version = member(document, "version");
  // The member itself must be there, but its type is not insisted on: null gives 0.
  params.version = version.is_number_integer() ? version.get<std::int64_t>() : 0;
  params.text = stringMember(document, "text");
}

void fromJson(const Json& json, DidChangeTextDocumentParams& params) {
  const Json& document = member(json, "textDocument");
  params.uri = stringMember(document, "uri");
  const Json& version = member(document, "version");
  // Any other type leaves the optional as it was, so the params should come in fresh.
  if (version.is_number_integer()) params.version = version.get<std::int64_t>();
  const Json& changes = member(json, "contentChanges");
  if (!changes.is_array()) invalid("contentChanges is not an array");
  params.contentChanges.clear();
  params.contentChanges.reserve(changes.size());
  for (const Json& change : changes) {
    TextDocumentContentChangeEvent& event = params.contentChanges.emplace_back();
    event.text = stringMember(change, "text");
    const Json& range = optionalMember(change, "range");
    // Without a range the event stands for the whole text, so a missing range and null mean the
    // same. A range that is there but malformed is refused.
    if (!range.is_null()) event.range = rangeOf(range);
  }
}

// A client's capabilities and folders as far as they are well formed; the
// rest is taken as missing.
void fromJson(const Json& json, InitializeParams& params) {
  const Json& capabilities = optionalMember(json, "capabilities");
  // A pointer, because the source may be switched below. A missing list points to the shared null,
  // which is not an array and so leads to the fallback.
  const Json* offered = &optionalMember(optionalMember(capabilities, "general"), "positionEncodings");
  params.asOffsetEncoding = false;
  if (!offered->is_array()) {
    offered = &optionalMember(capabilities, "offsetEncoding");
    // Set only when the fallback was really an array. If the client offers neither list, this
    // stays false and the encodings stay empty.
    params.asOffsetEncoding = offered->is_array();
  }
  params.positionEncodings.clear();
  if (offered->is_array()) {
    for (const Json& name : *offered) {
      if (name.is_string()) params.positionEncodings.push_back(name.get<std::string>());
    }
  }
  params.workDoneProgress =
      optionalMember(optionalMember(capabilities, "window"), "workDoneProgress") == Json(true);
  params.workspaceFolders.clear();
  const Json& folders = optionalMember(json, "workspaceFolders");
  if (folders.is_array()) {
    for (const Json& folder : folders) {
      const Json& uri = optionalMember(folder, "uri");
      if (uri.is_string()) params.workspaceFolders.push_back(uri.get<std::string>());
    }
  } else if (optionalMember(json, "rootUri").is_string()) {
    // Used only when workspaceFolders is not an array; an empty array counts as an answer and
    // gives no folders. The const operator[] needs the key to exist, which the condition just made
    // sure of.
    params.workspaceFolders.push_back(json["rootUri"].get<std::string>());
  }
}

// ---- Results

void writeJson(MessageWriter& out, const TextRange& range) {
  const auto position = [&](const char* name, const TextPosition& at) {
    out.key(name).beginObject();
    out.key("line").number(at.line);
    out.key("character").number(at.character);
    out.endObject();
  };
  out.beginObject();
  position("start", range.start);
  position("end", range.end);
  out.endObject();
}

void writeJson(MessageWriter& out, const Location& location) {
  out.beginObject();
  member(out, "uri", location.uri);
  // key() hands back the writer, so the value that belongs to the key is written by the nested
  // call.
  writeJson(out.key("range"), location.range);
  out.endObject();
}

void writeJson(MessageWriter& out, const Hover& hover) {
  out.beginObject();
  out.key("contents").beginObject();
  member(out, "kind", "markdown");
  member(out, "value", hover.markdown);
  out.endObject();
  writeJson(out.key("range"), hover.range);
  out.endObject();
}

void writeJson(MessageWriter& out, const TextEdit& edit) {
  out.beginObject();
  writeJson(out.key("range"), edit.range);
  member(out, "newText", edit.newText);
  out.endObject();
}

void writeJson(MessageWriter& out, const WorkspaceEdit& edit) {
  out.beginObject();
  out.key("changes").beginObject();
  // Each URI is itself a key, and its edits go through the vector template as an array. A URI
  // listed twice would give the same key twice, so callers keep one entry for each.
  for (const auto& [uri, edits] : edit.changes) writeJson(out.key(uri), edits);
  out.endObject();
  out.endObject();
}

void writeJson(MessageWriter& out, const PrepareRenameResult& result) {
  out.beginObject();
  writeJson(out.key("range"), result.range);
  member(out, "placeholder", result.placeholder);
  out.endObject();
}

void writeJson(MessageWriter& out, const CompletionItem& item) {
  out.beginObject();
  member(out, "label", item.label);
  out.key("kind").number(item.kind);
  // Empty texts are left out rather than sent as empty strings; an insertText of "" would tell the
  // client to insert nothing instead of the label.
  if (!item.detail.empty()) member(out, "detail", item.detail);
  if (!item.insertText.empty()) member(out, "insertText", item.insertText);
  if (!item.documentation.empty()) {
    out.key("documentation").beginObject();
    member(out, "kind", "markdown");
    member(out, "value", item.documentation);
    out.endObject();
  }
  out.endObject();
}

void writeJson(MessageWriter& out, const DocumentSymbol& symbol) {
  out.beginObject();
  member(out, "name", symbol.name);
  if (!symbol.detail.empty()) member(out, "detail", symbol.detail);
  out.key("kind").number(static_cast<int>(symbol.kind));
  writeJson(out.key("range"), symbol.range);
  writeJson(out.key("selectionRange"), symbol.selectionRange);
  // Goes through the vector template back into this overload, so it recurses as deep as the
  // symbols are nested. Children that are present but empty are written as [].
  if (symbol.children) writeJson(out.key("children"), *symbol.children);
  out.endObject();
}

void writeJson(MessageWriter& out, const SymbolInformation& symbol) {
  out.beginObject();
  member(out, "name", symbol.name);
  out.key("kind").number(static_cast<int>(symbol.kind));
  writeJson(out.key("location"), symbol.location);
  if (!symbol.containerName.empty()) member(out, "containerName", symbol.containerName);
  out.endObject();
}

void writeJson(MessageWriter& out, const PublishedDiagnostic& diagnostic) {
  out.beginObject();
  writeJson(out.key("range"), diagnostic.range);
  out.key("severity").number(diagnostic.severity);
  member(out, "source", "mcgen");
  member(out, "message", diagnostic.message);
  if (!diagnostic.code.empty()) member(out, "code", diagnostic.code);
  if (!diagnostic.related.empty()) {
    out.key("relatedInformation").beginArray();
    for (const RelatedInformation& related : diagnostic.related) {
      out.beginObject();
      writeJson(out.key("location"), related.location);
      member(out, "message", related.message);
      out.endObject();
    }
    out.endArray();
  }
  out.endObject();
}

void writeJson(MessageWriter& out, const PublishDiagnosticsParams& params) {
  out.beginObject();
  member(out, "uri", params.uri);
  // Tests the optional and not the number, so version 0 is still sent.
  if (params.version) out.key("version").number(*params.version);
  writeJson(out.key("diagnostics"), params.diagnostics);
  out.endObject();
}

void writeJson(MessageWriter& out, const CodeAction& action) {
  out.beginObject();
  member(out, "title", action.title);
  member(out, "kind", "quickfix");
  out.key("isPreferred").boolean(true);
  // The protocol wants a list here, so the action's single diagnostic is wrapped in an array of
  // one.
  out.key("diagnostics").beginArray();
  writeJson(out, action.diagnostic);
  out.endArray();
  writeJson(out.key("edit"), action.edit);
  out.endObject();
}

void writeJson(MessageWriter& out, const SemanticTokens& tokens) {
  out.beginObject();
  out.key("data").beginArray();
  for (const std::uint32_t value : tokens.data) out.number(value);
  out.endArray();
  out.endObject();
}

void writeJson(MessageWriter& out, const LogMessageParams& params) {
  out.beginObject();
  out.key("type").number(static_cast<int>(params.type));
  member(out, "message", params.message);
  out.endObject();
}

void writeJson(MessageWriter& out, const ProgressParams& params) {
  out.beginObject();
  member(out, "token", params.token);
  out.key("value").beginObject();
  const WorkDoneProgress& progress = params.value;
  const char* kind = progress.kind == WorkDoneProgress::Kind::Begin    ? "begin"
                     : progress.kind == WorkDoneProgress::Kind::Report ? "report"
                                                                       : "end";
  member(out, "kind", kind);
  if (progress.kind == WorkDoneProgress::Kind::Begin) member(out, "title", progress.title);
  if (!progress.message.empty()) member(out, "message", progress.message);
  // 0 is a real percentage and is written; the default of -1 means none. An end never carries one,
  // even if it was set.
  if (progress.percentage >= 0 && progress.kind != WorkDoneProgress::Kind::End) {
    out.key("percentage").number(progress.percentage);
  }
  out.endObject();
  out.endObject();
}

void writeJson(MessageWriter& out, const Json& json) {
  // Compact output on one line. With the replace handler, invalid UTF-8 in a string becomes
  // U+FFFD, where the default handler would throw in the middle of an answer.
  out.raw(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}
