/*
 * Turns the tokens of a type into a ModelType: canonical text with its facts and perhaps a
 * problem, or an error with the tokens it concerns. readModelTypeAndName checks the last token as
 * the name and hands the tokens before it to readModelType, which takes a plain single word as it
 * stands and passes longer or doubtful types to readType. Errors are returned, not thrown, and
 * point into the caller's token array by index. Both readers index the array without checking for
 * emptiness, so callers must pass at least one token.
 */
#include "language/syntax/ModelTypes.h"

#include <algorithm>

#include "language/cpp/Names.h"
#include "language/diagnostics/QuotedText.h"
#include "language/syntax/TypeGrammar.h"

namespace {

bool isWordLike(TokenKind kind) {
  return kind == TokenKind::Identifier || kind == TokenKind::Number ||
         kind == TokenKind::Character;
}

// The tokens as a diagnostic quotes what is no type.
std::string joined(const Token* tokens, std::size_t count) {
  std::string text;
  TokenKind previous = TokenKind::EndOfFile;
  for (std::size_t i = 0; i < count; ++i) {
    // A space goes before a word unless it opens the text or follows "::" or "<": the tokens
    // const, std, :: give "const std::".
    if (isWordLike(tokens[i].kind) && !text.empty() && previous != TokenKind::DoubleColon &&
        previous != TokenKind::Less)
      text += ' ';
    text += tokens[i].text;
    previous = tokens[i].kind;
  }
  return text;
}

// Both indexes are inclusive. The message must not be empty, since ok() takes an empty error for
// success.
ModelType refused(std::string message, std::size_t first, std::size_t last) {
  ModelType type;
  type.error = std::move(message);
  type.errorFirst = first;
  type.errorLast = last;
  return type;
}

}  // namespace

// The innermost open bracket is due first: after "a<b[" this gives "']'", not "'>'".
std::string TypeBrackets::expected() const {
  return closers.empty() ? std::string("a type") : "'" + std::string(1, closers.back()) + "'";
}

// The builtin test is needed because words such as "int" are C++ keywords too and would otherwise
// be turned down.
bool isPlainOneWordType(const Token& token) {
  return token.kind == TokenKind::Identifier &&
         (isBuiltinTypeWord(token.text) || !isCppKeyword(token.text));
}

namespace {

// A name that the reader of types has something to say against ("errno").
bool mayBeRefused(std::string_view word) {
  return isStandardLibraryMacro(word) || isReservedName(word) || isUsedByGeneratedCode(word);
}

}  // namespace

ModelType readModelType(const Token* tokens, std::size_t count, std::size_t size,
                        TypePlace place, bool meaning) {
  const Token& first = tokens[0];
  // With `meaning`, a word like "errno" skips this shortcut so that readType can comment on it;
  // without, it is taken as is.
  if (count == 1 && isPlainOneWordType(first) && !(meaning && mayBeRefused(first.text))) {
    // Most types are one word ("void", "long"), taken as they stand.
    ModelType type;
    type.text = std::string(first.text);
    return type;
  }
  const Token& last = tokens[count - 1];
  const bool hasName = std::any_of(tokens, tokens + count, [](const Token& token) {
    return token.kind == TokenKind::Identifier;
  });
  if (!hasName || last.kind == TokenKind::DoubleColon) {
    return refused(quote(joined(tokens, count)) + " is not a type", 0, count - 1);
  }
  TypeReading reading = readType(tokens, count, meaning);
  if (!reading.ok()) return refused(reading.error, reading.errorFirst, reading.errorLast);
  // `reading.end` is the index of the first token left over.
  if (reading.end < count) {
    // What the type cannot take in stands where the type should have ended.
    const Token& extra = tokens[reading.end];
    if (place == TypePlace::StatusType) {
      return refused("expected ';', found " + describe(extra), reading.end, reading.end);
    }
    if (extra.kind != TokenKind::Identifier || isCppKeyword(extra.text)) {
      return refused("expected a name, found " + describe(extra), reading.end, reading.end);
    }
    // A name, which should have ended the declaration of a parameter or a
    // service.
    const std::size_t after = std::min(reading.end + 1, size - 1);
    return refused(std::string(place == TypePlace::Parameter ? "expected ',' or ')'"
                                                               : "expected '('") +
                       ", found " + describe(tokens[after]),
                   after, after);
  }
  ModelType type;
  type.text = std::move(reading.text);
  if (reading.type) type.facts = TypeFacts(shapeOf(*reading.type));
  type.problem = std::move(reading.problem);
  return type;
}

ModelType readModelTypeAndName(const Token* tokens, std::size_t size, TypePlace place,
                               bool meaning) {
  const std::size_t name = size - 1;
  const Token& last = tokens[name];
  if (last.kind != TokenKind::Identifier) {
    return refused("expected a name, found " + describe(last), name, name);
  }
  const std::string_view word = last.text;
  // Refusing a lone token here also guarantees readModelType a count of at least one. A lone "x"
  // lacks its type, while "const int" lacks a name after "int".
  if (size == 1 || isTypeKeyword(word)) {
    // "f(int)" lacks a name rather than a type; "f(const int)" too.
    const char* expectedType = place == TypePlace::Parameter ? "a parameter type" : "a return type";
    return refused(isCppKeyword(word) ? "expected a name after " + quote(word)
                                      : std::string("expected ") + expectedType + " before " +
                                            quote(word),
                   name, name);
  }
  // The full `size` goes along so that an error can still point at the name token.
  return readModelType(tokens, name, size, place, meaning);
}
