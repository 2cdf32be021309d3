#ifndef LANGUAGE_TYPEGRAMMAR_H
#define LANGUAGE_TYPEGRAMMAR_H

#include <cstddef>
#include <string>
#include <string_view>

#include "language/Token.h"

// What a type is at its top, which decides where the model may place it.
struct TypeShape {
  bool isVoid = false;     // void, maybe const or volatile, without a declarator
  bool constant = false;   // const at the top: "const int", "int* const"
  bool reference = false;  // "int&", "int&&"
  bool array = false;      // "int[3]"
  // What the standard library says keeps its values from being copied and
  // assigned: a type of its own ("std::unique_ptr"), or a const type that one
  // of its containers holds ("const int" of "std::pair<const int, int>",
  // with `unassignableIsConst`). Empty when nothing is known against it: a
  // type of the user's own is taken as it is.
  std::string unassignable;
  bool unassignableIsConst = false;
};

// The tokens of a C++ type-id as the small grammar of types reads them:
// simple type specifiers in their valid combinations, cv-qualifiers, nested
// names, template arguments that are types or constant expressions of
// literals and names, and pointer, reference, array and function
// declarators.
struct TypeReading {
  std::size_t end = 0;  // the tokens of the type: [0, end); the next one cannot continue it
  std::string text;     // their canonical text
  TypeShape shape;
  // For a malformed type, the message and the tokens it is about, from
  // errorFirst to errorLast; empty if the type is well formed.
  std::string error;
  std::size_t errorFirst = 0;
  std::size_t errorLast = 0;

  bool ok() const { return error.empty(); }
};

TypeReading readType(const Token* tokens, std::size_t count);

// The shape of the canonical text of a type that readType accepted.
TypeShape shapeOfType(std::string_view canonicalText);

// Whether a word is one of the simple type specifiers that are keywords
// ("int", "unsigned"), a type of its own or with others of them.
bool isBuiltinTypeWord(std::string_view word);
// Those and the cv-qualifiers.
bool isTypeKeyword(std::string_view word);

#endif
