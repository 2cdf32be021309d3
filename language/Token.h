#ifndef LANGUAGE_TOKEN_H
#define LANGUAGE_TOKEN_H

#include <cstdint>
#include <string>
#include <string_view>

#include "language/SourceLocation.h"

enum class TokenKind {
  Identifier,
  Number,
  LeftBrace,
  RightBrace,
  LeftParen,
  RightParen,
  Semicolon,
  Colon,
  DoubleColon,
  Comma,
  Dot,
  Less,
  Greater,
  Star,
  Ampersand,
  String,  // a path in double quotes, the quotes included in its text
  EndOfFile,
};

struct Token {
  TokenKind kind;
  std::string_view text;  // a view into the file's text
  SourceLocation where;

  void set(TokenKind newKind, std::string_view newText, const SourceLocation& newWhere) {
    kind = newKind;
    text = newText;
    where = newWhere;
  }

  SourceRange range() const { return {where, static_cast<std::uint32_t>(text.size())}; }
};

// The canonical spacing of C++ type text, as the headers write it: a blank
// goes before a name or a number that follows another token of the type,
// but not one after '::' or '<' ("const char*", "std::map<int, long>").
inline bool blankBetweenTypeTokens(TokenKind previous, TokenKind next) {
  return (next == TokenKind::Identifier || next == TokenKind::Number) &&
         previous != TokenKind::DoubleColon && previous != TokenKind::Less;
}

// How a diagnostic names what it found: "identifier 'x'", "'{'", "end of file".
std::string describe(const Token& token);
// How a diagnostic names what it expected: "'{'", "a name".
std::string describe(TokenKind kind);

#endif
