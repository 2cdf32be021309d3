/*
 * Gives an open document's tokens their types for highlighting. The text is lexed anew, and each
 * identifier is looked up first in the check's index, then among the declared variables and
 * parameters, then among the keywords. Comments are gathered by the lexer on the side and merged
 * in before the token that follows them. Tokens must be added in the order of the text, since each
 * is encoded by its distance from the one before.
 */
#include "lsp/SemanticTokens.h"

#include <map>
#include <utility>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Keywords.h"
#include "language/syntax/Lexer.h"

namespace {

// In the legend's order.
enum TokenType : std::uint32_t { KEYWORD, TYPE, CLASS, METHOD, VARIABLE, PARAMETER, STRING, NUMBER, COMMENT };

// The names that the model declares as variables and parameters in
// `file`, by line and column.
std::map<std::pair<int, int>, TokenType> namedVariables(const ModelAst& model, std::uint32_t file) {
  std::map<std::pair<int, int>, TokenType> named;
  for (const ComponentDecl& component : model.components) {
    // Places are kept as line and column alone, so those of another file would be mistaken for
    // places in this one.
    if (component.name.where.file != file) continue;
    if (component.status) {
      for (const VariableDecl& variable : component.status->variables) {
        named[{variable.name.where.line, variable.name.where.column}] = VARIABLE;
      }
    }
    // Either section may be absent. Pointers to the two let the loop go over them without copying
    // them.
    for (const auto* section : {&component.top, &component.bottom}) {
      if (!*section) continue;
      for (const ServiceDecl& service : (*section)->services) {
        for (const ParameterDecl& parameter : service.parameters) {
          named[{parameter.name.where.line, parameter.name.where.column}] = PARAMETER;
        }
      }
    }
  }
  return named;
}

}  // namespace

const std::vector<std::string_view>& semanticTokenTypes() {
  // A token carries only its type's number, which is a place in this list, so the order must stay
  // that of TokenType.
  static const std::vector<std::string_view> types = {"keyword",   "type",   "class",
                                                      "method",    "variable", "parameter",
                                                      "string",    "number", "comment"};
  return types;
}

SemanticTokens semanticTokens(Documents& documents, const DocumentParams& params) {
  const std::optional<DocumentFile> document = documents.documentOf(params.textDocument);
  if (!document) return {};
  RootCheck& check = *document->check;
  const std::uint32_t file = document->file;
  const std::map<std::pair<int, int>, TokenType> named = namedVariables(check.check->model, file);
  const ModelIndex& index = *check.index;
  const std::string_view text = check.text(file);
  const LineIndex& lines = check.linesOf(file);
  const PositionEncoding encoding = documents.encoding();
  SourceFiles scratchFiles;
  // The lexer reports to diagnostics of its own here, so that lexing again adds nothing to the
  // check's.
  Diagnostics scratch(scratchFiles);
  Lexer lexer(text, file, scratch);
  std::vector<Comment> comments;
  lexer.keepComments(&comments);
  SemanticTokens tokens;
  TextPosition last;
  const auto add = [&](std::size_t start, std::size_t length, TokenType type) {
    const TextPosition from = lines.positionOf(start, encoding);
    const TextPosition to = lines.positionOf(start + length, encoding);
    if (to.line != from.line) return;  // tokens of the protocol are on one line
    tokens.data.insert(tokens.data.end(),
                       {from.line - last.line,
                        from.line == last.line ? from.character - last.character : from.character,
                        to.character - from.character, type, 0});
    // Moves only for a token that was added: a skipped one is unknown to the client and must not
    // shift the next.
    last = from;
  };
  // A comment that spans lines is a token on each.
  std::size_t commentsAdded = 0;
  const auto addComments = [&] {
    for (; commentsAdded < comments.size(); ++commentsAdded) {
      const std::string_view comment = comments[commentsAdded].text;
      // The comment's text is a view into the document's, so the distance between the pointers is
      // its byte offset.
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
    // Before the test for the end of the file, so that comments after the last token are added
    // too.
    addComments();
    if (token.kind == TokenKind::EndOfFile) break;
    std::optional<TokenType> type;
    if (token.kind == TokenKind::String || token.kind == TokenKind::Character) {
      type = STRING;
    } else if (token.kind == TokenKind::Number) {
      type = NUMBER;
    } else if (token.kind == TokenKind::Identifier) {
      const Occurrence* occurrence = index.at(file, token.where.line, token.where.column);
      // Only the token where the occurrence starts takes its type. One further inside it goes on
      // to the tests below.
      if (occurrence && occurrence->where.start.column == token.where.column) {
        type = occurrence->kind == SymbolKind::StatusType  ? TYPE
               : occurrence->kind == SymbolKind::Component ? CLASS
                                                           : METHOD;
      } else if (const auto found = named.find({token.where.line, token.where.column});
                 found != named.end()) {
        // Tried before the keywords, so a variable or parameter spelled like a keyword is still
        // shown as what it is.
        type = found->second;
      } else if (keywordNamed(token.text)) {
        type = KEYWORD;
      }
    }
    // Punctuation and identifiers that no lookup knows are left without a token.
    if (!type) continue;
    add(static_cast<std::size_t>(token.text.data() - text.data()), token.text.size(), *type);
  }
  return tokens;
}
