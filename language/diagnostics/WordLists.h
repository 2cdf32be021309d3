#ifndef LANGUAGE_DIAGNOSTICS_WORDLISTS_H
#define LANGUAGE_DIAGNOSTICS_WORDLISTS_H

#include <string>
#include <string_view>
#include <vector>

// Words as a message lists them: "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
std::string quotedList(const std::vector<std::string_view>& words);

#endif
