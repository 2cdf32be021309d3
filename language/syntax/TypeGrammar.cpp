/*
 * Reads a C++ type from a row of tokens by recursive descent, writes it out again in canonical
 * spacing and, when asked, works out what it means. readType makes a TypeReader, whose typeId goes
 * down through specifiers, names, template arguments and constant expressions, which come back to
 * typeId as types nest. These steps share one position, one output text and one list of problems,
 * so a reading that is tried again must rewind them together. A syntax error ends the reading,
 * while a problem of meaning is only recorded. shapeOf and TypeFacts then reduce a finished
 * meaning to flags, and shapeOfType goes the whole way from text to flags.
 */
#include "language/syntax/TypeGrammar.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "language/cpp/CppConstants.h"
#include "language/cpp/Names.h"
#include "language/cpp/StandardLibraryNames.h"
#include "language/cpp/StandardLibraryTemplates.h"
#include "language/cpp/StandardLibraryTypes.h"
#include "language/cpp/StandardNamespace.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/diagnostics/QuotedText.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Lexer.h"

namespace {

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

// The simple type specifiers and cv-qualifiers of a type, as far as read.
struct Specifiers {
  // Where each was written, for a report of what cannot combine with it.
  std::size_t signWord = 0, shortWord = 0, longWord = 0, baseWord = 0;
  // Each flag is set once; a second word of the same sort is refused, even when other words stand
  // between the two.
  bool hasSign = false, hasShort = false, hasBase = false, hasConst = false, hasVolatile = false;
  // 0 to 2: a third "long" is refused before it is counted.
  int longs = 0;
  bool named = false;  // a type-name or an elaborated type specifier
  std::string namedText;
  // Stays empty for "unsigned" or "long long", which are whole types without a base word; ask
  // hasBase before reading it.
  std::string_view base;     // "int", "double"... as written
  TypeMeaningRef namedType;  // what the name names, with the meaning read
  std::string builtinWords;  // "long unsigned int", as written

  // "const" and "volatile" do not count: a qualifier alone is not yet a type.
  bool hasType() const { return hasSign || hasShort || longs > 0 || hasBase || named; }
};

// What a name names, as far as read: a type, a namespace of std on the way
// to one, or a value (in a constant expression).
struct NameMeaning {
  // Null until some part of the name turns out to be a type; the parts after that one are looked
  // up as its members.
  TypeMeaningRef type;
  bool isStandard = false;                         // of namespace std
  StandardNameKind kind = StandardNameKind::None;  // of the last part, within std
  bool isMember = false;  // a member of a class: "std::vector<int>::iterator"
};

// One object reads one type, once. Methods that return bool give false after setting `error`, and
// leave the position and text as they then are; only save and restore rewind them. Without
// `meaning`, each TypeMeaningRef that typeId would fill stays null, so the code that follows such
// a reference stands behind a test of `meaning`.
class TypeReader {
 public:
  // Keeps the pointer and no copy, so the tokens must outlive the reader.
  TypeReader(const Token* tokens, std::size_t count, bool meaning)
      : tokens(tokens), count(count), meaning(meaning) {}

