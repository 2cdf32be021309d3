// The token lookup's check holds in every build, Release included.
#undef NDEBUG
#include "emit/tolv.h"

#include <cassert>
#include <cctype>

namespace tolv {
namespace {

const std::string EMPTY_str = "";
const std::string AMPERSAND_str = "& ";
const std::string CLASS_str = "class ";
const std::string CLOSE_BRACE_str = "} ";
const std::string CLOSE_PAREN_str = ")";
const std::string CLOSE_TEMPLATE_PARAMS_str = " > ";
const std::string COLON_str = " : ";
const std::string COMMA_str = ", ";
const std::string CONST_str = " const ";
const std::string DEFINE_str = "#define ";
const std::string DOUBLE_COLON_str = "::";
const std::string ENDIF_str = "#endif";
const std::string GETS_str = " = ";
const std::string IF_str = "if";
const std::string IFNDEF_str = "#ifndef ";
const std::string OPEN_BRACE_str = " { ";
const std::string OPEN_PAREN_str = "(";
const std::string OPEN_TEMPLATE_PARAMS_str = " < ";
const std::string OPERATOR_ASSIGN_str = "operator=";
const std::string PRIVATE_str = " private ";
const std::string PUBLIC_str = " public ";
const std::string RIGHT_ARROW_str = "->";
const std::string SEMI_COLON_str = ";";
const std::string STAR_str = "* ";
const std::string TAB_str = "  ";
const std::string TEMPLATE_str = "template ";
const std::string TILDE_str = "~";
const std::string TYPEDEF_str = "typedef ";
const std::string TYPENAME_str = "typename ";
const std::string VIRTUAL_str = "virtual ";
const std::string VOID_str = "void ";

// Indexed by enumerator value; the order is that of the enumeration.
const std::string* const TOKEN_TEXTS[] = {
    &AMPERSAND_str,   &CLASS_str,        &CLOSE_BRACE_str,
    &CLOSE_PAREN_str, &CLOSE_TEMPLATE_PARAMS_str,
    &COLON_str,       &COMMA_str,        &CONST_str,
    &DEFINE_str,      &DOUBLE_COLON_str, &ENDIF_str,
    &GETS_str,        &IF_str,           &IFNDEF_str,
    &OPEN_BRACE_str,  &OPEN_PAREN_str,   &OPEN_TEMPLATE_PARAMS_str,
    &OPERATOR_ASSIGN_str, &PRIVATE_str,  &PUBLIC_str,
    &RIGHT_ARROW_str, &SEMI_COLON_str,   &STAR_str,
    &TAB_str,         &TEMPLATE_str,     &TILDE_str,
    &TYPEDEF_str,     &TYPENAME_str,     &VIRTUAL_str,
    &VOID_str,
};
constexpr int TOKEN_COUNT = sizeof(TOKEN_TEXTS) / sizeof(TOKEN_TEXTS[0]);
static_assert(TOKEN_COUNT == VOID + 1, "one text per token");

}  // namespace

const std::string& toString(const CppGenerationConstants& token) {
  const int value = static_cast<int>(token);
  if (value < 0 || value >= TOKEN_COUNT) {
    assert(false);
    return EMPTY_str;
  }
  return *TOKEN_TEXTS[value];
}

std::string upperCase(const std::string& text) {
  std::string result;
  appendUpperCase(result, text);
  return result;
}

void appendUpperCase(std::string& to, const std::string& text) {
  // Sized at once and written in place: the same bytes as appending them
  // one by one, without a check of the capacity for each.
  const std::size_t at = to.size();
  to.resize(at + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    to[at + i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  }
}

}  // namespace tolv

std::ostream& operator<<(std::ostream& out, const tolv::CppGenerationConstants& token) {
  return out << tolv::toString(token);
}
