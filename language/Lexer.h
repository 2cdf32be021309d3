#ifndef LANGUAGE_LEXER_H
#define LANGUAGE_LEXER_H

#include <string_view>
#include <vector>

#include "language/Diagnostics.h"
#include "language/Token.h"

// Splits a model file into tokens. Comments and white space are dropped;
// every byte that starts no token is reported and skipped, so the result
// always ends in one EndOfFile token.
std::vector<Token> tokenize(std::string_view text, std::size_t file, Diagnostics& diagnostics);

#endif
