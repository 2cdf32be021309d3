/*
 * Turns a line and column into the byte range of the declaration around it. A file is lexed on the
 * first request into pieces that keep only byte offsets and a role, and the result is cached by
 * file number. The range is then found by walking the pieces back and forth from the one at the
 * anchor.
 */
#include "playground/DeclarationExtents.h"

#include "language/diagnostics/Diagnostics.h"
#include "language/syntax/Lexer.h"

const DeclarationExtents::Lexed& DeclarationExtents::lexed(std::uint32_t file) {
  const auto [entry, added] = byFile.try_emplace(file);
  Lexed& lexed = entry->second;
  if (!added) return lexed;
  // The file was checked already: what lexing it says again is not wanted.
  SourceFiles none;
  Diagnostics unreported(none);
  const std::string_view text = files.text(file);
  Lexer lexer(text, file, unreported);
  for (Token token;;) {
    lexer.next(token);
    if (token.kind == TokenKind::EndOfFile) break;
    // The token's text must be a view into `text`: the offset is the distance between the two
    // pointers.
    const auto begin = static_cast<std::size_t>(token.text.data() - text.data());
    Role role = Role::Other;
    if (token.kind == TokenKind::Semicolon) role = Role::Ends;
    if (token.kind == TokenKind::LeftBrace) role = Role::Opens;
    if (token.kind == TokenKind::RightBrace) role = Role::Closes;
    lexed.byPlace.emplace(std::make_pair(token.where.line, token.where.column),
                          lexed.pieces.size());
    lexed.pieces.push_back({begin, begin + token.text.size(), role});
  }
  return lexed;
}

std::optional<ByteRange> DeclarationExtents::of(const SourceLocation& anchor) {
  if (anchor.file >= files.size()) return std::nullopt;
  const Lexed& file = lexed(anchor.file);
  const auto found = file.byPlace.find({anchor.line, anchor.column});
  if (found == file.byPlace.end()) return std::nullopt;
  const std::vector<Piece>& pieces = file.pieces;
  std::size_t first = found->second;
  while (first > 0 && pieces[first - 1].role == Role::Other) --first;
  // From C in `component C { int x; }`, '{' makes the depth 1, so the inner ';' does not end the
  // walk, and '}' brings the depth back to 0 and does.
  std::size_t last = found->second;
  int depth = 0;
  for (; last < pieces.size(); ++last) {
    const Role role = pieces[last].role;
    if (role == Role::Opens) ++depth;
    if (role == Role::Closes) {
      // The brace of the block around: the declaration ended before it.
      if (depth == 0) {
        // When the anchor is that brace itself, the range stays on it rather than ending before
        // its anchor.
        if (last > found->second) --last;
        break;
      }
      if (--depth == 0) break;
    }
    if (role == Role::Ends && depth == 0) break;
  }
  // The text ran out inside the declaration, which then ends at the last token; there is one, as
  // the anchor was found.
  if (last == pieces.size()) --last;
  return ByteRange{pieces[first].begin, pieces[last].end};
}
