#ifndef LANGUAGE_SYNTAX_TOKEN_H
#define LANGUAGE_SYNTAX_TOKEN_H

#include <cstdint>
#include <string>
#include <string_view>

#include "language/sources/SourceLocation.h"

enum class TokenKind {
  Identifier,
  Number,     // a C++ number as the preprocessor reads one: "0x10", "10u", "1'000", "1.5e3f"
  Character,  // a C++ character literal, its quotes and prefix included: "'a'", "L'\n'"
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
  LeftBracket,
  RightBracket,
  Plus,
  Minus,
  Slash,
  Percent,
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

// How a diagnostic names what it found: "identifier 'x'", "'{'", "end of file".
std::string describe(const Token& token);
// How a diagnostic names what it expected: "'{'", "a name".
std::string describe(TokenKind kind);

#endif
