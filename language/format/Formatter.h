#ifndef LANGUAGE_FORMAT_FORMATTER_H
#define LANGUAGE_FORMAT_FORMATTER_H

#include <cstddef>
#include <string>
#include <string_view>

#include "language/diagnostics/Diagnostics.h"

// Lays a model file out in the one canonical way: two blanks of indentation
// a level of braces; one declaration, section, status variable, service or
// refinement item a line; a type spelled as the headers spell it; one blank
// line kept between items where the file had any; every comment kept where
// it stood, before, after or between its neighbours. Only blanks and line
// breaks change, and formatting the result again changes nothing. A file
// whose lines end in CRLF keeps them.
//
// `text` is the file's text and `file` its index among the source files of
// `diagnostics`. When the text does not parse (a lexical or syntax error),
// returns false with everything that parsing it reports added to
// `diagnostics`, and leaves `formatted` empty. Otherwise returns true with
// the text in `formatted` and adds nothing: what the checks would say of a
// file that parses is no reason not to format it.
bool formatModel(std::string_view text, std::size_t file, Diagnostics& diagnostics,
                 std::string& formatted);

// The same, by way of the parser alone. formatModel checks the grammar as
// it lays the text out, in one pass, and comes here only where the text
// leaves the grammar as it knows it: the tests hold the two to one result.
bool formatModelByParsing(std::string_view text, std::size_t file, Diagnostics& diagnostics,
                          std::string& formatted);

#endif
