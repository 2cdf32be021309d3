#include "language/Lexer.h"

#include <cstdio>
#include <string>

namespace {

bool isIdentifierStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isIdentifierPart(unsigned char c) { return isIdentifierStart(c) || isDigit(c); }
bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

class Lexer {
 public:
  Lexer(std::string_view text, std::size_t file, Diagnostics& diagnostics)
      : text(text), file(file), diagnostics(diagnostics) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (true) {
      skipBlanksAndComments();
      const SourceLocation start = here();
      if (pos == text.size()) {
        tokens.push_back({TokenKind::EndOfFile, text.substr(pos, 0), start});
        return tokens;
      }
      const unsigned char c = text[pos];
      const std::size_t begin = pos;
      if (isIdentifierStart(c) || isDigit(c)) {
        const bool number = isDigit(c);
        while (pos < text.size() && isIdentifierPart(text[pos]) &&
               (!number || isDigit(text[pos])))
          advance();
        tokens.push_back({number ? TokenKind::Number : TokenKind::Identifier,
                          text.substr(begin, pos - begin), start});
        continue;
      }
      if (c == ':' && pos + 1 < text.size() && text[pos + 1] == ':') {
        advance();
        advance();
        tokens.push_back({TokenKind::DoubleColon, text.substr(begin, 2), start});
        continue;
      }
      TokenKind kind;
      if (punctuator(c, kind)) {
        advance();
        tokens.push_back({kind, text.substr(begin, 1), start});
        continue;
      }
      if (isPrintable(c)) {
        diagnostics.error(start, std::string("unexpected character '") + char(c) + "'");
        advance();
        continue;
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
      diagnostics.error(start, std::string("unexpected byte ") + hex +
                                   " (only printable ASCII may stand outside comments)");
      while (pos < text.size() && !isPrintable(text[pos]) && !isBlank(text[pos])) advance();
    }
  }

 private:
  static bool punctuator(unsigned char c, TokenKind& kind) {
    switch (c) {
      case '{': kind = TokenKind::LeftBrace; return true;
      case '}': kind = TokenKind::RightBrace; return true;
      case '(': kind = TokenKind::LeftParen; return true;
      case ')': kind = TokenKind::RightParen; return true;
      case ';': kind = TokenKind::Semicolon; return true;
      case ':': kind = TokenKind::Colon; return true;
      case ',': kind = TokenKind::Comma; return true;
      case '.': kind = TokenKind::Dot; return true;
      case '<': kind = TokenKind::Less; return true;
      case '>': kind = TokenKind::Greater; return true;
      case '*': kind = TokenKind::Star; return true;
      case '&': kind = TokenKind::Ampersand; return true;
      default: return false;
    }
  }

  SourceLocation here() const { return {file, line, static_cast<int>(pos - lineStart) + 1}; }

  void advance() {
    if (text[pos] == '\n') {
      ++line;
      lineStart = pos + 1;
    }
    ++pos;
  }

  void skipBlanksAndComments() {
    while (pos < text.size()) {
      const unsigned char c = text[pos];
      if (isBlank(c)) {
        advance();
      } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
        while (pos < text.size() && text[pos] != '\n') advance();
      } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
        const SourceLocation start = here();
        advance();
        advance();
        while (pos < text.size() && !(text[pos] == '*' && pos + 1 < text.size() &&
                                      text[pos + 1] == '/'))
          advance();
        if (pos == text.size()) {
          diagnostics.error(start, "unterminated comment");
          return;
        }
        advance();
        advance();
      } else {
        return;
      }
    }
  }

  std::string_view text;
  std::size_t file;
  Diagnostics& diagnostics;
  std::size_t pos = 0;
  std::size_t lineStart = 0;
  int line = 1;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text, std::size_t file, Diagnostics& diagnostics) {
  return Lexer(text, file, diagnostics).run();
}
