#ifndef LANGUAGE_TEXT_JSONTEXT_H
#define LANGUAGE_TEXT_JSONTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not
// a well-formed one (overlong forms, surrogates and code points beyond
// U+10FFFF are not).
std::size_t utf8Length(std::string_view text);

// `text` as a JSON string, quotes included. Bytes that are no UTF-8 (a file
// name may hold any) become U+FFFD, so that the document is always valid
// JSON; line ends and tabs are escaped as \n, \r and \t, other control
// characters as \u00XX.
std::string jsonString(std::string_view text);
// The same, added to `out`.
void appendJsonString(std::string& out, std::string_view text);

#endif
