#include "language/TypeGrammar.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "language/Diagnostics.h"
#include "language/Lexer.h"
#include "language/Names.h"
#include "language/QuotedText.h"
#include "language/SourceFiles.h"
#include "language/StandardLibraryTypes.h"

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

bool isCv(std::string_view word) { return word == "const" || word == "volatile"; }

bool isElaborating(std::string_view word) {
  return word == "class" || word == "struct" || word == "union" || word == "enum";
}

// Specifiers of a declaration that are no part of a type.
bool isDeclarationSpecifier(std::string_view word) {
  for (const char* specifier : {"static", "extern", "mutable", "register", "thread_local", "inline",
                                "virtual", "explicit", "friend", "typedef", "constexpr"}) {
    if (word == specifier) return true;
  }
  return false;
}

// What is wrong with a C++ number, if anything; `floating` tells a
// floating-point one.
std::string problemOfNumber(std::string_view number, bool& floating) {
  const std::string named = "number " + shortened(number);
  floating = false;
  std::size_t at = 0;
  int base = 10;
  if (number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    base = 16;
    at = 2;
  } else if (number.size() >= 2 && number[0] == '0' && (number[1] == 'b' || number[1] == 'B')) {
    base = 2;
    at = 2;
  }
  const auto isDigit = [&](char c) { return base == 16 ? isHexDigit(c) : isDecimalDigit(c); };
  bool separatorMisplaced = false;
  // Digits with single quotes between them; their count.
  const auto digits = [&](bool decimal) {
    const std::size_t start = at;
    const auto isOne = [&](char c) { return decimal ? isDecimalDigit(c) : isDigit(c); };
    while (at < number.size()) {
      if (isOne(number[at])) {
        ++at;
      } else if (number[at] == '\'') {
        if (at == start || at + 1 >= number.size() || !isOne(number[at + 1]))
          separatorMisplaced = true;
        ++at;
      } else {
        break;
      }
    }
    return at - start;
  };
  const std::size_t integral = digits(false);
  std::size_t fraction = 0;
  if (base != 2 && at < number.size() && number[at] == '.') {
    floating = true;
    ++at;
    fraction = digits(false);
  }
  const char exponent = base == 16 ? 'p' : 'e';
  bool hasExponent = false;
  if (base != 2 && at < number.size() && (number[at] | 0x20) == exponent) {
    floating = true;
    hasExponent = true;
    ++at;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    if (digits(true) == 0) return "exponent has no digits in " + named;
  }
  if (separatorMisplaced) return "misplaced digit separator in " + named;
  if (integral == 0 && fraction == 0) return named + " has no digits";
  if (floating && base == 16 && !hasExponent) {
    return "hexadecimal floating-point " + named + " needs an exponent";
  }
  if (!floating && (base == 2 || (base == 10 && number[0] == '0'))) {
    for (std::size_t i = base == 2 ? 2 : 1; i < at; ++i) {
      const char c = number[i];
      if (c == '\'') continue;
      if (base == 2 ? (c != '0' && c != '1') : !isOctalDigit(c)) {
        return std::string("invalid digit '") + c + "' in " + (base == 2 ? "binary " : "octal ") +
               named;
      }
    }
  }
  const std::string_view suffix = number.substr(at);
  bool validSuffix;
  if (floating) {
    validSuffix = suffix.empty() || suffix == "f" || suffix == "F" || suffix == "l" || suffix == "L";
  } else {
    std::string_view rest = suffix;
    if (!rest.empty() && (rest.front() == 'u' || rest.front() == 'U')) {
      rest.remove_prefix(1);
    } else if (!rest.empty() && (rest.back() == 'u' || rest.back() == 'U')) {
      rest.remove_suffix(1);
    }
    validSuffix = rest.empty() || rest == "l" || rest == "L" || rest == "ll" || rest == "LL";
  }
  if (!validSuffix) return "invalid suffix " + quote(suffix) + " on " + named;
  return "";
}

