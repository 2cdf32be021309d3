#ifndef LANGUAGE_NAMES_H
#define LANGUAGE_NAMES_H

#include <string>

// Names that cannot stand where the generated code declares a name: C++
// keywords, and the names the generated code itself relies on.
bool isCppKeyword(const std::string& name);
bool isUsedByGeneratedCode(const std::string& name);

#endif
