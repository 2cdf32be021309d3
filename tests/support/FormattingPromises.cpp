#include "FormattingPromises.h"

#include <sstream>

#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "language/Workspace.h"
#include "language/checks/LoadedModel.h"
#include "language/format/Formatter.h"
#include "language/sources/MemorySources.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"
#include "mcgen/HeaderRendering.h"

namespace {

bool isBlank(char c) { return lexing::BYTES.classOf[static_cast<unsigned char>(c)] & lexing::BLANK; }

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (!isBlank(c)) kept += c;
  }
  return kept;
}

// Each comment's text, with blanks at the ends of its lines left out.
std::vector<std::string> commentsOf(std::string_view text) {
  SourceFiles files;
  Diagnostics ignored(files);
  Lexer lexer(text, 0, ignored);
  std::vector<Comment> comments;
  lexer.keepComments(&comments);
  Token token{};
  do lexer.next(token);
  while (token.kind != TokenKind::EndOfFile);
  std::vector<std::string> texts;
  for (const Comment& comment : comments) {
    std::string trimmed;
    std::size_t start = 0;
    while (true) {
      const std::size_t newline = comment.text.find('\n', start);
      std::size_t end = newline == std::string_view::npos ? comment.text.size() : newline;
      while (end > start && isBlank(comment.text[end - 1])) --end;
      trimmed.append(comment.text.substr(start, end - start));
      if (newline == std::string_view::npos) break;
      trimmed += '\n';
      start = newline + 1;
    }
    texts.push_back(trimmed);
  }
  return texts;
}

struct Formatting {
  bool parsed;
  std::string text;
  bool reportedLexicalOrSyntaxError = false;
};

Formatting format(std::string_view text, bool byParsing = false) {
  SourceFiles files;
  const std::size_t file = files.add("m.mc", std::string(text));
  Diagnostics diagnostics(files);
  Formatting result{false, "x"};
  result.parsed = byParsing ? formatModelByParsing(files.text(file), file, diagnostics, result.text)
                            : formatModel(files.text(file), file, diagnostics, result.text);
  for (const Diagnostic* diagnostic : diagnostics.sorted()) {
    result.reportedLexicalOrSyntaxError |=
        diagnostic->severity == Severity::Error && (diagnostic->kind == DiagnosticKind::Lexical ||
                                                    diagnostic->kind == DiagnosticKind::Syntax);
  }
  return result;
}

// "m0.mc:3:7: error: ..." as "m0.mc: error: ...".
std::string withoutPlaces(const std::string& printed) {
  std::istringstream lines(printed);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    const std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    kept += third == std::string::npos ? line : line.substr(0, first) + line.substr(third);
    kept += '\n';
  }
  return kept;
}

}  // namespace

std::string brokenFormattingPromise(std::string_view text) {
  const Formatting once = format(text);
  const Formatting byParsing = format(text, true);
  if (once.parsed != byParsing.parsed || once.text != byParsing.text) {
    return "the one pass and the parser's way differ:\n" + byParsing.text + "\n----\n" + once.text;
  }
  if (!once.parsed) {
    if (!once.text.empty()) return "a text that does not parse gave a formatted text";
    if (!once.reportedLexicalOrSyntaxError) return "a text was refused with no error of its syntax";
    return "";
  }
  if (once.reportedLexicalOrSyntaxError) return "a text was formatted with an error reported";
  {
    // A text is refused exactly when the parser reports an error of its
    // syntax.
    SourceFiles files;
    Diagnostics diagnostics(files);
    Lexer lexer(text, 0, diagnostics);
    ModelAst model;
    parseModel(lexer, model, diagnostics);
    for (const Diagnostic* diagnostic : diagnostics.sorted()) {
      if (diagnostic->kind == DiagnosticKind::Lexical || diagnostic->kind == DiagnosticKind::Syntax)
        return "a text that the parser refuses was formatted";
    }
  }
  const Formatting twice = format(once.text);
  if (!twice.parsed || twice.text != once.text) {
    return "formatting twice changed the text:\n" + once.text + "\n----\n" + twice.text;
  }
  if (withoutBlanks(text) != withoutBlanks(once.text)) {
    return "more than blanks and line breaks changed:\n" + once.text;
  }
  if (commentsOf(text) != commentsOf(once.text)) return "the comments changed:\n" + once.text;
  const std::size_t firstNewline = text.find('\n');
  const bool crlf = firstNewline != std::string_view::npos && firstNewline > 0 &&
                    text[firstNewline - 1] == '\r';
  for (std::size_t at = once.text.find('\n'); at != std::string::npos;
       at = once.text.find('\n', at + 1)) {
    if ((at > 0 && once.text[at - 1] == '\r') != crlf) {
      return std::string(crlf ? "a line lost its CRLF" : "a line took a CR") + ":\n" + once.text;
    }
  }
  return "";
}

ModelOutcome outcomeOf(const ModelFiles& files, const std::vector<std::string>& named) {
  MemorySources memory;
  for (const auto& [path, text] : files) memory.set(path, text);
  Workspace workspace(memory, generatedCode(), {});
  ModelCheck& check = workspace.check(named);
  std::ostringstream printed;
  check.diagnostics.print(printed,
                          DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  ModelOutcome outcome;
  outcome.diagnostics = withoutPlaces(printed.str());
  // In the order of their declarations, which formatting keeps.
  std::map<SourceLocation, std::string> docComments(check.model.docComments.begin(),
                                                    check.model.docComments.end());
  for (auto& [declared, text] : docComments) outcome.docComments.push_back(std::move(text));
  if (!check.succeeded()) return outcome;
  LoadedModel loaded(check.model, check.resolution);
  for (const HeaderName& header : headerNamesOfNamedFiles(check.model, check.sources)) {
    renderHeader(header, loaded, outcome.headers[header.fileName], RenderOptions{nullptr, true});
  }
  return outcome;
}

std::string brokenModelPromise(const ModelFiles& files, const std::vector<std::string>& named) {
  ModelFiles formatted = files;
  for (auto& [path, text] : formatted) {
    const Formatting result = format(text);
    if (!result.parsed) return "";
    text = result.text;
  }
  const ModelOutcome before = outcomeOf(files, named), after = outcomeOf(formatted, named);
  if (before.diagnostics != after.diagnostics) {
    return "the diagnostics changed:\n" + before.diagnostics + "----\n" + after.diagnostics;
  }
  if (before.headers != after.headers) return "the headers changed";
  if (before.docComments != after.docComments) return "the doc comments changed";
  return "";
}
