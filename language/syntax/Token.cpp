/*
 * Gives diagnostics their words for tokens. The overload for a kind returns fixed text, fit for
 * saying what was expected; the overload for a token shows what the file holds where its text
 * tells something, and otherwise falls back on the text of its kind.
 */
#include "language/syntax/Token.h"

#include "language/diagnostics/QuotedText.h"

std::string describe(TokenKind kind) {
  switch (kind) {
    case TokenKind::Identifier: return "a name";
    case TokenKind::Number: return "a number";
    case TokenKind::Character: return "a character literal";
    case TokenKind::LeftBrace: return "'{'";
    case TokenKind::RightBrace: return "'}'";
    case TokenKind::LeftParen: return "'('";
    case TokenKind::RightParen: return "')'";
    case TokenKind::Semicolon: return "';'";
    case TokenKind::Colon: return "':'";
    case TokenKind::DoubleColon: return "'::'";
    case TokenKind::Comma: return "','";
    case TokenKind::Dot: return "'.'";
    case TokenKind::Less: return "'<'";
    case TokenKind::Greater: return "'>'";
    case TokenKind::Star: return "'*'";
    case TokenKind::Ampersand: return "'&'";
    case TokenKind::LeftBracket: return "'['";
    case TokenKind::RightBracket: return "']'";
    case TokenKind::Plus: return "'+'";
    case TokenKind::Minus: return "'-'";
    case TokenKind::Slash: return "'/'";
    case TokenKind::Percent: return "'%'";
    case TokenKind::String: return "a path in double quotes";
    case TokenKind::EndOfFile: return "end of file";
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so that a
  // compiler can warn when a new kind gets no text.
  return "a token";
}

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::Identifier: return quote(token.text);
    case TokenKind::Number: return "number " + shortened(token.text);
    case TokenKind::Character: return "character literal " + shortened(token.text);
    case TokenKind::String: return shortened(token.text);
    // Punctuation and the end of the file.
    default: return describe(token.kind);
  }
}