// What is wrong with a character literal, if anything. One left open was
// reported by the lexer.
std::string problemOfCharacter(std::string_view literal) {
  const std::size_t opening = literal.find('\'');
  const std::string_view prefix = literal.substr(0, opening);
  std::string_view body = literal.substr(opening + 1);
  if (body.empty() || body.back() != '\'') return "";
  body.remove_suffix(1);
  if (body.empty()) return "empty character literal";
  const unsigned long largest = prefix.empty() || prefix == "u8" ? 0xFF
                                : prefix == "u"                  ? 0xFFFF
                                                                 : 0x10FFFF;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < body.size(); ++characters) {
    if (body[at] != '\\') {
      ++at;
      continue;
    }
    const std::size_t escape = at++;
    const char c = at < body.size() ? body[at] : '\0';
    unsigned long value = 0;
    if (c != '\0' && std::string_view("'\"?\\abfnrtv").find(c) != std::string_view::npos) {
      ++at;
    } else if (isOctalDigit(c)) {
      for (int n = 0; n < 3 && at < body.size() && isOctalDigit(body[at]); ++n, ++at) {
        value = value * 8 + static_cast<unsigned long>(body[at] - '0');
      }
    } else if (c == 'x' && at + 1 < body.size() && isHexDigit(body[at + 1])) {
      for (++at; at < body.size() && isHexDigit(body[at]); ++at) {
        const char h = body[at];
        const unsigned long digit = static_cast<unsigned long>(
            isDecimalDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        if (value <= largest) value = value * 16 + digit;
      }
    } else {
      return "invalid escape sequence " + quote(body.substr(escape, c ? 2 : 1)) +
             " in character literal " + shortened(literal);
    }
    if (value > largest) return "escape sequence out of range in character literal " +
                                shortened(literal);
  }
  if (characters > 1) {
    return "character literal " + shortened(literal) + " holds more than one character";
  }
  return "";
}

// The simple type specifiers and cv-qualifiers of a type, as far as read.
struct Specifiers {
  // Where each was written, for a report of what cannot combine with it.
  std::size_t signWord = 0, shortWord = 0, longWord = 0, baseWord = 0;
  bool hasSign = false, hasShort = false, hasBase = false, hasConst = false, hasVolatile = false;
  int longs = 0;
  bool named = false;  // a type-name or an elaborated type specifier
  std::string namedText;
  std::string_view base;  // "int", "double"... as written
  std::string unassignable;
  bool unassignableIsConst = false;

  bool hasType() const { return hasSign || hasShort || longs > 0 || hasBase || named; }
};

class TypeReader {
 public:
  TypeReader(const Token* tokens, std::size_t count) : tokens(tokens), count(count) {}

  TypeReading read() {
    TypeReading reading;
    if (typeId(reading.shape)) {
      reading.end = pos;
      reading.text = std::move(out);
    } else {
      reading.error = std::move(error.message);
      reading.errorFirst = error.first;
      reading.errorLast = error.last;
    }
    return reading;
  }

 private:
  // What was written last, which decides the space before the next token.
  enum class Last { Nothing, Word, NoSpaceAfter, Comma, Unary, Binary, Other };

  struct Error {
    std::string message;
    std::size_t first = 0, last = 0;
  };

  struct State {
    std::size_t pos, length;
    Last last;
  };

  // Tokens ---------------------------------------------------------------

  bool at(TokenKind kind) const { return pos < count && tokens[pos].kind == kind; }
  bool atWord(std::string_view word) const {
    return at(TokenKind::Identifier) && tokens[pos].text == word;
  }
  bool atName() const {
    return at(TokenKind::Identifier) && !isCppKeyword(tokens[pos].text);
  }
  std::string_view text() const { return tokens[pos].text; }

  // Canonical spacing: a blank between two words, after a ',' and around a
  // binary operator; none around the other punctuation.
  void word() {
    if (last != Last::Nothing && last != Last::NoSpaceAfter && last != Last::Unary) out += ' ';
    out += tokens[pos++].text;
    last = Last::Word;
  }
  void punctuation() {
    const TokenKind kind = tokens[pos].kind;
    out += tokens[pos++].text;
    switch (kind) {
      case TokenKind::DoubleColon:
      case TokenKind::Less:
      case TokenKind::LeftParen:
      case TokenKind::LeftBracket:
        last = Last::NoSpaceAfter;
        break;
      case TokenKind::Comma:
        last = Last::Comma;
        break;
      default:
        last = Last::Other;
    }
  }
  void unary() {
    if (last == Last::Comma || last == Last::Binary || last == Last::Unary) out += ' ';
    out += tokens[pos++].text;
    last = Last::Unary;
  }
  void binary() {
    out += ' ';
    out += tokens[pos++].text;
    last = Last::Binary;
  }

