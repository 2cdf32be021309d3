/*
 * Turns the text of a model file into tokens, one for each call of nextOfAnyKind(), choosing by
 * the first byte after blanks and comments. `pos` is the shared read position, and `line` and
 * `lineStart` serve the locations. advance() keeps all three in step over a newline; places that
 * raise `pos` directly do so only over bytes that cannot be one.
 */
#include "language/Lexer.h"

#include <climits>
#include <cstdio>
#include <string>

namespace {

using lexing::BLANK;
using lexing::BYTES;
using lexing::DIGIT;
using lexing::LETTER;

bool isIdentifierStart(unsigned char c) { return BYTES.classOf[c] & LETTER; }
bool isDigit(unsigned char c) { return BYTES.classOf[c] & DIGIT; }
bool isIdentifierPart(unsigned char c) { return BYTES.classOf[c] & (LETTER | DIGIT); }
bool isBlank(unsigned char c) { return BYTES.classOf[c] & BLANK; }
bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

Lexer::Lexer(std::string_view text, std::size_t file, Diagnostics& diagnostics)
    : text(text), file(static_cast<std::uint32_t>(file)), diagnostics(diagnostics) {}

// Loops only past characters and bytes that start no token, once they are reported; every other
// path returns.
void Lexer::nextOfAnyKind(Token& token) {
  while (true) {
    skipBlanksAndComments();
    const std::size_t begin = pos;
    // Made where it is stored, not kept from here: a location kept on the
    // stack was read back with loads wider than its stores, which stalled.
    // No token and no report below passes a newline, so the line stays.
    const auto start = [&] { return locationAt(begin); };
    // `pos` stays at the end, so each later call comes back here.
    if (pos == text.size()) return token.set(TokenKind::EndOfFile, text.substr(pos, 0), start());
    const unsigned char c = text[pos];
    if (isIdentifierStart(c) || isDigit(c)) {
      // A word holds no newline, so the line bookkeeping of advance() is not needed.
      const bool number = isDigit(c);
      ++pos;
      // A number ends at the first byte that is not a digit, so "12ab" gives the number 12 and
      // then the word ab.
      if (number) {
        while (pos < text.size() && isDigit(text[pos])) ++pos;
      } else {
        while (pos < text.size() && isIdentifierPart(text[pos])) ++pos;
      }
      return token.set(number ? TokenKind::Number : TokenKind::Identifier,
                       text.substr(begin, pos - begin), start());
    }
    // Tested before the single ':', so ":::" gives a '::' and then a ':'.
    if (c == ':' && pos + 1 < text.size() && text[pos + 1] == ':') {
      advance();
      advance();
      return token.set(TokenKind::DoubleColon, text.substr(begin, 2), start());
    }
    if (c == '"') {
      // A string holds printable characters on one line; no escapes.
      ++pos;
      while (pos < text.size() && isPrintable(text[pos]) && text[pos] != '"') ++pos;
      if (pos < text.size() && text[pos] == '"') {
        ++pos;
      } else {
        // The string stopped before a newline, another unprintable byte or the end of the text,
        // which the next call then handles.
        diagnostics.error({start(), static_cast<std::uint32_t>(pos - begin)}, "unterminated string",
                          DiagnosticKind::Lexical);
      }
      return token.set(TokenKind::String, text.substr(begin, pos - begin), start());
    }
    // A ':' that starts no '::' is the one punctuator that the table leaves out.
    const TokenKind kind = c == ':' ? TokenKind::Colon : BYTES.punctuatorOf[c];
    // EndOfFile doubles as the table's mark for a byte that is no punctuator.
    if (kind != TokenKind::EndOfFile) {
      advance();
      return token.set(kind, text.substr(begin, 1), start());
    }
    if (isPrintable(c)) {
      diagnostics.error({start(), 1}, std::string("unexpected character '") + char(c) + "'",
                        DiagnosticKind::Lexical);
      advance();
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
    while (pos < text.size() && !isPrintable(text[pos]) && !isBlank(text[pos])) advance();
    // One report covers the whole run: the bytes C3 A9, one accented letter in UTF-8, give a
    // single report of length 2 that names 0xC3. The run holds at least the byte `c`, which is
    // neither printable nor blank here, so the outer loop moves on.
    diagnostics.error({start(), static_cast<std::uint32_t>(pos - begin)},
                      std::string("unexpected byte ") + hex +
                          " (only printable ASCII may stand outside comments)",
                      DiagnosticKind::Lexical);
  }
}

void Lexer::advance() {
  if (text[pos] == '\n') {
    // Stops at INT_MAX, as overflowing a signed int is undefined.
    if (line < INT_MAX) ++line;
    lineStart = pos + 1;
  }
  ++pos;
}

void Lexer::skipBlanksAndComments() {
  while (pos < text.size()) {
    const unsigned char c = text[pos];
    if (isBlank(c)) {
      advance();
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
      const std::size_t begin = pos;
      while (pos < text.size() && text[pos] != '\n') advance();
      // The newline is not yet passed, so `line` is still the comment's own.
      if (keptComments) keptComments->push_back({text.substr(begin, pos - begin), line});
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
      const std::size_t begin = pos;
      const int startLine = line;
      const SourceLocation start = here();
      advance();
      advance();
      while (pos < text.size() && !(text[pos] == '*' && pos + 1 < text.size() &&
                                    text[pos + 1] == '/'))
        advance();
      // The loop stops on the '*' of a closing mark, so reaching the end means there was none; the
      // report covers just the opening two characters.
      if (pos == text.size()) {
        diagnostics.error({start, 2}, "unterminated comment", DiagnosticKind::Lexical);
        return;
      }
      advance();
      advance();
      if (keptComments) keptComments->push_back({text.substr(begin, pos - begin), startLine});
    } else {
      return;
    }
  }
}
