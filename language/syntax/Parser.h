#ifndef LANGUAGE_SYNTAX_PARSER_H
#define LANGUAGE_SYNTAX_PARSER_H

#include <string>
#include <string_view>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/syntax/Ast.h"
#include "language/syntax/Lexer.h"

// A type of more than one token as the file writes it, from its first token
// through its last (comments and line breaks included), and its canonical
// spelling, the one that the headers give it: what the formatter writes.
struct TypeSpelling {
  std::string_view source;
  std::string canonical;
};

// Adds the declarations of one file to `model`, in file order. A syntax
// error is reported and parsing resumes at the next item or declaration.
// With `typeSpellings`, every type of more than one token is appended to it,
// in file order.
void parseModel(Lexer& lexer, ModelAst& model, Diagnostics& diagnostics,
                std::vector<TypeSpelling>* typeSpellings = nullptr);

#endif
