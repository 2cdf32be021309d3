#ifndef LANGUAGE_CPP_STANDARDLIBRARYTYPES_H
#define LANGUAGE_CPP_STANDARDLIBRARYTYPES_H

#include <string_view>

// What the C++17 standard says of some of its types and templates, by their
// names in namespace std ("unique_ptr" for std::unique_ptr, "pmr::polymorphic_allocator").

// Types and templates whose values cannot be both copied and assigned:
// std::unique_ptr, std::atomic, std::mutex, the streams...
bool isUncopyableStandardType(std::string_view name);

// Templates whose values can be copied and assigned just when those of their
// type arguments can: the containers, std::pair, std::tuple, std::optional...
bool copiesLikeItsArguments(std::string_view name);

// Templates that have a default for every parameter, and so may be named
// with "<>": std::less<>, std::tuple<>, std::uniform_int_distribution<>...
bool takesNoTemplateArguments(std::string_view name);

#endif