  State save() const { return {pos, out.size(), last}; }
  void restore(const State& state) {
    pos = state.pos;
    out.resize(state.length);
    last = state.last;
  }

  // Errors ---------------------------------------------------------------

  bool fail(std::size_t first, std::size_t lastToken, std::string message) {
    error = {std::move(message), first, lastToken};
    return false;
  }
  bool failHere(std::string message) { return fail(pos, pos, std::move(message)); }
  // "expected WHAT, found X", or at the end "expected WHAT after 'LAST'".
  bool failExpected(const std::string& what) {
    if (pos < count) return failHere("expected " + what + ", found " + describe(tokens[pos]));
    if (count == 0) return fail(0, 0, "expected " + what);
    return fail(count - 1, count - 1,
                "expected " + what + " after " + quote(tokens[count - 1].text));
  }

  // Types ------------------------------------------------------------------

  // Types nest (templates, function types, sizeof) no deeper than this: the
  // reader recurses, and a file of a million '<' must not exhaust its stack.
  static constexpr int DEEPEST = 256;

  struct Nesting {
    explicit Nesting(int& depth) : depth(depth) { ++depth; }
    ~Nesting() { --depth; }
    int& depth;
  };

  // At an opening '<' or '(': one level deeper.
  bool tooDeep() {
    if (depth < DEEPEST) return false;
    return !failHere("type nested more than " + std::to_string(DEEPEST) + " levels deep");
  }

  bool typeId(TypeShape& shape) {
    Specifiers specifiers;
    if (!declarationSpecifiers(specifiers)) return false;
    const bool isVoid = specifiers.hasBase && specifiers.base == "void";
    bool pointer = false, reference = false, constant = specifiers.hasConst;
    while (at(TokenKind::Star) || at(TokenKind::Ampersand)) {
      if (at(TokenKind::Star)) {
        if (reference) return failHere("cannot declare a pointer to a reference");
        punctuation();
        pointer = true;
        bool hasConst = false, hasVolatile = false;
        while (atWord("const") || atWord("volatile")) {
          bool& seen = text() == "const" ? hasConst : hasVolatile;
          if (seen) return failHere("duplicate " + quote(text()));
          seen = true;
          word();
        }
        constant = hasConst;
      } else {
        if (reference) return failHere("cannot declare a reference to a reference");
        if (isVoid && !pointer) return failHere("cannot declare a reference to 'void'");
        punctuation();
        if (at(TokenKind::Ampersand)) punctuation();  // "&&"
        reference = true;
        if (atWord("const") || atWord("volatile")) {
          return failHere(quote(text()) + " cannot qualify a reference");
        }
      }
    }
    bool array = false;
    if (at(TokenKind::LeftBracket)) {
      if (reference) return failHere("cannot declare an array of references");
      if (isVoid && !pointer) return failHere("cannot declare an array of 'void'");
      array = true;
      for (bool firstBound = true; at(TokenKind::LeftBracket); firstBound = false) {
        punctuation();
        if (at(TokenKind::RightBracket)) {
          if (!firstBound) return failHere("only the first bound of an array may be left out");
        } else if (!constantExpression()) {
          return false;
        }
        if (!at(TokenKind::RightBracket)) return failExpected("']'");
        punctuation();
      }
    } else if (at(TokenKind::LeftParen)) {
      if (!functionParameters()) return false;
      shape.isVoid = false;
      return true;
    }
    shape.reference = reference;
    shape.array = array;
    shape.constant = constant && !reference && !array;
    shape.referenceToConst = constant && reference;
    shape.isVoid = isVoid && !pointer && !reference && !array;
    if (!pointer && !reference && !array) {
      shape.unassignable = std::move(specifiers.unassignable);
      shape.unassignableIsConst = specifiers.unassignableIsConst;
    }
    return true;
  }

