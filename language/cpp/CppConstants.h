#ifndef LANGUAGE_CPP_CPPCONSTANTS_H
#define LANGUAGE_CPP_CPPCONSTANTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The integer constants of C++ as the compilers evaluate them in a template
// argument: literals with their types, the arithmetic of + - * / % with its
// promotions and conversions, overflow and division by zero, and the
// conversion to a parameter's type, which may not narrow. The targets are
// those of 64-bit Linux (LP64: int of 32 bits, long and pointers of 64,
// wchar_t signed of 32); whether char is signed differs among them (x86-64:
// signed, ARM: not), so every value is worked out both ways.

enum class IntegerType : std::uint8_t {
  Bool,
  Char,
  SignedChar,
  UnsignedChar,
  Short,
  UnsignedShort,
  Int,
  Unsigned,
  Long,
  UnsignedLong,
  LongLong,
  UnsignedLongLong,
  WcharT,
  Char16T,
  Char32T,
};

// How C++ spells it: "unsigned long".
const char* nameOf(IntegerType type);

// The integer type that builtin words name ("long unsigned int"), if any.
std::optional<IntegerType> integerTypeNamed(std::string_view canonicalWords);

// The value of a constant expression: an integer of its type, the null
// pointer constant (nullptr), or a value that is not known here (a name, a
// size of a type of the user's).
struct Constant {
  enum class Kind : std::uint8_t { Integer, NullPointer, Unknown };
  Kind kind = Kind::Unknown;
  IntegerType type = IntegerType::Int;  // of an integer
  // Two's complement, where char is signed [0] and where it is not [1].
  std::uint64_t bits[2] = {0, 0};

  static Constant unknown() { return {}; }
  static Constant nullPointer() { return {Kind::NullPointer, IntegerType::Int, {0, 0}}; }
  static Constant integer(IntegerType type, std::uint64_t bits) {
    return {Kind::Integer, type, {bits, bits}};
  }
};

// A constant, or what keeps it from being one.
struct Evaluation {
  Constant value;
  std::string error;  // empty when the value is a constant
};

// What is wrong with a C++ number as written, if anything; `floating` tells
// a floating-point one.
std::string problemOfNumber(std::string_view number, bool& floating);
// What is wrong with a character literal as written, if anything. One left
// open (no closing quote) is for the lexer to report.
std::string problemOfCharacter(std::string_view literal);

// The value of an integer literal or a character literal that is well
// written, with its type; an error when no type holds it.
Evaluation integerLiteral(std::string_view number);
Evaluation characterLiteral(std::string_view literal);

// true and false.
Constant booleanLiteral(bool value);
// sizeof and alignof: std::size_t, whose value may not be known.
Constant sizeConstant(std::optional<std::uint64_t> bytes);

// `op` is '+' or '-' for unary, one of "+-*/%" for binary.
Evaluation unaryOperation(char op, const Constant& operand);
Evaluation binaryOperation(char op, const Constant& left, const Constant& right);

// What keeps `value` from being a template argument of a parameter of
// `type` (a conversion that narrows, or none at all); empty when it can be,
// or when the value is not known. `written` is the argument as written;
// `typeName` the type as the report names it ("std::size_t"), by default
// as C++ spells `type`.
std::string problemAsArgumentOf(const Constant& value, IntegerType type, std::string_view written,
                                std::string_view typeName = {});

// The value as a C++ reader would write it: "-1", "2147483648".
std::string textOf(const Constant& value, int lane = 0);

// Whether the value is known to be zero, or negative as its type reads it.
bool isKnownZero(const Constant& value);
// The value as std::size_t, when it is known and an integer of one lane
// alike; none otherwise.
std::optional<std::uint64_t> knownUnsigned(const Constant& value);

#endif
