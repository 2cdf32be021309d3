#ifndef LANGUAGE_CPP_STANDARDNAMESPACE_H
#define LANGUAGE_CPP_STANDARDNAMESPACE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a name of namespace std is, as the C++17 standard library that g++
// and clang++ use on Debian (libstdc++ 12) declares it: by its name within
// std ("vector", "chrono::duration", "pmr::string").
enum class StandardNameKind : std::uint8_t {
  None,  // not declared by the library
  Namespace,
  ClassTemplate,
  AliasTemplate,
  Class,
  Enumeration,
  Alias,  // a typedef or alias of a type
  Value,  // an object, a function, a variable or function template, an enumerator
};

struct StandardName {
  StandardNameKind kind = StandardNameKind::None;
  bool deprecated = false;  // the compilers warn of its use in C++17
};

StandardName standardName(std::string_view nameInStd);

inline bool isType(StandardNameKind kind) {
  return kind == StandardNameKind::ClassTemplate || kind == StandardNameKind::AliasTemplate ||
         kind == StandardNameKind::Class || kind == StandardNameKind::Enumeration ||
         kind == StandardNameKind::Alias;
}

// The type or template of the library closest in spelling to `nameInStd`,
// for a suggestion.
std::optional<std::string> closestStandardType(std::string_view nameInStd);

#endif