  // "(int, const char*)" of a function type.
  bool functionParameters() {
    const Nesting nesting(depth);
    if (tooDeep()) return false;
    punctuation();
    if (at(TokenKind::RightParen)) {
      punctuation();
      return true;
    }
    for (std::size_t parameters = 0;; ++parameters) {
      const std::size_t first = pos;
      TypeShape parameter;
      if (!typeId(parameter)) return false;
      if (parameter.isVoid && (parameters > 0 || !at(TokenKind::RightParen))) {
        return fail(first, pos - 1, "'void' must be the only parameter");
      }
      if (at(TokenKind::RightParen)) break;
      if (!at(TokenKind::Comma)) return failExpected("',' or ')'");
      punctuation();
    }
    punctuation();
    return true;
  }

  bool declarationSpecifiers(Specifiers& specifiers) {
    while (pos < count) {
      if (at(TokenKind::DoubleColon)) {
        if (specifiers.hasType()) break;
        if (!namedType(specifiers)) return false;
        continue;
      }
      if (!at(TokenKind::Identifier)) break;
      const std::string_view word = text();
      if (isCv(word)) {
        bool& seen = word == "const" ? specifiers.hasConst : specifiers.hasVolatile;
        if (seen) return failHere("duplicate " + quote(word));
        seen = true;
        this->word();
        continue;
      }
      if (isBuiltinTypeWord(word)) {
        if (!addBuiltin(specifiers)) return false;
        this->word();
        continue;
      }
      if (specifiers.hasType()) break;
      if (isElaborating(word) || word == "typename") {
        const std::size_t keyword = pos;
        this->word();
        if (!atName() && !at(TokenKind::DoubleColon)) return failExpected("a name");
        const std::size_t first = pos;
        if (!namedType(specifiers)) return false;
        if (word == "typename" && pos - first < 3) {
          return fail(keyword, pos - 1, "expected a qualified name after 'typename'");
        }
        continue;
      }
      if (word == "auto") return failHere("'auto' deduces no type here; write the type out");
      if (isDeclarationSpecifier(word)) return failHere(quote(word) + " cannot stand in a type");
      if (isCppKeyword(word)) return failExpected("a type");
      if (!namedType(specifiers)) return false;
    }
    if (!specifiers.hasType()) return failExpected("a type");
    return true;
  }

  bool addBuiltin(Specifiers& s) {
    const std::string_view word = text();
    const auto combine = [&](std::size_t previous) {
      return failHere("cannot combine " + quote(word) + " with previous " +
                      quote(tokens[previous].text));
    };
    if (s.named) {
      return failHere("cannot combine " + quote(word) + " with previous " + quote(s.namedText));
    }
    if (word == "signed" || word == "unsigned") {
      if (s.hasSign) {
        return tokens[s.signWord].text == word ? failHere("duplicate " + quote(word))
                                               : combine(s.signWord);
      }
      if (s.hasBase && s.base != "int" && s.base != "char") return combine(s.baseWord);
      s.hasSign = true;
      s.signWord = pos;
    } else if (word == "short") {
      if (s.hasShort) return failHere("duplicate 'short'");
      if (s.longs > 0) return combine(s.longWord);
      if (s.hasBase && s.base != "int") return combine(s.baseWord);
      s.hasShort = true;
      s.shortWord = pos;
    } else if (word == "long") {
      if (s.longs == 2) return failHere("'long long long' is too long");
      if (s.hasShort) return combine(s.shortWord);
      if (s.hasBase && !(s.base == "int" || (s.base == "double" && s.longs == 0 && !s.hasSign)))
        return combine(s.baseWord);
      ++s.longs;
      s.longWord = pos;
    } else {
      if (s.hasBase) {
        return s.base == word ? failHere("duplicate " + quote(word)) : combine(s.baseWord);
      }
      if (word != "int") {
        const bool takesSign = word == "char";
        const bool takesLong = word == "double" && s.longs == 1 && !s.hasSign;
        if (s.hasSign && !takesSign) return combine(s.signWord);
        if (s.hasShort) return combine(s.shortWord);
        if (s.longs > 0 && !takesLong) return combine(s.longWord);
      }
      s.hasBase = true;
      s.base = word;
      s.baseWord = pos;
    }
    return true;
  }

  // A type-name: "std::map<int, long>", "::a::b".
  bool namedType(Specifiers& specifiers) {
    const std::size_t start = out.size();
    if (!qualifiedName(&specifiers.unassignable, &specifiers.unassignableIsConst)) return false;
    specifiers.named = true;
    specifiers.namedText = out.substr(start + (out[start] == ' ' ? 1 : 0));
    return true;
  }

