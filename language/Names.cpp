#include "language/Names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Sorted, for binary search. Includes the keywords of later standards too, so
// that headers keep compiling with newer compilers.
constexpr std::string_view KEYWORDS[] = {
    "alignas",   "alignof",      "and",          "and_eq",      "asm",
    "auto",      "bitand",       "bitor",        "bool",        "break",
    "case",      "catch",        "char",         "char16_t",    "char32_t",
    "char8_t",   "class",        "co_await",     "co_return",   "co_yield",
    "compl",     "concept",      "const",        "const_cast",  "consteval",
    "constexpr", "constinit",    "continue",     "decltype",    "default",
    "delete",    "do",           "double",       "dynamic_cast", "else",
    "enum",      "explicit",     "export",       "extern",      "false",
    "float",     "for",          "friend",       "goto",        "if",
    "inline",    "int",          "long",         "mutable",     "namespace",
    "new",       "noexcept",     "not",          "not_eq",      "nullptr",
    "operator",  "or",           "or_eq",        "private",     "protected",
    "public",    "register",     "reinterpret_cast", "requires", "return",
    "short",     "signed",       "sizeof",       "static",      "static_assert",
    "static_cast", "struct",     "switch",       "template",    "this",
    "thread_local", "throw",     "true",         "try",         "typedef",
    "typeid",    "typename",     "union",        "unsigned",    "using",
    "virtual",   "void",         "volatile",     "wchar_t",     "while",
    "xor",       "xor_eq",
};

constexpr std::string_view GENERATED_CODE_NAMES[] = {
    "DATATYPE", "MIXIN_LAYER_PARAMETER", "condition_impl", "status",
};

bool contains(const std::string_view* first, const std::string_view* last,
              std::string_view name) {
  return std::binary_search(first, last, name);
}

}  // namespace

bool isCppKeyword(const std::string& name) {
  return contains(std::begin(KEYWORDS), std::end(KEYWORDS), name);
}

bool isUsedByGeneratedCode(const std::string& name) {
  return contains(std::begin(GENERATED_CODE_NAMES), std::end(GENERATED_CODE_NAMES), name);
}
