#ifndef LANGUAGE_SYNTAX_TYPEGRAMMAR_H
#define LANGUAGE_SYNTAX_TYPEGRAMMAR_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "language/cpp/TypeMeaning.h"
#include "language/syntax/Token.h"

// What a type is at its top, which decides where the model may place it.
struct TypeShape {
  bool isVoid = false;     // void, maybe const or volatile, without a declarator
  bool constant = false;   // const at the top: "const int", "int* const"
  bool volatileQualified = false;  // volatile at the top
  bool reference = false;  // "int&", "int&&"
  bool referenceToConst = false;  // "const int&"
  bool array = false;      // "int[3]"
  bool function = false;   // "int(long)"
  bool scalar = false;     // of a builtin type, a pointer or an enumeration of the library
  bool knownClass = false; // a class of the standard library
  // What the standard library says keeps its values from being copied and
  // assigned: a type of its own ("std::unique_ptr"), or a const type that one
  // of its containers holds ("const int" of "std::pair<const int, int>",
  // with `unassignableIsConst`). Empty when nothing is known against it: a
  // type of the user's own is taken as it is.
  std::string unassignable;
  bool unassignableIsConst = false;
};

// The shape of a type that the reader of types made.
TypeShape shapeOf(const TypeMeaning& type);

// The parts of the shape that the checks of services need, in a few bits,
// which the syntax tree keeps for each type it reads (its unassignable part
// is known only from a shape).
class TypeFacts {
 public:
  TypeFacts() = default;
  explicit TypeFacts(const TypeShape& shape);
  TypeShape shape() const;

 private:
  std::uint16_t bits = 0;
};

// What C++ or its standard library says against a type that reads well: an
// error (of kind InvalidType), or a warning that mcgen cannot check it (of
// kind UncheckedType). About the tokens from `first` to `last`.
struct TypeProblem {
  std::string message;
  std::size_t first = 0, last = 0;
  bool warning = false;
};

// The tokens of a C++ type-id as the small grammar of types reads them:
// simple type specifiers in their valid combinations, cv-qualifiers, nested
// names, template arguments that are types or constant expressions of
// literals and names, and pointer, reference, array and function
// declarators.
struct TypeReading {
  std::size_t end = 0;  // the tokens of the type: [0, end); the next one cannot continue it
  std::string text;     // their canonical text
  // With its meaning read: what the type is, and what is said against it,
  // the first error or else the first warning.
  TypeMeaningRef type;
  std::optional<TypeProblem> problem;
  // For a malformed type, the message and the tokens it is about, from
  // errorFirst to errorLast; empty if the type is well formed.
  std::string error;
  std::size_t errorFirst = 0;
  std::size_t errorLast = 0;

  bool ok() const { return error.empty(); }
};

// With `meaning`, also what the type is: the checks of the standard
// library's rules and of the names it uses, which the formatter needs not.
TypeReading readType(const Token* tokens, std::size_t count, bool meaning = true);

// The shape of the canonical text of a type that readType accepted.
TypeShape shapeOfType(std::string_view canonicalText);

// Whether a word is one of the simple type specifiers that are keywords
// ("int", "unsigned"), a type of its own or with others of them.
bool isBuiltinTypeWord(std::string_view word);
// Those and the cv-qualifiers.
bool isTypeKeyword(std::string_view word);

#endif
