#ifndef LANGUAGE_SYNTAX_MODELTYPES_H
#define LANGUAGE_SYNTAX_MODELTYPES_H

#include <cstddef>
#include <optional>
#include <string>

#include "language/syntax/Token.h"
#include "language/syntax/TypeGrammar.h"

// The types of a model file as the parser reads them, for the parser and
// for the formatter, which must take and spell exactly the same types.

// Where a type stands, which decides what may follow it.
enum class TypePlace { StatusType, ReturnType, Parameter };

// The nesting of brackets in the tokens of a type, taken one at a time as
// they come: the type ends at a stop token outside brackets.
class TypeBrackets {
 public:
  enum class Step { Ends, Continues, Refused };
  // Starts a new type.
  void clear() { closers.clear(); }
  Step take(TokenKind kind, TokenKind stop, TokenKind alsoStop);
  // What a refused token should have been: the bracket due to close, or "a type".
  std::string expected() const;

 private:
  std::string closers;  // what closes each open bracket, innermost last
};

// Inline: the formatter takes every token of a type through it.
inline TypeBrackets::Step TypeBrackets::take(TokenKind kind, TokenKind stop, TokenKind alsoStop) {
  if (closers.empty() && (kind == stop || kind == alsoStop)) return Step::Ends;
  const auto close = [&](char closer) {
    if (closers.empty() || closers.back() != closer) return Step::Refused;
    closers.pop_back();
    return Step::Continues;
  };
  switch (kind) {
    case TokenKind::Identifier:
    case TokenKind::Number:
    case TokenKind::Character:
    case TokenKind::DoubleColon:
    case TokenKind::Star:
    case TokenKind::Ampersand:
    case TokenKind::Plus:
    case TokenKind::Minus:
    case TokenKind::Slash:
    case TokenKind::Percent:
      return Step::Continues;
    case TokenKind::Less:
      closers += '>';
      return Step::Continues;
    case TokenKind::Greater:
      return close('>');
    case TokenKind::LeftBracket:
      closers += ']';
      return Step::Continues;
    case TokenKind::RightBracket:
      return close(']');
    case TokenKind::LeftParen:
      // Only inside brackets: "std::function<void(int)>".
      if (closers.empty()) return Step::Refused;
      closers += ')';
      return Step::Continues;
    case TokenKind::RightParen:
      return close(')');
    case TokenKind::Comma:
      return closers.empty() ? Step::Refused : Step::Continues;
    default:
      return Step::Refused;
  }
}

// A type read from its tokens: its canonical text (the headers' spelling),
// or what is wrong with it and the tokens that that is about. Read with its
// meaning, also what C++ says against a type that is well formed, about
// tokens by their index.
struct ModelType {
  std::string text;
  TypeFacts facts;
  std::optional<TypeProblem> problem;
  std::string error;  // empty: the type is well formed
  std::size_t errorFirst = 0;
  std::size_t errorLast = 0;

  bool ok() const { return error.empty(); }
};

// A type of one word that is taken as it stands ("int", "std"): most types
// are. Any other one-word type is read by the grammar.
bool isPlainOneWordType(const Token& token);

// The type of `tokens[0, count)` at `place`; the tokens up to `size`
// stand after it (for a return type or a parameter, the name). With
// `meaning`, what C++ says against it too (see readType).
ModelType readModelType(const Token* tokens, std::size_t count, std::size_t size, TypePlace place,
                        bool meaning = true);

// The type of `tokens[0, size - 1)` and the name `tokens[size - 1]` after it,
// as a service or a parameter declares them.
ModelType readModelTypeAndName(const Token* tokens, std::size_t size, TypePlace place,
                               bool meaning = true);

#endif
