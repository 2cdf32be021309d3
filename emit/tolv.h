#ifndef EMIT_TOLV_H
#define EMIT_TOLV_H

#include <ostream>
#include <string>

namespace tolv {

// The C++ tokens of generated text. Each text carries its own blanks, so a
// line is exactly the concatenation of what is written.
enum CppGenerationConstants {
  AMPERSAND,
  CLASS,
  CLOSE_BRACE,
  CLOSE_PAREN,
  CLOSE_TEMPLATE_PARAMS,
  COLON,
  COMMA,
  CONST,
  DEFINE,
  DOUBLE_COLON,
  ENDIF,
  GETS,
  IF,
  IFNDEF,
  OPEN_BRACE,
  OPEN_PAREN,
  OPEN_TEMPLATE_PARAMS,
  OPERATOR_ASSIGN,
  PRIVATE,
  PUBLIC,
  RIGHT_ARROW,
  SEMI_COLON,
  STAR,
  TAB,
  TEMPLATE,
  TILDE,
  TYPEDEF,
  TYPENAME,
  VIRTUAL,
  VOID
};

// The token's text; the reference stays valid for the whole run. A value
// outside the enumeration is a programming error and fails an assertion.
const std::string& toString(const CppGenerationConstants& token);

// Upper-cases ASCII letters in the "C" locale; every other byte stays.
std::string upperCase(const std::string& text);
// Appends to `to` what upperCase(text) returns, without a string of its own.
void appendUpperCase(std::string& to, const std::string& text);

}  // namespace tolv

std::ostream& operator<<(std::ostream& out, const tolv::CppGenerationConstants& token);

#endif
