#ifndef LANGUAGE_CPP_NAMES_H
#define LANGUAGE_CPP_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Names that cannot stand where the generated code declares a name: C++
// keywords, and the names the generated code itself relies on.
bool isCppKeyword(std::string_view name);
bool isUsedByGeneratedCode(std::string_view name);

// Names that the compilers may define as macros: those reserved for the
// implementation (starting with "__" or "_" and an upper-case letter), and the
// ones that g++ and clang++ predefine in their GNU dialects (-std=gnu++17,
// CMake's default), such as "unix".
bool isReservedName(std::string_view name);
bool isPredefinedMacro(std::string_view name);

// Which of the kinds above a name is, the first of them in this order,
// looked up at once (a model checks each of its names).
enum class NameKind : std::uint8_t {
  Plain,
  CppKeyword,
  UsedByGeneratedCode,
  Reserved,
  PredefinedMacro,
  StandardLibraryMacro,
};
NameKind kindOfName(std::string_view name);

// Names that the C and C++ standard library headers a program includes before
// the generated ones (<cstdlib>, <iostream>, <string>...) define as macros
// (errno, stdout, EOF), or declare as types at global scope (size_t, FILE),
// where a component's class would clash with them.
bool isStandardLibraryMacro(std::string_view name);
bool isStandardLibraryGlobalType(std::string_view name);
// Of those, the structs ("struct tm"); the others are typedefs ("FILE").
bool isStandardLibraryGlobalClass(std::string_view name);

// Calls `visit(identifier, qualified, scope)` for each identifier in the
// canonical text of a C++ type, in order; `qualified` is true for one that
// follows "::", which names a member of something else, `scope` for one that
// "::" follows. Numbers and character literals hold none.
template <typename Visit>
void forEachIdentifier(std::string_view text, Visit visit) {
  const auto isWordByte = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  const auto skipCharacterLiteral = [&](std::size_t at) {  // from the opening quote
    for (++at; at < text.size() && text[at] != '\''; ++at) {
      if (text[at] == '\\') ++at;
    }
    return at + 1;
  };
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\'') {
      at = skipCharacterLiteral(at);
      continue;
    }
    if (!isWordByte(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    if (text[at] >= '0' && text[at] <= '9') {
      // A number: "0x1'F", "1.5e-3f".
      while (end < text.size() &&
             (isWordByte(text[end]) || text[end] == '.' || text[end] == '\'' ||
              ((text[end] == '+' || text[end] == '-') &&
               ((text[end - 1] | 0x20) == 'e' || (text[end - 1] | 0x20) == 'p'))))
        ++end;
      at = end;
      continue;
    }
    while (end < text.size() && isWordByte(text[end])) ++end;
    if (end < text.size() && text[end] == '\'') {
      at = skipCharacterLiteral(end);  // after a prefix: "L'a'"
      continue;
    }
    visit(text.substr(at, end - at), at >= 2 && text.compare(at - 2, 2, "::") == 0,
          text.compare(end, 2, "::") == 0);
    at = end;
  }
}

#endif