  // Success means that a type was read from the first token on, not that all tokens were used:
  // `end` is the index of the first token left over. On failure only the error and its tokens are
  // filled in, and problems found before it are dropped.
  TypeReading read() {
    TypeReading reading;
    TypeMeaningRef type;
    if (typeId(type)) {
      reading.end = pos;
      reading.text = std::move(out);
      if (meaning) {
        reading.type = std::move(type);
        reading.problem = firstProblem();
      }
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

  // `first` and `last` are token indices, both included.
  struct Error {
    std::string message;
    std::size_t first = 0, last = 0;
  };

  // The lengths are enough to rewind the text and the problems, since both only grow between save
  // and restore. Depth is not here because Nesting counts itself back, and the remembered
  // arguments are meant to survive a rewind.
  struct State {
    std::size_t pos, length;
    Last last;
    std::size_t problems;
  };

  // Tokens ---------------------------------------------------------------

  bool at(TokenKind kind) const { return pos < count && tokens[pos].kind == kind; }
  bool atWord(std::string_view word) const {
    return at(TokenKind::Identifier) && tokens[pos].text == word;
  }
  // Keywords arrive as identifiers too, so a name is an identifier that is not one of them.
  bool atName() const { return at(TokenKind::Identifier) && !isCppKeyword(tokens[pos].text); }
  std::string_view text() const { return tokens[pos].text; }

  // Canonical spacing: a blank between two words, after a ',' and around a
  // binary operator; none around the other punctuation.
  void word() {
    // After "::", "<", "(" or "[" and after a sign no blank is due, as in "std::string" and "-1".
    // After a "*" or ">" one is, which gives "int* const".
    if (last != Last::Nothing && last != Last::NoSpaceAfter && last != Last::Unary) out += ' ';
    out += tokens[pos++].text;
    last = Last::Word;
  }
  void punctuation() {
    // Taken before the next line moves `pos` on, since the switch needs the kind of the token just
    // written.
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
    // Two signs in a row are kept apart, so that "- -1" does not become "--1", which is another
    // token in C++.
    if (last == Last::Comma || last == Last::Binary || last == Last::Unary) out += ' ';
    out += tokens[pos++].text;
    last = Last::Unary;
  }
  void binary() {
    // The blank before the operator is written here; the one after it comes from the next word or
    // sign, which finds Last::Binary.
    out += ' ';
    out += tokens[pos++].text;
    last = Last::Binary;
  }

  State save() const { return {pos, out.size(), last, problems.size()}; }
  // Goes back to an earlier point of the same reading, and drops the problems found since: they
  // belong to an interpretation that is given up.
  void restore(const State& state) {
    pos = state.pos;
    out.resize(state.length);
    last = state.last;
    problems.resize(state.problems);
  }

  // The canonical text from `start` on, without the blank before it.
  std::string textFrom(std::size_t start) const {
    // `start` is noted before a token is written, and so before its blank. With "std::map<int," in
    // `out`, start is 13; after the next word the text from there is " long", and "long" is
    // returned.
    return out.substr(start + (start < out.size() && out[start] == ' ' ? 1 : 0));
  }

  // Errors ---------------------------------------------------------------

  bool fail(std::size_t first, std::size_t lastToken, std::string message) {
    // The result is false in each case, so that a caller can report and return in one statement. A
    // later failure replaces an earlier one.
    error = {std::move(message), first, lastToken};
    return false;
  }
  bool failHere(std::string message) { return fail(pos, pos, std::move(message)); }
  // "expected WHAT, found X", or at the end "expected WHAT after 'LAST'".
  bool failExpected(const std::string& what) {
    // Past the end there is no token to point at, so the report goes to the last one. With no
    // tokens at all, count - 1 would wrap around, hence the separate case between the two.
    if (pos < count) return failHere("expected " + what + ", found " + describe(tokens[pos]));
    if (count == 0) return fail(0, 0, "expected " + what);
    return fail(count - 1, count - 1,
                "expected " + what + " after " + quote(tokens[count - 1].text));
  }

  // What the meaning finds against a type that reads well: reading goes on.
  void problem(std::size_t first, std::size_t lastToken, std::string message,
               bool warning = false) {
    // Dropped when the meaning is not read, so callers need no test of their own before reporting.
    if (meaning) problems.push_back({std::move(message), first, lastToken, warning});
  }
  // An error goes before a warning even when the warning was found first; among equals the first
  // found wins.
  std::optional<TypeProblem> firstProblem() const {
    for (const TypeProblem& found : problems) {
      if (!found.warning) return found;
    }
    if (!problems.empty()) return problems.front();
    return std::nullopt;
  }

  // Types ------------------------------------------------------------------

  // Types nest (templates, function types, sizeof) no deeper than this: the
  // reader recurses, and a file of a million '<' must not exhaust its stack.
  static constexpr int DEEPEST = 256;

  // Counts one level for as long as it lives, so that each return, early or not, gives the level
  // back.
  struct Nesting {
    explicit Nesting(int& depth) : depth(depth) { ++depth; }
    ~Nesting() { --depth; }
    int& depth;
  };

  // A type has no more declarators (pointers, references, bounds) than it
  // nests levels, as C++ compilers take at least so many (and each is a
  // type of its own, built on the one before).
  bool tooManyDeclarators() {
    return failHere("a type of more than " + std::to_string(DEEPEST) + " declarators");
  }

  // At an opening '<' or '(': one level deeper.
  bool tooDeep() {
    // The caller makes its Nesting first, so `depth` already counts this bracket: 255 open
    // brackets pass and the next is refused. True stands for failure here, the reverse of the
    // reading methods, hence the negated failHere.
    if (depth < DEEPEST) return false;
    return !failHere("type nested more than " + std::to_string(DEEPEST) + " levels deep");
  }

  // Reads the specifiers, then "*" and "&", then either array bounds or a parameter list, and
  // stops at the first token that fits none of these, which is left to the caller. The meaning
  // grows from the inside out, each declarator wrapping the type so far: "const int*&" becomes a
  // const integer, then a pointer to it, then a reference to that pointer.
  bool typeId(TypeMeaningRef& type) {
    const std::size_t start = out.size();
    const std::size_t firstToken = pos;
    Specifiers specifiers;
    if (!declarationSpecifiers(specifiers)) return false;
    // Only the word itself. A name that stands for void is seen in the meaning alone, and is
    // recorded as a problem instead of ending the reading.
    const bool isVoid = specifiers.hasBase && specifiers.base == "void";
    if (meaning) type = specifiedType(specifiers, textFrom(start));
    bool pointer = false, reference = false;
    std::size_t declarators = 0;
    while (at(TokenKind::Star) || at(TokenKind::Ampersand)) {
      // The same counter goes on through the array bounds, so pointers, references and bounds
      // share one limit.
      if (++declarators > DEEPEST) return tooManyDeclarators();
      if (at(TokenKind::Star)) {
        // Catches a reference written in this very type. One hidden behind a name is caught by the
        // test of the meaning below.
        if (reference) return failHere("cannot declare a pointer to a reference");
        punctuation();
        pointer = true;
        // Fresh for each "*", so that "int* const* const" is no duplicate.
        bool hasConst = false, hasVolatile = false;
        while (atWord("const") || atWord("volatile")) {
          bool& seen = text() == "const" ? hasConst : hasVolatile;
          if (seen) return failHere("duplicate " + quote(text()));
          seen = true;
          word();
        }
        if (meaning) {
          if (type->isReference())
            problem(firstToken, pos - 1, "cannot declare a pointer to a reference");
          type = compoundType(TypeMeaning::Kind::Pointer, type, textFrom(start));
          if (hasConst || hasVolatile)
            type = qualified(type, hasConst, hasVolatile, textFrom(start));
        }
      } else {
        // "&&" is taken whole in one round of the loop, so this meets a third "&".
        if (reference) return failHere("cannot declare a reference to a reference");
        if (isVoid && !pointer) return failHere("cannot declare a reference to 'void'");
        punctuation();
        bool rvalue = false;
        // There is no token kind for "&&"; it comes as two ampersands.
        if (at(TokenKind::Ampersand)) {
          punctuation();  // "&&"
          rvalue = true;
        }
        reference = true;
        // Tested before the loop goes on, since a qualifier after "&" would otherwise be left over
        // and give the caller a less exact error.
        if (atWord("const") || atWord("volatile")) {
          return failHere(quote(text()) + " cannot qualify a reference");
        }
        if (meaning) {
          if (type->kind == TypeMeaning::Kind::Void) {
            problem(firstToken, pos - 1, "cannot declare a reference to " + quote(type->text));
          }
          // A reference to a reference collapses, as through an alias.
          if (type->isReference()) {
            // The result is an rvalue reference only if both are: a name that stands for int&,
            // followed by "&&", gives int&. Building on type->of keeps a reference from ever
            // wrapping another reference here.
            type = compoundType(rvalue && type->kind == TypeMeaning::Kind::RvalueReference
                                    ? TypeMeaning::Kind::RvalueReference
                                    : TypeMeaning::Kind::LvalueReference,
                                type->of, textFrom(start));
          } else {
            type = compoundType(
                rvalue ? TypeMeaning::Kind::RvalueReference : TypeMeaning::Kind::LvalueReference,
                type, textFrom(start));
          }
        }
      }
    }
    if (at(TokenKind::LeftBracket)) {
      if (reference) return failHere("cannot declare an array of references");
      if (isVoid && !pointer) return failHere("cannot declare an array of 'void'");
      // Collected in the order written, because the nesting needs the last bound first and that
      // one is known only at the end.
      std::vector<std::pair<std::optional<std::uint64_t>, bool>> bounds;  // value, left out
      for (bool firstBound = true; at(TokenKind::LeftBracket); firstBound = false) {
        if (++declarators > DEEPEST) return tooManyDeclarators();
        punctuation();
        const std::size_t boundStart = out.size();
        const std::size_t boundToken = pos;
        // "int[][3]" is a type, "int[3][]" is not: each element must have a size of its own.
        if (at(TokenKind::RightBracket)) {
          if (!firstBound) return failHere("only the first bound of an array may be left out");
          bounds.push_back({std::nullopt, true});
        } else {
          Constant bound;
          if (!constantExpression(bound)) return false;
          if (meaning) {
            // The flag tells a bound that was left out from one whose value could not be worked
            // out; both may come without a number.
            bounds.push_back({knownUnsigned(bound), false});
            checkArrayBound(bound, textFrom(boundStart), boundToken, pos - 1);
          }
        }
        if (!at(TokenKind::RightBracket)) return failExpected("']'");
        punctuation();
      }
      if (meaning) type = arrayOf(type, bounds, firstToken);
    } else if (at(TokenKind::LeftParen)) {
      std::vector<TypeMeaningRef> parameters;
      if (!functionParameters(parameters)) return false;
      if (meaning) {
        auto function = std::make_shared<TypeMeaning>();
        function->kind = TypeMeaning::Kind::Function;
        // For a function, `of` is what it returns.
        function->of = type;
        function->parameters = std::move(parameters);
        function->text = textFrom(start);
        // Written bounds and a parameter list exclude each other above, so an array or function
        // can only get here through a name.
        if (type->kind == TypeMeaning::Kind::Array || type->kind == TypeMeaning::Kind::Function) {
          problem(firstToken, pos - 1, "a function cannot return " + quote(type->text));
        }
        type = std::move(function);
      }
    }
    return true;
  }

  // The type that the declaration specifiers name, with their cv-qualifiers.
  TypeMeaningRef specifiedType(const Specifiers& specifiers, const std::string& text) {
    // Void and the floating types are picked by their base word, and the rest of the builtin types
    // by all their words together. "long double" has the base "double" and so counts as floating,
    // while its text keeps the "long".
    TypeMeaningRef type;
    if (specifiers.named) {
      type = specifiers.namedType ? specifiers.namedType
                                  : typeOfKind(TypeMeaning::Kind::Unknown, text);
    } else if (specifiers.hasBase && specifiers.base == "void") {
      type = typeOfKind(TypeMeaning::Kind::Void, text);
    } else if (specifiers.hasBase && (specifiers.base == "float" || specifiers.base == "double")) {
      type = typeOfKind(TypeMeaning::Kind::Floating, specifiers.builtinWords);
    } else if (const std::optional<IntegerType> integer =
                   integerTypeNamed(specifiers.builtinWords)) {
      type = integerType(*integer, specifiers.builtinWords);
    } else {
      type = typeOfKind(TypeMeaning::Kind::Unknown, text);
    }
    if (specifiers.hasConst || specifiers.hasVolatile) {
      type = qualified(type, specifiers.hasConst, specifiers.hasVolatile, text);
    } else if (type->text != text) {
      // The text can differ when a keyword such as "class" or "typename" stands before the name.
      // The new spelling goes on a copy, so that others who hold the same meaning keep theirs.
      auto renamed = std::make_shared<TypeMeaning>(*type);
      renamed->text = text;
      type = renamed;
    }
    return type;
  }

  // An array bound converts to std::size_t, and is more than zero.
  void checkArrayBound(const Constant& bound, const std::string& written, std::size_t first,
                       std::size_t lastToken) {
    // At most one of the three problems is recorded, the plainest first. For "int[2 - 3]" the
    // value is -1, and the report can show both the expression as written and its result.
    if (bound.kind == Constant::Kind::Integer && textOf(bound)[0] == '-') {
      problem(first, lastToken,
              "array bound " + quote(written) + " is negative (" + textOf(bound) + ")");
    } else if (isKnownZero(bound)) {
      problem(first, lastToken,
              "array bound " + quote(written) + " is zero; C++ has no arrays of no elements");
    } else if (std::string narrowing =
                   problemAsArgumentOf(bound, IntegerType::UnsignedLong, written, "std::size_t");
               !narrowing.empty()) {
      problem(first, lastToken, std::move(narrowing));
    }
  }

  // "T[2][3]": an array of 2 arrays of 3 T.
  TypeMeaningRef arrayOf(TypeMeaningRef element,
                         const std::vector<std::pair<std::optional<std::uint64_t>, bool>>& bounds,
                         std::size_t firstToken) {
    // Void written as such, and references in the type itself, were refused as syntax errors
    // before; what is left for this test came through a name.
    if (element->kind == TypeMeaning::Kind::Void || element->kind == TypeMeaning::Kind::Function ||
        element->isReference()) {
      problem(firstToken, pos - 1, "cannot declare an array of " + quote(element->text));
    }
    std::string suffix;
    // Wrapping starts with the last bound, as it is the innermost: for "int[2][3]" the first round
    // makes the array of 3 and the second the array of 2 around it.
    for (std::size_t i = bounds.size(); i-- > 0;) {
      auto array = std::make_shared<TypeMeaning>();
      array->kind = TypeMeaning::Kind::Array;
      array->of = element;
      array->bound = bounds[i].first;
      array->boundLeftOut = bounds[i].second;
      suffix =
          "[" + (bounds[i].first ? std::to_string(*bounds[i].first) : std::string()) + "]" + suffix;
      array->text = element->text.substr(0, element->text.size()) + suffix;
      element = array;
    }
    // A missing size can mean that something in the type is unknown, or that the product does not
    // fit. A known bound over an element of known size leaves only the second.
    if (const std::optional<std::uint64_t> bytes = sizeOf(*element);
        !bytes && element->bound && sizeOf(*element->of)) {
      problem(firstToken, pos - 1, quote(out) + " would take 2^64 bytes or more");
    } else if (bytes && *bytes >= (std::uint64_t{1} << 60)) {
      problem(firstToken, pos - 1,
              quote(out) + " would take 2^60 bytes or more, more than any object may");
    }
    return element;
  }

  // Whether tokens [from, to) are "void", maybe const or volatile.
  bool isPlainVoid(std::size_t from, std::size_t to) const {
    // Goes by the words and not by the meaning, so it works without one too. "void*" is refused at
    // its star, and a range without the word, such as a lone "const", gives false.
    bool hasVoid = false;
    for (std::size_t i = from; i < to; ++i) {
      const std::string_view word = tokens[i].text;
      if (word != "void" && !isCv(word)) return false;
      hasVoid |= word == "void";
    }
    return hasVoid;
  }

  // "(int, const char*)" of a function type.
  bool functionParameters(std::vector<TypeMeaningRef>& types) {
    // Stands before the depth test, which relies on this level being counted already.
    const Nesting nesting(depth);
    if (tooDeep()) return false;
    punctuation();
    // "()" leaves the list empty.
    if (at(TokenKind::RightParen)) {
      punctuation();
      return true;
    }
    for (std::size_t parameters = 0;; ++parameters) {
      const std::size_t first = pos;
      TypeMeaningRef parameter;
      if (!typeId(parameter)) return false;
      const bool plainVoid = isPlainVoid(first, pos);
      // "(void, int)" fails at its first parameter, since no ")" follows, and "(int, void)" at its
      // second. "(void)" passes.
      if (plainVoid && (parameters > 0 || !at(TokenKind::RightParen))) {
        return fail(first, pos - 1, "'void' must be the only parameter");
      }
      if (meaning && !plainVoid) {
        // void through an alias, as the only parameter, is none, as "void" is.
        const bool only = parameters == 0 && at(TokenKind::RightParen);
        if (parameter->kind == TypeMeaning::Kind::Void && !only) {
          problem(first, pos - 1, "a parameter cannot be of type " + quote(parameter->text));
        }
        // Leaving void out gives "(void)", spelled directly or through a name, the same empty list
        // as "()".
        if (parameter->kind != TypeMeaning::Kind::Void) types.push_back(parameter);
      }
      if (at(TokenKind::RightParen)) break;
      if (!at(TokenKind::Comma)) return failExpected("',' or ')'");
      // A type must follow, so a comma before the ")" ends in "expected a type".
      punctuation();
    }
    punctuation();
    return true;
  }

  // Collects qualifiers, builtin words and at most one name in whatever order they come, so "int
  // const" reads as well as "const int". It ends without an error at the first token that cannot
  // belong, once there is a type.
  bool declarationSpecifiers(Specifiers& specifiers) {
    while (pos < count) {
      if (at(TokenKind::DoubleColon)) {
        if (specifiers.hasType()) break;
        if (!namedType(specifiers, "")) return false;
        continue;
      }
      if (!at(TokenKind::Identifier)) break;
      const std::string_view word = text();
      if (isCv(word)) {
        // One pair of flags serves the words on both sides of the type, so "const int const" is
        // refused as well.
        bool& seen = word == "const" ? specifiers.hasConst : specifiers.hasVolatile;
        if (seen) return failHere("duplicate " + quote(word));
        seen = true;
        this->word();
        continue;
      }
      // Asked before the test that ends the loop, for two reasons: "unsigned long" must go on
      // after its first word, and a builtin word after a name should be reported as not combining,
      // not left over.
      if (isBuiltinTypeWord(word)) {
        // Looks at the current token without consuming it; the word is written only after it was
        // found to fit.
        if (!addBuiltin(specifiers)) return false;
        // Kept apart from the qualifiers, so that "long const int" is looked up as "long int".
        specifiers.builtinWords += (specifiers.builtinWords.empty() ? "" : " ") + std::string(word);
        this->word();
        continue;
      }
      // A second name is no part of the type: in "Account balance" the reading stops before
      // "balance", which the caller may need. The checks below are therefore asked only while
      // there is no type yet.
      if (specifiers.hasType()) break;
      if (isElaborating(word) || word == "typename") {
        const std::size_t keyword = pos;
        this->word();
        if (!atName() && !at(TokenKind::DoubleColon)) return failExpected("a name");
        const std::size_t first = pos;
        // The keyword goes along as the elaboration, so that the name can be checked against it.
        if (!namedType(specifiers, word)) return false;
        if (word == "typename" && pos - first < 3) {
          return fail(keyword, pos - 1, "expected a qualified name after 'typename'");
        }
        continue;
      }
      // This word and the specifiers after it are keywords too, and need their own message before
      // the general test for keywords.
      if (word == "auto") return failHere("'auto' deduces no type here; write the type out");
      if (isDeclarationSpecifier(word)) return failHere(quote(word) + " cannot stand in a type");
      if (isCppKeyword(word)) return failExpected("a type");
      if (!namedType(specifiers, "")) return false;
    }
    if (!specifiers.hasType()) return failExpected("a type");
    return true;
  }
  // Checks the word against those already taken, in whichever order they came, and notes it only
  // if it fits. `s` is unchanged on failure.
  bool addBuiltin(Specifiers& s) {
    const std::string_view word = text();
    // Names the earlier word that stands in the way, found by the index noted when it was taken.
    const auto combine = [&](std::size_t previous) {
      return failHere("cannot combine " + quote(word) + " with previous " +
                      quote(tokens[previous].text));
    };
    if (s.named) {
      return failHere("cannot combine " + quote(word) + " with previous " + quote(s.namedText));
    }
    if (word == "signed" || word == "unsigned") {
      if (s.hasSign) {
        // "unsigned unsigned" is a duplicate, "signed unsigned" a contradiction.
        return tokens[s.signWord].text == word ? failHere("duplicate " + quote(word))
                                               : combine(s.signWord);
      }
      // A sign goes with int and char only; with "short" and "long" no base has been taken, or it
      // is int.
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
      // "long" goes with int, and with double once and unsigned by no sign: "double long" passes,
      // and a second "long" after it is refused.
      if (s.hasBase && !(s.base == "int" || (s.base == "double" && s.longs == 0 && !s.hasSign)))
        return combine(s.baseWord);
      ++s.longs;
      s.longWord = pos;
    } else {
      if (s.hasBase) {
        return s.base == word ? failHere("duplicate " + quote(word)) : combine(s.baseWord);
      }
      // "int" goes with each sign and length. Of the others, char takes a sign but no length, and
      // double takes exactly one "long": with "long long double", longs is 2 and the last word is
      // refused.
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

  // A type-name: "std::map<int, long>", "::a::b", after `elaboration` ("class",
  // "typename", or none).
  bool namedType(Specifiers& specifiers, std::string_view elaboration) {
    // Noted before the name is read: the canonical text starts here, after the keyword if there
    // was one.
    const std::size_t start = out.size();
    const std::size_t first = pos;
    NameMeaning named;
    if (!qualifiedName(named, true)) return false;
    specifiers.named = true;
    specifiers.namedText = textFrom(start);
    if (meaning) {
      specifiers.namedType = named.type;
      // "typename" says only that a type follows and not which sort, so there is nothing to check.
      if (!elaboration.empty() && elaboration != "typename") {
        checkElaboration(elaboration, named, specifiers.namedText, first);
      }
    }
    return true;
  }

  // "class NAME" names a class, "enum NAME" an enumeration, "union NAME" a
  // union: not a typedef of one, which C++ forbids there.
  void checkElaboration(std::string_view key, const NameMeaning& named, const std::string& name,
                        std::size_t first) {
    std::string what;
    const char* const wanted = key == "enum"    ? "an enumeration"
                               : key == "union" ? "a union"
                                                : "a class";
    // "class" and "struct" are interchangeable here. A member type passes under no keyword, since
    // nothing known about it says what it is.
    if (named.isStandard) {
      const bool isClass = !named.isMember && (named.kind == StandardNameKind::Class ||
                                               named.kind == StandardNameKind::ClassTemplate);
      const bool isEnumeration = !named.isMember && named.kind == StandardNameKind::Enumeration;
      // For "union" the condition is false whatever the name, so each name of the standard library
      // is reported after it.
      if (key == "enum" ? isEnumeration : key != "union" && isClass) return;
      what =
          named.isMember ? std::string("a member type that the standard does not say is ") + wanted
          : named.kind == StandardNameKind::Alias || named.kind == StandardNameKind::AliasTemplate
              ? "an alias (a typedef) of the standard library"
          : isClass       ? "a class of the standard library"
          : isEnumeration ? "an enumeration of the standard library"
                          : "no type of the standard library";
    } else if (first + 1 == pos && isStandardLibraryGlobalType(tokens[first].text)) {
      // A type of the C library at global scope: a struct, or a typedef.
      const bool isClass = isStandardLibraryGlobalClass(tokens[first].text);
      // A struct passes after "class" and "struct"; "enum" or "union" before it is reported.
      if (key != "enum" && key != "union" && isClass) return;
      what = isClass ? "a struct of the C library" : "a typedef of the C library";
    } else {
      return;  // the user's own, taken as it is
    }
    // first - 1 is the keyword: an elaboration is passed on only when declarationSpecifiers has
    // just consumed it, so the index cannot wrap around.
    problem(first - 1, pos - 1,
            quote(std::string(key)) + " cannot name " + quote(name) + ", " + what);
  }

  // What a name that stands as a type cannot be: a macro of the standard
  // library, a name reserved for the implementation, a name of the generated
  // code.
  void checkFirstName(std::string_view name, std::size_t at) {
    // Called for the first part of a name outside std, and only where it stands as a type. One
    // problem at most is recorded, so the order of the tests decides the message.
    if (isStandardLibraryMacro(name)) {
      problem(at, at,
              quote(name) + " is a macro of the C and C++ standard library headers, not a type");
    } else if (name == "_Bool") {
      // Has to come before the test for reserved names: an underscore and a capital make this name
      // reserved as well, and the general message would hide the useful one.
      problem(at, at, "'_Bool' is C's name of the type that C++ calls 'bool'");
    } else if (isReservedName(name)) {
      problem(at, at,
              quote(name) +
                  " is a name reserved for the C++ implementation, not a type "
                  "of portable C++");
    } else if (isUsedByGeneratedCode(name)) {
      problem(at, at,
              quote(name) +
                  " is a name of the generated code and its support header "
                  "(mode_support.h), which a type cannot use");
    }
  }

  // [::] NAME [<ARGUMENTS>] { :: NAME [<ARGUMENTS>] }, as a type (`asType`)
  // or in a constant expression. With the meaning read, what it names.
  bool qualifiedName(NameMeaning& named, bool asType) {
    // Each part is read in full, arguments included, before resolve is asked what it names. For
    // "std::chrono::seconds", nameInStd is empty at "std", then "chrono", then "chrono::seconds".
    const std::size_t start = out.size();
    const std::size_t firstToken = pos;
    if (at(TokenKind::DoubleColon)) punctuation();
    std::size_t components = 0;
    bool inStd = false;  // so far a namespace of std
    std::string nameInStd;
    while (true) {
      if (!atName()) return failExpected("a name");
      // Parts are read in a loop and add nothing to `depth`, so they need a limit of their own.
      if (components == DEEPEST) {
        return failHere("a name of more than " + std::to_string(DEEPEST) + " parts");
      }
      // Name and index are taken before word() moves on.
      const std::string_view name = text();
      const std::size_t nameToken = pos;
      word();
      const bool hasArguments = at(TokenKind::Less);
      if (components == 0) {
        // "std" counts as the namespace only before a "::", and a leading "::" makes no
        // difference.
        inStd = name == "std" && at(TokenKind::DoubleColon);
        if (meaning && asType && !inStd) checkFirstName(name, nameToken);
      } else if (inStd) {
        nameInStd += (nameInStd.empty() ? "" : "::") + std::string(name);
      }
      ++components;
      std::vector<TemplateArgumentMeaning> arguments;
      if (hasArguments) {
        // Empty for names outside std, which tells templateArguments that nothing is known of the
        // template's defaults.
        const std::string templateName = inStd && components > 1 ? nameInStd : std::string();
        if (!templateArguments(templateName, arguments)) return false;
      }
      const bool more = at(TokenKind::DoubleColon);
      if (meaning) {
        // False means that the parts that follow are no longer looked up in std.
        if (!resolve(named, components, inStd, nameInStd, name, hasArguments, std::move(arguments),
                     more, asType, textFrom(start), firstToken)) {
          inStd = false;
        }
        if (named.type) inStd = false;  // on from a type: its members
      }
      if (!more) break;
      punctuation();
    }
    // In a constant expression the type stays null, as the name may well be a value.
    if (meaning && !named.type && asType) {
      // A name of the user's own, or one that the rules refused.
      named.type = typeOfKind(TypeMeaning::Kind::Unknown, textFrom(start));
    }
    return true;
  }

  // One part of a qualified name, in what the parts before it named. False
  // when the name leaves namespace std.
  bool resolve(NameMeaning& named, std::size_t components, bool inStd, const std::string& nameInStd,
               std::string_view name, bool hasArguments,
               std::vector<TemplateArgumentMeaning> arguments, bool more, bool asType,
               const std::string& text, std::size_t firstToken) {
    // The part and its arguments have been consumed, so this is the last token of the name so far.
    const std::size_t lastToken = pos - 1;
    if (named.type) {
      // A member of a type.
      std::optional<StandardProblem> found;
      // Has to be asked before the next statement replaces the owner by its member.
      const bool standardOwner =
          named.type->kind != TypeMeaning::Kind::Unknown || !named.type->standardName.empty();
      named.type = memberType(*named.type, std::string(name), text, found);
      named.isMember = true;
      // Only for owners of the standard library, and only if nothing else was found. It is a
      // warning, since the member template may be right.
      if (hasArguments && standardOwner && !found) {
        found = StandardProblem{
            "mcgen does not know the member templates of the standard "
            "library, and so cannot check " +
                quote(text),
            std::nullopt, true};
      }
      if (found) problem(firstToken, lastToken, found->message, found->warning);
      return false;
    }
    if (!inStd) return false;
    if (components == 1) return true;  // "std" itself
    // Looked up without "std::", with its inner namespaces: "chrono::seconds".
    const StandardName standard = standardName(nameInStd);
    const auto quoted = [&] { return quote("std::" + nameInStd); };
    named.isStandard = true;
    named.kind = standard.kind;
    if (standard.kind == StandardNameKind::None) {
      if (asType) {
        std::string message = quoted() + " is not a type of the C++ standard library";
        if (std::optional<std::string> closest = closestStandardType(nameInStd)) {
          message += "; did you mean " + quote("std::" + *closest) + "?";
        }
        problem(firstToken, lastToken, std::move(message));
      } else {
        problem(firstToken, lastToken, quoted() + " is not a name of the C++ standard library");
      }
      // From here on the name is treated like one of the user's own: checkElaboration passes over
      // it, and qualifiedName gives it an unknown type.
      named.isStandard = false;
      return false;
    }
    if (standard.deprecated) {
      problem(firstToken, lastToken,
              quoted() + " is deprecated in C++17, and the compilers warn of its use");
    }
    if (standard.kind == StandardNameKind::Namespace) {
      // A namespace is fine on the way to something else, as chrono in "std::chrono::seconds".
      // Returning true keeps the next part in std.
      if (!more && asType) {
        problem(firstToken, lastToken, quoted() + " is a namespace, not a type");
      }
      return true;
    }
    if (standard.kind == StandardNameKind::Value) {
      // A value can only end a name in a constant expression; as a type, or with "::" after it, it
      // is a problem.
      if (asType || more) {
        problem(firstToken, lastToken,
                quoted() + " names a value (an object or a function), not a type");
      }
      named.isStandard = false;
      return false;
    }
    const bool isTemplate = standard.kind == StandardNameKind::ClassTemplate ||
                            standard.kind == StandardNameKind::AliasTemplate;
    if (isTemplate && !hasArguments) {
      problem(firstToken, lastToken,
              quoted() + " is a template; a type gives its arguments: 'std::" + nameInStd + "<...>'");
      // Unknown, yet a type: a part that follows, as in "std::vector::iterator", is then read as
      // its member and not as another name in std.
      named.type = opaque(text);
      return false;
    }
    if (!isTemplate && hasArguments) {
      problem(firstToken, lastToken, quoted() + " is not a template");
      named.type = opaque(text);
      return false;
    }
    if (!isTemplate) {
      named.type = standardType(nameInStd, standard.kind, text);
      return false;
    }
    std::optional<StandardProblem> found;
    named.type = standardSpecialization(nameInStd, standard.kind, arguments, text, found);
    if (found) {
      std::size_t first = firstToken, lastOne = lastToken;
      // Points at the argument at fault instead of the whole name. The index is checked because it
      // may belong to a parameter for which no argument was written.
      if (found->argument && *found->argument < arguments.size()) {
        first = arguments[*found->argument].firstToken;
        lastOne = arguments[*found->argument].lastToken;
      }
      problem(first, lastOne, found->message, found->warning);
    }
    return false;
  }

  static TypeMeaningRef opaque(const std::string& text) {
    return typeOfKind(TypeMeaning::Kind::Unknown, text);
  }

  // `read` is filled only when the meaning is read; the syntax is checked either way.
  bool templateArguments(const std::string& standardName,
                         std::vector<TemplateArgumentMeaning>& read) {
    const Nesting nesting(depth);
    if (tooDeep()) return false;
    const std::size_t open = pos;
    punctuation();
    if (at(TokenKind::Greater)) {
      // A syntax error, and so found without the meaning too. For a template outside std the
      // defaults are not known, and "<>" passes.
      if (!standardName.empty() && !takesNoTemplateArguments(standardName)) {
        return fail(open, pos,
                    "template 'std::" + standardName + "' has no default for its first argument");
      }
      punctuation();
      return true;
    }
    while (true) {
      // Names what is missing in "<,", "<int,>" or at the end of the tokens, before an argument is
      // tried. It also ensures that readTemplateArgument starts at an existing token.
      if (at(TokenKind::Comma) || at(TokenKind::Greater) || pos == count) {
        return failExpected("a template argument");
      }
      TemplateArgumentMeaning argument;
      const std::size_t first = out.size();
      argument.firstToken = pos;
      if (!templateArgument(argument)) return false;
      argument.lastToken = pos - 1;
      argument.text = textFrom(first);
      if (meaning) read.push_back(std::move(argument));
      // An argument succeeds only in front of a ',' or '>', so if it is not the '>' it must be the
      // ','.
      if (at(TokenKind::Greater)) break;
      punctuation();  // a ','
    }
    // There is no token kind for ">>", so nested lists are closed one '>' at a time.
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
  bool templateArgument(TemplateArgumentMeaning& argument) {
    if (depth < 2) return readTemplateArgument(argument);
    const auto known = arguments.find(pos);
    if (known != arguments.end()) {
      // The comma expression puts back the error of the first reading and returns false.
      if (!known->second.ok) return error = known->second.error, false;
      out += known->second.text;
      pos = known->second.end;
      last = known->second.last;
      argument = known->second.argument;
      // The rewind that led here again has dropped the problems of the first reading, so they are
      // added once more.
      problems.insert(problems.end(), known->second.problems.begin(), known->second.problems.end());
      return true;
    }
    const std::size_t first = pos;
    const std::size_t textStart = out.size();
    const std::size_t problemsBefore = problems.size();
    const bool ok = readTemplateArgument(argument);
    // The entry is made after the reading, under the index where the argument began; `pos` has
    // moved on by now.
    ArgumentReading& reading = arguments[first];
    reading.ok = ok;
    if (ok) {
      // The raw text, with its leading blank if there is one, unlike textFrom: appending it
      // repeats exactly what was written the first time.
      reading.text = out.substr(textStart);
      reading.end = pos;
      reading.last = last;
      reading.argument = argument;
      // Only what this argument added; earlier problems are still in the list and would be
      // doubled.
      reading.problems.assign(problems.begin() + static_cast<std::ptrdiff_t>(problemsBefore),
                              problems.end());
    } else {
      reading.error = error;
    }
    return ok;
  }

  bool readTemplateArgument(TemplateArgumentMeaning& argument) {
    // Taken before the type is tried, so that the constant expression starts from the same token,
    // text and problems.
    const State start = save();
    const auto ends = [&] { return at(TokenKind::Comma) || at(TokenKind::Greater); };
    TypeMeaningRef type;
    if (typeId(type)) {
      if (ends()) {
        // Without the meaning `type` is null; an unknown type in its place still marks the
        // argument as a type.
        argument.type = meaning ? type : typeOfKind(TypeMeaning::Kind::Unknown, "");
        return true;
      }
      // Called for the error it sets, not for its result. "N + 1" reads as the type N up to the
      // "+"; the error notes how far that went, and the expression then reads it whole.
      failExpected("',' or '>'");
    }
    const Error asType = error;
    restore(start);
    Constant value;
    if (constantExpression(value)) {
      if (ends()) {
        argument.value = value;
        return true;
      }
      failExpected("',' or '>'");
    }
    const Error asExpression = error;
    const bool startsWithName = tokens[start.pos].kind == TokenKind::Identifier ||
                                tokens[start.pos].kind == TokenKind::DoubleColon;
    // For "<int 5>" the type gets as far as the 5 and the expression fails at "int", so the type's
    // error is reported. If both fail at one token, a leading name speaks for the type, and
    // anything else for the constant.
    const bool typeReadFurther =
        asType.first > asExpression.first || (asType.first == asExpression.first && startsWithName);
    error = typeReadFurther ? asType : asExpression;
    return false;
  }

  // Constant expressions ---------------------------------------------------

  bool at(const char* operators) const {
    // `operators` is a set of characters, each of them one operator.
    if (pos >= count) return false;
    const TokenKind kind = tokens[pos].kind;
    for (const char* op = operators; *op; ++op) {
      if ((*op == '+' && kind == TokenKind::Plus) || (*op == '-' && kind == TokenKind::Minus) ||
          (*op == '*' && kind == TokenKind::Star) || (*op == '/' && kind == TokenKind::Slash) ||
          (*op == '%' && kind == TokenKind::Percent))
        return true;
    }
    return false;
  }

  // A sum of products, as C++ binds them.
  bool constantExpression(Constant& value) { return operations("+-", &TypeReader::term, value); }
  bool term(Constant& value) { return operations("*/%", &TypeReader::operand, value); }

  // Operands of the next level, with `operators` between them, from the left.
  bool operations(const char* operators, bool (TypeReader::*operandOf)(Constant&),
                  Constant& value) {
    // With the two levels, "1 + 2 * 3" reads 1, then the product 6 as one term, which makes 7.
    // Within a level the value so far is the left operand: "8 - 3 - 2" is 5 - 2, so 3.
    const std::size_t start = out.size();
    const std::size_t first = pos;
    if (!(this->*operandOf)(value)) return false;
    while (at(operators)) {
      // Read before binary() consumes the token.
      const char op = tokens[pos].text[0];
      binary();
      Constant right;
      if (!(this->*operandOf)(right)) return false;
      value = evaluated(binaryOperation(op, value, right), start, first);
    }
    return true;
  }

  // The value of an evaluation; what keeps it from being one, a problem
  // about the expression from `first` on (of a literal, as it says it).
  Constant evaluated(const Evaluation& evaluation, std::size_t start, std::size_t first,
                     bool literal = false) {
    // An error here does not stop the reading: it is recorded, and the value that came with it
    // goes on into the larger expression.
    if (!evaluation.error.empty()) {
      problem(first, pos - 1,
              literal ? evaluation.error
                      : "constant expression " + quote(textFrom(start)) + " " + evaluation.error);
    }
    return evaluation.value;
  }

  bool operand(Constant& value) {
    const std::size_t start = out.size();
    const std::size_t first = pos;
    // Signs come before their operand but apply after it, so they are kept until it is read. A
    // loop also spares the stack for a long row of them.
    std::string signs;
    while (at(TokenKind::Plus) || at(TokenKind::Minus)) {
      signs += tokens[pos].text[0];
      unary();
    }
    const std::size_t literalStart = out.size();
    const std::size_t literalToken = pos;
    if (at(TokenKind::Number)) {
      bool floating = false;
      // Two separate refusals: a malformed number, with its own message, and a well-formed one
      // that is floating-point.
      std::string found = problemOfNumber(text(), floating);
      if (!found.empty()) return failHere(std::move(found));
      if (floating) {
        return failHere("expected an integer constant, found floating-point number " +
                        shortened(text()));
      }
      const std::string_view number = text();
      word();
      // The last argument makes the problem speak of the literal itself, without "constant
      // expression" before it.
      if (meaning) value = evaluated(integerLiteral(number), literalStart, literalToken, true);
    } else if (at(TokenKind::Character)) {
      std::string found = problemOfCharacter(text());
      if (!found.empty()) return failHere(std::move(found));
      const std::string_view literal = text();
      word();
      if (meaning) value = characterLiteral(literal).value;
    } else if (atWord("true") || atWord("false")) {
      value = booleanLiteral(text() == "true");
      word();
    } else if (atWord("nullptr")) {
      value = Constant::nullPointer();
      word();
    } else if (atWord("sizeof") || atWord("alignof")) {
      const bool size = text() == "sizeof";
      word();
      if (!at(TokenKind::LeftParen)) return failExpected("'('");
      // Lives to the end of this branch, and so covers the type in the parentheses, which may hold
      // another sizeof.
      const Nesting nesting(depth);
      if (tooDeep()) return false;
      punctuation();
      TypeMeaningRef type;
      if (!typeId(type)) return false;
      if (!at(TokenKind::RightParen)) return failExpected("')'");
      punctuation();
      if (meaning) {
        // These have no size; an array whose first bound was left out is among them, as
        // "sizeof(int[])".
        if (type->kind == TypeMeaning::Kind::Void || type->kind == TypeMeaning::Kind::Function ||
            (type->kind == TypeMeaning::Kind::Array && type->boundLeftOut)) {
          problem(literalToken, pos - 1,
                  std::string(size ? "sizeof" : "alignof") + " cannot take " + quote(type->text));
        }
        value = sizeConstant(size ? sizeOf(*type) : alignmentOf(*type));
      }
    } else if (atName() || at(TokenKind::DoubleColon)) {
      NameMeaning named;
      if (!qualifiedName(named, false)) return false;
      // A name is checked but its value is not looked up, so the arithmetic around it goes on with
      // an unknown.
      value = Constant::unknown();
    } else {
      return failExpected("a constant");
    }
    // The signs apply from the innermost out.
    for (std::size_t i = signs.size(); i-- > 0;) {
      // For "-+3" the signs are "-+": the loop starts at the last, so "+" gives 3 and then "-"
      // gives -3.
      if (meaning) value = evaluated(unaryOperation(signs[i], value), start, first);
    }
    return true;
  }

  // What one reading of an argument did, enough to repeat it without reading: on success all but
  // `error`, on failure `error` alone.
  struct ArgumentReading {
    bool ok = false;
    std::size_t end = 0;
    std::string text;
    Last last = Last::Nothing;
    TemplateArgumentMeaning argument;
    std::vector<TypeProblem> problems;
    Error error;
  };

  const Token* tokens;
  std::size_t count;
  bool meaning;
  // The next token to read; at `count` there is none, which at() tests before it looks.
  std::size_t pos = 0;
  std::string out;
  Last last = Last::Nothing;
  // Means something only right after a method returned false: an attempt that was given up for a
  // successful one leaves its error here.
  Error error;
  std::vector<TypeProblem> problems;
  // Brackets open at this point, of template arguments, parameter lists and sizeof or alignof;
  // changed only through Nesting.
  int depth = 0;
  std::unordered_map<std::size_t, ArgumentReading> arguments;  // by the token it starts at
};

}  // namespace

// A new reader for each call: remembered arguments are keyed by token index and would be wrong for
// other tokens.
TypeReading readType(const Token* tokens, std::size_t count, bool meaning) {
  return TypeReader(tokens, count, meaning).read();
}

TypeShape shapeOf(const TypeMeaning& type) {
  TypeShape shape;
  using Kind = TypeMeaning::Kind;
  shape.isVoid = type.kind == Kind::Void;
  shape.reference = type.isReference();
  // `of` is followed only for a reference; the first operand keeps other types from it.
  shape.referenceToConst = shape.reference && type.of->isConst;
  shape.array = type.kind == Kind::Array;
  shape.function = type.kind == Kind::Function;
  // Speaks of the type itself and not of what it refers to: for "const int&" this is false and
  // referenceToConst is true.
  shape.constant = type.isConst && !shape.reference && !shape.array;
  shape.volatileQualified = type.isVolatile && !shape.reference && !shape.array;
  shape.scalar = type.isScalar();
  shape.knownClass = type.kind == Kind::StandardClass;
  // The text and its flag keep their defaults when no part stands in the way of assignment.
  if (std::optional<Unassignable> part = unassignablePartOf(type)) {
    shape.unassignable = std::move(part->what);
    shape.unassignableIsConst = part->isConst;
  }
  return shape;
}

namespace {

// The facts in the order of their bits.
constexpr bool TypeShape::*FACTS[] = {
    &TypeShape::isVoid,    &TypeShape::constant,         &TypeShape::volatileQualified,
    &TypeShape::reference, &TypeShape::referenceToConst, &TypeShape::array,
    &TypeShape::function,  &TypeShape::scalar,           &TypeShape::knownClass,
};

}  // namespace

// Bit i stands for FACTS[i], so the order of that table fixes the encoding. A const scalar sets
// bit 1 and bit 7, which is 2 + 128 = 130. Nine facts fit into the 16 bits; a seventeenth would be
// cut off by the cast.
TypeFacts::TypeFacts(const TypeShape& shape) {
  for (std::size_t i = 0; i < std::size(FACTS); ++i) {
    if (shape.*FACTS[i]) bits = static_cast<std::uint16_t>(bits | (1u << i));
  }
}

// The reverse, through the same table. What makes a type unassignable has no bit, so those two
// members come back with their defaults.
TypeShape TypeFacts::shape() const {
  TypeShape shape;
  for (std::size_t i = 0; i < std::size(FACTS); ++i) shape.*FACTS[i] = (bits >> i) & 1u;
  return shape;
}

// Meant for a text that is a whole type. The tokens are views into it, and it must stay alive
// until the reading is done.
TypeShape shapeOfType(std::string_view canonicalText) {
  SourceFiles files;
  // Takes what the lexer reports and is dropped with it, so the caller sees no diagnostics from
  // here.
  Diagnostics scratch(files);
  Lexer lexer(canonicalText, 0, scratch);
  std::vector<Token> tokens;
  // The lexer fills the token before each test, so the end of the file stops the loop and is not
  // stored.
  for (Token token{}; lexer.next(token), token.kind != TokenKind::EndOfFile;) {
    tokens.push_back(token);
  }
  const TypeReading reading = readType(tokens.data(), tokens.size());
  // A text that does not read as a type, an empty one included, has no meaning and gives the
  // default shape.
  return reading.type ? shapeOf(*reading.type) : TypeShape{};
}

// Asked of every word of a type: by its length, then the few words of that
// length, with no call for each.
bool isBuiltinTypeWord(std::string_view word) {
  // A new word must go under its own length, or it will never be found.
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