  // [::] NAME [<ARGUMENTS>] { :: NAME [<ARGUMENTS>] }. For a name of the
  // standard library, tells what keeps its values from being assigned.
  bool qualifiedName(std::string* unassignable, bool* unassignableIsConst) {
    if (at(TokenKind::DoubleColon)) punctuation();
    std::size_t components = 0;
    bool inStd = false;  // so far a name of namespace std
    std::string standardName;
    std::string argumentsUnassignable;
    bool argumentsUnassignableIsConst = false;
    bool hasArguments = false;
    while (true) {
      if (!atName()) return failExpected("a name");
      const std::string_view name = text();
      word();
      if (components == 0) {
        inStd = name == "std";
      } else if (inStd) {
        standardName += (standardName.empty() ? "" : "::") + std::string(name);
      }
      ++components;
      hasArguments = false;
      argumentsUnassignable.clear();
      if (at(TokenKind::Less)) {
        hasArguments = true;
        if (!templateArguments(inStd ? standardName : std::string(), argumentsUnassignable,
                               argumentsUnassignableIsConst))
          return false;
      }
      if (!at(TokenKind::DoubleColon)) break;
      if (hasArguments) inStd = false;  // a member of a specialisation
      punctuation();
    }
    if (unassignable && inStd && !standardName.empty()) {
      if (isUncopyableStandardType(standardName)) {
        *unassignable = "std::" + standardName;
        *unassignableIsConst = false;
      } else if (hasArguments && copiesLikeItsArguments(standardName)) {
        *unassignable = std::move(argumentsUnassignable);
        *unassignableIsConst = argumentsUnassignableIsConst;
      }
    }
    return true;
  }

  bool templateArguments(const std::string& standardName, std::string& unassignable,
                         bool& unassignableIsConst) {
    const Nesting nesting(depth);
    if (tooDeep()) return false;
    const std::size_t open = pos;
    punctuation();
    if (at(TokenKind::Greater)) {
      if (!standardName.empty() && !takesNoTemplateArguments(standardName)) {
        return fail(open, pos,
                    "template 'std::" + standardName + "' has no default for its first argument");
      }
      punctuation();
      return true;
    }
    while (true) {
      if (at(TokenKind::Comma) || at(TokenKind::Greater) || pos == count) {
        return failExpected("a template argument");
      }
      const std::size_t first = out.size();
      TypeShape shape;
      bool isType = false;
      if (!templateArgument(shape, isType)) return false;
      if (isType && unassignable.empty()) {
        if (!shape.unassignable.empty()) {
          unassignable = shape.unassignable;
          unassignableIsConst = shape.unassignableIsConst;
        } else if (shape.constant || shape.referenceToConst) {
          // A const element is not assigned, nor is one through a reference to const.
          unassignable = out.substr(first + (out[first] == ' ' ? 1 : 0));
          unassignableIsConst = true;
        }
      }
      if (at(TokenKind::Greater)) break;
      punctuation();  // a ','
    }
    punctuation();
    return true;
  }

  // A type or a constant expression, whichever reads up to the ',' or '>'
  // after it; else the error of the one that read further. An argument that
  // starts at a token was read the same way wherever it was reached from
  // (the token before it is always its '<' or ','), so it is read once:
  // trying both alternatives at every level of nesting would take time
  // exponential in the depth.
  // Only an argument inside another argument can be reached again.
  bool templateArgument(TypeShape& shape, bool& isType) {
    if (depth < 2) return readTemplateArgument(shape, isType);
    const auto known = arguments.find(pos);
    if (known != arguments.end()) {
      if (!known->second.ok) return error = known->second.error, false;
      out += known->second.text;
      pos = known->second.end;
      last = known->second.last;
      shape = known->second.shape;
      isType = known->second.isType;
      return true;
    }
    const std::size_t first = pos;
    const std::size_t textStart = out.size();
    const bool ok = readTemplateArgument(shape, isType);
    ArgumentReading& reading = arguments[first];
    reading.ok = ok;
    if (ok) {
      reading.text = out.substr(textStart);
      reading.end = pos;
      reading.last = last;
      reading.shape = shape;
      reading.isType = isType;
    } else {
      reading.error = error;
    }
    return ok;
  }

