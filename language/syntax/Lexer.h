#ifndef LANGUAGE_SYNTAX_LEXER_H
#define LANGUAGE_SYNTAX_LEXER_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/syntax/Token.h"

namespace lexing {

// The classes of the bytes, looked up in one load each: a model of 10^6
// elements is some ten million bytes, most of them in words.
enum ByteClass : unsigned char { LETTER = 1, DIGIT = 2, BLANK = 4 };

// The one-byte tokens that need no look at the byte after them (not ':',
// which may start '::', nor '/', which may start a comment); EndOfFile for
// every other byte.
struct ByteTable {
  unsigned char classOf[256] = {};
  TokenKind punctuatorOf[256] = {};
  constexpr ByteTable() {
    for (int c = 'a'; c <= 'z'; ++c) classOf[c] = LETTER;
    for (int c = 'A'; c <= 'Z'; ++c) classOf[c] = LETTER;
    classOf[static_cast<unsigned char>('_')] = LETTER;
    for (int c = '0'; c <= '9'; ++c) classOf[c] = DIGIT;
    for (const char c : {' ', '\t', '\n', '\r', '\v', '\f'}) {
      classOf[static_cast<unsigned char>(c)] = BLANK;
    }
    for (TokenKind& kind : punctuatorOf) kind = TokenKind::EndOfFile;
    const struct {
      char byte;
      TokenKind kind;
    } punctuators[] = {{'{', TokenKind::LeftBrace}, {'}', TokenKind::RightBrace},
                       {'(', TokenKind::LeftParen}, {')', TokenKind::RightParen},
                       {';', TokenKind::Semicolon}, {',', TokenKind::Comma},
                       {'.', TokenKind::Dot},       {'<', TokenKind::Less},
                       {'>', TokenKind::Greater},   {'*', TokenKind::Star},
                       {'&', TokenKind::Ampersand}, {'[', TokenKind::LeftBracket},
                       {']', TokenKind::RightBracket}, {'+', TokenKind::Plus},
                       {'-', TokenKind::Minus},     {'%', TokenKind::Percent}};
    for (const auto& punctuator : punctuators) {
      punctuatorOf[static_cast<unsigned char>(punctuator.byte)] = punctuator.kind;
    }
  }
};
inline constexpr ByteTable BYTES{};

}  // namespace lexing

// A comment as the file writes it, and the lines it starts and ends on.
struct Comment {
  std::string_view text;
  int line;
  int endLine;
};

// Splits a model file into tokens, one at a time. Comments and white space
// are dropped (comments are handed to a list when one is given, for the
// formatter); a byte that starts no token is reported and skipped. At the
// end it gives EndOfFile tokens for ever, and also once the diagnostics have
// stopped (too many errors). A string or a character literal that is not
// closed on its line is reported and given as it stands, without its closing
// quote. Numbers and character literals are taken whole, as C++ reads them;
// whether one is a valid C++ literal is for the reader of types. A file that
// is plainly no text (see BinaryText.h) is one error, and no tokens.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t file, Diagnostics& diagnostics);

  // Puts the next token into `token`, field by field: a token returned
  // whole was copied with wider loads than its fields were stored with, and
  // the processor then waited on each of three million tokens.
  //
  // Blanks, names and most punctuators are taken here, inline in the parser;
  // comments, numbers, strings, character literals, '::', '/', the end and
  // bad bytes by nextOfAnyKind.
  void next(Token& token) {
    using namespace lexing;
    previousEnd = pos;
    previousLine = line;
    previousLineStart = lineStart;
    std::size_t at = pos;
    while (at < text.size() && (BYTES.classOf[byteAt(at)] & BLANK)) {
      if (byteAt(at) <= '\r' && endsLine(at)) {
        if (line < INT_MAX) ++line;
        lineStart = at + 1;
      }
      ++at;
    }
    pos = at;
    if (at < text.size()) {
      if (BYTES.classOf[byteAt(at)] & LETTER) {
        std::size_t end = at + 1;
        while (end < text.size() && (BYTES.classOf[byteAt(end)] & (LETTER | DIGIT))) ++end;
        // A name just before a quote may be the prefix of a character
        // literal ("L'a'"), which nextOfAnyKind takes whole.
        if (end == text.size() || text[end] != '\'') {
          pos = end;
          return token.set(TokenKind::Identifier, text.substr(at, end - at), locationAt(at));
        }
      }
      const TokenKind punctuator = BYTES.punctuatorOf[byteAt(at)];
      if (punctuator != TokenKind::EndOfFile) {
        pos = at + 1;
        return token.set(punctuator, text.substr(at, 1), locationAt(at));
      }
      // A ':' that starts no '::' (every status type has one).
      if (text[at] == ':' && (at + 1 == text.size() || text[at + 1] != ':')) {
        pos = at + 1;
        return token.set(TokenKind::Colon, text.substr(at, 1), locationAt(at));
      }
    }
    nextOfAnyKind(token);
  }
  // Each comment, from its "//" or "/*" through its end ("*/", or the end of
  // its line, the line end left out), is appended to `comments` as it is
  // passed: those before a token are there once next() has given it.
  void keepComments(std::vector<Comment>* comments) { keptComments = comments; }
  // The same, of the comments that may be doc comments alone (see
  // DocComments.h), for the parser.
  void keepDocComments(std::vector<Comment>* comments) { keptDocComments = comments; }

  // Just after the token before the one that next() gave last.
  SourceLocation endOfPrevious() const {
    return locationOn(previousLine, previousLineStart, previousEnd);
  }

 private:
  unsigned char byteAt(std::size_t at) const { return static_cast<unsigned char>(text[at]); }
  // A line ends at "\n", at "\r\n" (its '\n'), and at a '\r' alone, as
  // old Mac OS ended lines.
  bool endsLine(std::size_t at) const {
    return text[at] == '\n' ||
           (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
  }
  SourceLocation here() const { return locationAt(pos); }
  // Of a byte on the current line.
  SourceLocation locationAt(std::size_t at) const { return locationOn(line, lineStart, at); }
  // Lines and columns beyond what an int holds (files of gigabytes) stay at
  // the largest value rather than wrap.
  SourceLocation locationOn(int onLine, std::size_t start, std::size_t at) const {
    const std::size_t column = at - start + 1;
    return {file, onLine, column < INT_MAX ? static_cast<int>(column) : INT_MAX};
  }
  void nextOfAnyKind(Token& token);
  void skipNumber();
  void skipCharacterLiteral(std::size_t begin);
  void lexString(Token& token, std::size_t begin, SourceLocation start);
  void rejectBinary();
  void reportBytes(std::size_t begin, std::size_t end);
  void advance();
  void skipBlanksAndComments();
  void keep(std::size_t begin, int startLine);

  std::string_view text;
  std::uint32_t file;  // a run never has four billion files
  Diagnostics& diagnostics;
  std::vector<Comment>* keptComments = nullptr;
  std::vector<Comment>* keptDocComments = nullptr;
  std::size_t pos = 0;
  std::size_t lineStart = 0;
  int line = 1;
  // Where the token before the last one ended: stored for each token and
  // made a location only for a report.
  int previousLine = 1;
  std::size_t previousLineStart = 0;
  std::size_t previousEnd = 0;
};

#endif
