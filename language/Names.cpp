#include "language/Names.h"

#include "language/StandardLibraryNames.h"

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

// In byte order capitals come before small letters, so "MIXIN_LAYER_PARAMETER" stands before
// "condition_impl".
constexpr std::string_view GENERATED_CODE_NAMES[] = {
    "DATATYPE", "MIXIN_LAYER_PARAMETER", "condition_impl", "status",
};

// What `g++ -dM -E` and `clang++ -dM -E` print for -std=gnu++17 on x86 and
// x86-64, less the reserved names; -std=c++17 predefines none of them.
constexpr std::string_view PREDEFINED_MACROS[] = {"i386", "linux", "unix"};

// Most names checked are the model's own (v0, c12, Mode): a name shorter or
// longer than every listed one, or starting with a byte none starts with, is
// told apart without a search.
bool contains(const std::string_view* first, const std::string_view* last,
              std::string_view name) {
  if (name.empty() || name.front() < first->front() || name.front() > (last - 1)->front()) {
    return false;
  }
  return std::binary_search(first, last, name);
}

}  // namespace

bool isCppKeyword(std::string_view name) {
  return contains(std::begin(KEYWORDS), std::end(KEYWORDS), name);
}

bool isUsedByGeneratedCode(std::string_view name) {
  return contains(std::begin(GENERATED_CODE_NAMES), std::end(GENERATED_CODE_NAMES), name);
}

// The size test comes first because name[1] is read after it: "_" alone is not reserved. "__x" and
// "_Ab" are, while "_ab" and "a__b" are not.
bool isReservedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' &&
         (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'));
}

bool isPredefinedMacro(std::string_view name) {
  return contains(std::begin(PREDEFINED_MACROS), std::end(PREDEFINED_MACROS), name);
}

bool isStandardLibraryMacro(std::string_view name) {
  const NameTable macros = standardLibraryMacros();
  return contains(macros.first, macros.last, name);
}

bool isStandardLibraryGlobalType(std::string_view name) {
  const NameTable types = standardLibraryGlobalTypes();
  return contains(types.first, types.last, name);
}
