/*
 * Decides whether a model file's own comments allow a finding. The first question about a file
 * lexes it, turns its comments into rule names and stores these under the line numbers they cover;
 * later questions only look them up.
 */
#include "findings/AllowComments.h"

#include <algorithm>

#include "language/diagnostics/Diagnostics.h"
#include "language/syntax/Lexer.h"

namespace {

constexpr std::string_view MARKER = "mcgen: allow";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> allowedNames(std::string_view comment) {
  // substr clamps its count, so a comment shorter than what is asked for compares unequal instead
  // of throwing.
  if (comment.substr(0, 2) != "//") return {};
  comment.remove_prefix(2);
  while (!comment.empty() && isBlank(comment.front())) comment.remove_prefix(1);
  if (comment.substr(0, MARKER.size()) != MARKER) return {};
  comment.remove_prefix(MARKER.size());
  if (!comment.empty() && !isBlank(comment.front())) return {};  // "allowed", say
  std::vector<std::string> names;
  std::string name;
  for (const char c : comment) {
    if (isBlank(c) || c == ',') {
      // Runs of separators make no empty names: "a,, b" gives `a` and `b`.
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

const AllowComments::AllowedLines& AllowComments::linesOf(std::size_t file) {
  if (const auto found = read.find(file); found != read.end()) return found->second;
  // The entry is made before lexing, so a file without such comments is stored as empty and not
  // lexed again.
  AllowedLines& lines = read[file];
  // The file was read before, so lexing it again reports nothing new; what
  // it would report goes nowhere.
  SourceFiles none;
  Diagnostics ignored(none);
  std::vector<Comment> comments;
  Lexer lexer(files.text(file), file, ignored);
  lexer.keepComments(&comments);
  Token token{};
  do {
    lexer.next(token);
  } while (token.kind != TokenKind::EndOfFile);
  const std::string_view text = files.text(file);
  for (const Comment& comment : comments) {
    std::vector<std::string> names = allowedNames(comment.text);
    if (names.empty()) continue;
    // A comment after code is about its line; one on a line of its own
    // about the line below too.
    std::size_t start = static_cast<std::size_t>(comment.text.data() - text.data());
    while (start > 0 && isBlank(text[start - 1])) --start;
    // The distance from the file's text to the comment is a pointer difference, so a comment's
    // text must be a view into that same text.
    const bool alone = start == 0 || text[start - 1] == '\n' || text[start - 1] == '\r';
    for (const int line : {comment.line, comment.line + 1}) {
      if (line != comment.line && !alone) break;
      std::vector<std::string>& allowed = lines[line];
      allowed.insert(allowed.end(), names.begin(), names.end());
    }
  }
  return lines;
}

bool AllowComments::allows(const SourceLocation& at, DiagnosticKind kind) {
  // A file index past the known files has no text to lex, so nothing is allowed there.
  if (at.file >= files.size()) return false;
  const AllowedLines& lines = linesOf(at.file);
  const std::string_view id = infoOf(kind).id;
  const auto found = lines.find(at.line);
  return found != lines.end() &&
         std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}
