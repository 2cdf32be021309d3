#ifndef TESTS_SUPPORT_RANDOMCPPTYPES_H
#define TESTS_SUPPORT_RANDOMCPPTYPES_H

#include <string>
#include <vector>

#include "Choices.h"

// A C++ type as tokens; `named` is the index of the token that names it,
// which a mutation may replace, or -1.
struct CppTypeText {
  std::vector<std::string> words;
  int named;
};

enum class CppTypePlace { StatusType, ReturnType, Parameter };

// A random C++ type drawn from the grammar of types that mcgen reads, valid
// where it is drawn for.
CppTypeText randomCppType(Choices& choose, CppTypePlace place);

#endif
