#ifndef LANGUAGE_PARSER_H
#define LANGUAGE_PARSER_H

#include "language/Ast.h"
#include "language/Diagnostics.h"
#include "language/Lexer.h"

// Adds the declarations of one file to `model`, in file order. A syntax
// error is reported and parsing resumes at the next item or declaration.
void parseModel(Lexer& lexer, ModelAst& model, Diagnostics& diagnostics);

#endif
