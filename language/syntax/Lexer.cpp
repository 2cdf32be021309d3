#include "language/syntax/Lexer.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "language/sources/BinaryText.h"
#include "language/syntax/DocComments.h"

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
    : text(text), file(static_cast<std::uint32_t>(file)), diagnostics(diagnostics) {
  pos = lineStart = previousLineStart = previousEnd = byteOrderMarkLength(text);
  rejectBinary();
}

// Reported at the start of the file, with a note at what gave it away; the
// lexer then stands at the end.
void Lexer::rejectBinary() {
  const std::optional<BinarySign> sign = binarySignOf(text);
  if (!sign) return;
  const SourceLocation first{file, 1, 1};
  while (pos < sign->offset) advance();
  diagnostics.error(first, "this does not look like a model file", DiagnosticKind::Lexical)
      .note(here(), std::string(sign->meaning));
  pos = text.size();
}

void Lexer::nextOfAnyKind(Token& token) {
  while (true) {
    skipBlanksAndComments();
    // Past the error limit nothing more would be reported: the rest of
    // the file is not read.
    if (diagnostics.stopped()) pos = text.size();
    const std::size_t begin = pos;
    // Made where it is stored, not kept from here: a location kept on the
    // stack was read back with loads wider than its stores, which stalled.
    // No token and no report below passes a newline, so the line stays.
    const auto start = [&] { return locationAt(begin); };
    if (pos == text.size()) return token.set(TokenKind::EndOfFile, text.substr(pos, 0), start());
    const unsigned char c = text[pos];
    // A word holds no newline, so the line bookkeeping of advance() is not needed.
    if (isDigit(c)) {
      skipNumber();
      return token.set(TokenKind::Number, text.substr(begin, pos - begin), start());
    }
    if (isIdentifierStart(c)) {
      ++pos;
      while (pos < text.size() && isIdentifierPart(text[pos])) ++pos;
      const std::string_view word = text.substr(begin, pos - begin);
      if (pos < text.size() && text[pos] == '\'' &&
          (word == "L" || word == "u" || word == "U" || word == "u8")) {
        skipCharacterLiteral(begin);
        return token.set(TokenKind::Character, text.substr(begin, pos - begin), start());
      }
      return token.set(TokenKind::Identifier, word, start());
    }
    if (c == '\'') {
      skipCharacterLiteral(begin);
      return token.set(TokenKind::Character, text.substr(begin, pos - begin), start());
    }
    if (c == '/') {
      // Not a comment, which skipBlanksAndComments took.
      ++pos;
      return token.set(TokenKind::Slash, text.substr(begin, 1), start());
    }
    if (c == ':' && pos + 1 < text.size() && text[pos + 1] == ':') {
      advance();
      advance();
      return token.set(TokenKind::DoubleColon, text.substr(begin, 2), start());
    }
    if (c == '"') return lexString(token, begin, start());
    // A ':' that starts no '::' is the one punctuator that the table leaves out.
    const TokenKind kind = c == ':' ? TokenKind::Colon : BYTES.punctuatorOf[c];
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
    while (pos < text.size() && !isPrintable(text[pos]) && !isBlank(text[pos])) advance();
    reportBytes(begin, pos);
  }
}

// A preprocessing number: digits, letters, '_' and '.', a sign after an
// exponent's 'e' or 'p', and a quote between digits ("1'000").
void Lexer::skipNumber() {
  ++pos;
  while (pos < text.size()) {
    const unsigned char c = text[pos];
    if (isIdentifierPart(c) || c == '.') {
      ++pos;
      if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && pos < text.size() &&
          (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    } else if (c == '\'' && pos + 1 < text.size() && isIdentifierPart(text[pos + 1])) {
      pos += 2;
    } else {
      return;
    }
  }
}

// From the opening quote, where `pos` stands (after the prefix that starts
// at `begin`, if any), through the closing one, on one line; a backslash
// takes the character after it along.
void Lexer::skipCharacterLiteral(std::size_t begin) {
  ++pos;
  while (pos < text.size() && isPrintable(text[pos]) && text[pos] != '\'') {
    if (text[pos] == '\\' && pos + 1 < text.size() && isPrintable(text[pos + 1])) ++pos;
    ++pos;
  }
  if (pos < text.size() && text[pos] == '\'') {
    ++pos;
  } else {
    diagnostics.error({locationAt(begin), static_cast<std::uint32_t>(pos - begin)},
                      "unterminated character literal", DiagnosticKind::Lexical);
  }
}

void Lexer::reportBytes(std::size_t begin, std::size_t end) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byteAt(begin)));
  diagnostics.error({locationAt(begin), static_cast<std::uint32_t>(end - begin)},
                    std::string("unexpected byte ") + hex +
                        " (only printable ASCII may stand outside comments)",
                    DiagnosticKind::Lexical);
}

// A string holds printable characters on one line; no escapes. Other bytes
// in it are one error, at the first of them, and the string still ends at
// its closing quote.
void Lexer::lexString(Token& token, std::size_t begin, SourceLocation start) {
  ++pos;
  std::size_t badBegin = 0, badEnd = 0;
  while (pos < text.size() && text[pos] != '"' && text[pos] != '\n' && text[pos] != '\r') {
    if (!isPrintable(text[pos])) {
      const std::size_t bad = pos;
      while (pos < text.size() && !isPrintable(text[pos]) && text[pos] != '\n' &&
             text[pos] != '\r')
        ++pos;
      if (badEnd == 0) badBegin = bad, badEnd = pos;
      continue;
    }
    ++pos;
  }
  if (badEnd != 0) reportBytes(badBegin, badEnd);
  if (pos < text.size() && text[pos] == '"') {
    ++pos;
  } else if (badEnd == 0) {
    diagnostics.error({start, static_cast<std::uint32_t>(pos - begin)}, "unterminated string",
                      DiagnosticKind::Lexical);
  }
  token.set(TokenKind::String, text.substr(begin, pos - begin), start);
}

void Lexer::advance() {
  if (endsLine(pos)) {
    if (line < INT_MAX) ++line;
    lineStart = pos + 1;
  }
  ++pos;
}

// The comment that ends here and starts at `begin`, on `startLine`.
void Lexer::keep(std::size_t begin, int startLine) {
  const Comment comment{text.substr(begin, pos - begin), startLine, line};
  if (keptComments) keptComments->push_back(comment);
  if (keptDocComments && mayBeDocComment(comment.text)) keptDocComments->push_back(comment);
}

void Lexer::skipBlanksAndComments() {
  while (pos < text.size()) {
    const unsigned char c = text[pos];
    if (isBlank(c)) {
      advance();
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
      const std::size_t begin = pos;
      // To the end of the line, which it does not pass: no line to count.
      while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
      keep(begin, line);
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
      const std::size_t begin = pos;
      const int startLine = line;
      const SourceLocation start = here();
      advance();
      advance();
      while (pos < text.size() && !(text[pos] == '*' && pos + 1 < text.size() &&
                                    text[pos + 1] == '/'))
        advance();
      if (pos == text.size()) {
        diagnostics.error({start, 2}, "unterminated comment", DiagnosticKind::Lexical);
        return;
      }
      advance();
      advance();
      keep(begin, startLine);
    } else {
      return;
    }
  }
}