  bool readTemplateArgument(TypeShape& shape, bool& isType) {
    const State start = save();
    const auto ends = [&] { return at(TokenKind::Comma) || at(TokenKind::Greater); };
    if (typeId(shape)) {
      if (ends()) return isType = true;
      failExpected("',' or '>'");
    }
    const Error asType = error;
    restore(start);
    if (constantExpression()) {
      if (ends()) return true;
      failExpected("',' or '>'");
    }
    const Error asExpression = error;
    const bool startsWithName =
        tokens[start.pos].kind == TokenKind::Identifier || tokens[start.pos].kind == TokenKind::DoubleColon;
    const bool typeReadFurther = asType.first > asExpression.first ||
                                 (asType.first == asExpression.first && startsWithName);
    error = typeReadFurther ? asType : asExpression;
    return false;
  }

  // Constant expressions ---------------------------------------------------

  bool constantExpression() {
    if (!operand()) return false;
    while (at(TokenKind::Plus) || at(TokenKind::Minus) || at(TokenKind::Star) ||
           at(TokenKind::Slash) || at(TokenKind::Percent)) {
      binary();
      if (!operand()) return false;
    }
    return true;
  }

  bool operand() {
    while (at(TokenKind::Plus) || at(TokenKind::Minus)) unary();
    if (at(TokenKind::Number)) {
      bool floating = false;
      std::string problem = problemOfNumber(text(), floating);
      if (!problem.empty()) return failHere(std::move(problem));
      if (floating) {
        return failHere("expected an integer constant, found floating-point number " +
                        shortened(text()));
      }
      word();
      return true;
    }
    if (at(TokenKind::Character)) {
      std::string problem = problemOfCharacter(text());
      if (!problem.empty()) return failHere(std::move(problem));
      word();
      return true;
    }
    if (atWord("true") || atWord("false") || atWord("nullptr")) {
      word();
      return true;
    }
    if (atWord("sizeof") || atWord("alignof")) {
      word();
      if (!at(TokenKind::LeftParen)) return failExpected("'('");
      const Nesting nesting(depth);
      if (tooDeep()) return false;
      punctuation();
      TypeShape shape;
      if (!typeId(shape)) return false;
      if (!at(TokenKind::RightParen)) return failExpected("')'");
      punctuation();
      return true;
    }
    if (atName() || at(TokenKind::DoubleColon)) return qualifiedName(nullptr, nullptr);
    return failExpected("a constant");
  }

  struct ArgumentReading {
    bool ok = false;
    std::size_t end = 0;
    std::string text;
    Last last = Last::Nothing;
    TypeShape shape;
    bool isType = false;
    Error error;
  };

  const Token* tokens;
  std::size_t count;
  std::size_t pos = 0;
  std::string out;
  Last last = Last::Nothing;
  Error error;
  int depth = 0;
  std::unordered_map<std::size_t, ArgumentReading> arguments;  // by the token it starts at
};

}  // namespace

TypeReading readType(const Token* tokens, std::size_t count) {
  return TypeReader(tokens, count).read();
}

TypeShape shapeOfType(std::string_view canonicalText) {
  SourceFiles files;
  Diagnostics scratch(files);
  Lexer lexer(canonicalText, 0, scratch);
  std::vector<Token> tokens;
  for (Token token{}; lexer.next(token), token.kind != TokenKind::EndOfFile;) {
    tokens.push_back(token);
  }
  return readType(tokens.data(), tokens.size()).shape;
}

// Asked of every word of a type: by its length, then the few words of that
// length, with no call for each.
bool isBuiltinTypeWord(std::string_view word) {
  switch (word.size()) {
    case 3:
      return word == "int";
    case 4:
      return word == "void" || word == "char" || word == "bool" || word == "long";
    case 5:
      return word == "float" || word == "short";
    case 6:
      return word == "double" || word == "signed";
    case 7:
      return word == "wchar_t";
    case 8:
      return word == "unsigned" || word == "char16_t" || word == "char32_t";
    default:
      return false;
  }
}

bool isTypeKeyword(std::string_view word) { return isBuiltinTypeWord(word) || isCv(word); }
