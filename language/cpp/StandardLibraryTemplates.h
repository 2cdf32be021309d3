#ifndef LANGUAGE_CPP_STANDARDLIBRARYTEMPLATES_H
#define LANGUAGE_CPP_STANDARDLIBRARYTEMPLATES_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "language/cpp/StandardNamespace.h"
#include "language/cpp/TypeMeaning.h"

// What the C++17 standard says of the types that namespace std names: what
// its templates require of their arguments (the containers hold objects
// that are neither const nor references, std::array's size is a
// std::size_t, std::integral_constant's value fits its type...), which type
// an alias or a member type stands for (std::size_t, std::string,
// std::vector<int>::value_type, std::add_const<int>::type), and which of
// their members are values.

// What the rules find against a type: a message, and the template argument
// it is about (by its index; none: the name as a whole). A warning says
// that mcgen cannot tell what the type is, and so cannot check it.
struct StandardProblem {
  std::string message;
  std::optional<std::size_t> argument;
  bool warning = false;
};

// The type that std::NAME names (a class, an enumeration or an alias; `text`
// its spelling).
TypeMeaningRef standardType(const std::string& name, StandardNameKind kind, std::string text);

// The type that std::NAME<ARGUMENTS> names, of a class or alias template
// of that name, with its arguments checked; the first problem found in
// `problem`.
TypeMeaningRef standardSpecialization(const std::string& name, StandardNameKind kind,
                                      std::vector<TemplateArgumentMeaning> arguments,
                                      std::string text, std::optional<StandardProblem>& problem);

// The member type OWNER::MEMBER (`text` its spelling): a type, or a problem
// (a value, no such member, or members that mcgen does not know).
TypeMeaningRef memberType(const TypeMeaning& owner, const std::string& member, std::string text,
                          std::optional<StandardProblem>& problem);

#endif
