/*
 * Sorts names by what stops generated code from declaring them: C++ keywords, names the generated
 * code uses, reserved spellings and macros. The local lists are indexed at compile time, while the
 * standard library's lists come from StandardLibraryNames as ready tables. The single-question
 * functions each look in one list; kindOfName tries several in a fixed order and hashes the name
 * at most once for all of them.
 */
#include "language/cpp/Names.h"

#include "language/cpp/StandardLibraryNames.h"

#include <string_view>

namespace {

// Sorted, for a reader. Includes the keywords of later standards too, so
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

// Order is by byte value, so upper-case names come before lower-case ones; a new name must go in
// its place or the assertion below fails.
constexpr std::string_view GENERATED_CODE_NAMES[] = {
    "DATATYPE", "MIXIN_LAYER_PARAMETER", "condition_impl", "status",
};

// What `g++ -dM -E` and `clang++ -dM -E` print for -std=gnu++17 on x86 and
// x86-64, less the reserved names; -std=c++17 predefines none of them.
constexpr std::string_view PREDEFINED_MACROS[] = {"i386", "linux", "unix"};

// The list's length is deduced from the array, so adding a keyword resizes the index by itself.
constexpr NameIndex KEYWORD_INDEX(KEYWORDS);
static_assert(KEYWORD_INDEX.sorted, "KEYWORDS must be sorted");
constexpr NameIndex GENERATED_CODE_INDEX(GENERATED_CODE_NAMES);
static_assert(GENERATED_CODE_INDEX.sorted, "GENERATED_CODE_NAMES must be sorted");
constexpr NameIndex PREDEFINED_MACRO_INDEX(PREDEFINED_MACROS);
static_assert(PREDEFINED_MACRO_INDEX.sorted, "PREDEFINED_MACROS must be sorted");

}  // namespace

bool isCppKeyword(std::string_view name) {
  return NameTable(KEYWORDS, KEYWORD_INDEX).contains(name);
}

bool isUsedByGeneratedCode(std::string_view name) {
  return NameTable(GENERATED_CODE_NAMES, GENERATED_CODE_INDEX).contains(name);
}

// The size is tested first because name[1] is read after it: "_" alone is not reserved, nor is
// "_x", while "_X" and "__x" are.
bool isReservedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' &&
         (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'));
}

bool isPredefinedMacro(std::string_view name) {
  return NameTable(PREDEFINED_MACROS, PREDEFINED_MACRO_INDEX).contains(name);
}

NameKind kindOfName(std::string_view name) {
  static constexpr NameTable keywords(KEYWORDS, KEYWORD_INDEX);
  static constexpr NameTable generatedCode(GENERATED_CODE_NAMES, GENERATED_CODE_INDEX);
  static constexpr NameTable predefined(PREDEFINED_MACROS, PREDEFINED_MACRO_INDEX);
  // Not constexpr like the others, as standardLibraryMacros() is an ordinary function; it is
  // called once, on the first use.
  static const NameTable macros = standardLibraryMacros();
  // Hashed once, and only for a name that starts as one of them may.
  std::uint32_t hash = 0;
  bool hashed = false;
  const auto holds = [&](const NameTable& table) {
    // A false here is final, but a true only means that the first bytes fit, so the hashed lookup
    // must still decide.
    if (!table.mayContain(name)) return false;
    if (!hashed) hash = nameHash(name), hashed = true;
    return table.containsHashed(name, hash);
  };
  // "unix" shares its first bytes with "union", so it is hashed here, not found, and found among
  // the predefined macros with the same hash.
  if (holds(keywords)) return NameKind::CppKeyword;
  if (holds(generatedCode)) return NameKind::UsedByGeneratedCode;
  if (isReservedName(name)) return NameKind::Reserved;
  if (holds(predefined)) return NameKind::PredefinedMacro;
  if (holds(macros)) return NameKind::StandardLibraryMacro;
  // An empty name ends here too: no table may contain it and it is too short to be reserved.
  return NameKind::Plain;
}

bool isStandardLibraryMacro(std::string_view name) {
  return standardLibraryMacros().contains(name);
}

bool isStandardLibraryGlobalType(std::string_view name) {
  return standardLibraryGlobalTypes().contains(name);
}

bool isStandardLibraryGlobalClass(std::string_view name) {
  return standardLibraryGlobalClasses().contains(name);
}
