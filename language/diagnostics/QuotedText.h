#ifndef LANGUAGE_DIAGNOSTICS_QUOTEDTEXT_H
#define LANGUAGE_DIAGNOSTICS_QUOTEDTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// What a message quotes of the model (a name, a token, a type, a path) is
// cut to at most this many bytes, its start and its end with "..." between,
// so that a message stays a line whatever the file holds (an identifier of
// a megabyte, say).
constexpr std::size_t MOST_QUOTED_BYTES = 64;

// `text` as a message shows it: cut as above, never inside a UTF-8 character.
std::string shortened(std::string_view text);

// The same in single quotes: 'name'.
std::string quote(std::string_view text);

#endif
