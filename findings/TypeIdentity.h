#ifndef FINDINGS_TYPEIDENTITY_H
#define FINDINGS_TYPEIDENTITY_H

#include <string>
#include <string_view>

// A C++ type's canonical text (as the headers write it) in a form in which
// two spellings of one type are equal: the words of a builtin type in one
// order and without what they imply ("long unsigned int" and "unsigned
// long" give "unsigned long", "signed" gives "int"), cv-qualifiers before
// the type they qualify ("int const" gives "const int"), and no class-key
// ("struct point" gives "point"); template arguments alike. As a
// parameter's type (`parameter`), a cv-qualifier at its top goes, as it is
// no part of a function's type ("const int" gives "int", "char* const"
// gives "char*"). Text the small grammar of types does not read stays as
// it is.
std::string typeIdentity(std::string_view canonicalText, bool parameter);

#endif
