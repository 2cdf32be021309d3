#ifndef LANGUAGE_PARSER_H
#define LANGUAGE_PARSER_H

#include <vector>

#include "language/Ast.h"
#include "language/Diagnostics.h"
#include "language/Token.h"

// Adds the declarations of one file's tokens to `model`, in file order.
// A syntax error is reported and parsing resumes at the next declaration.
void parseModel(const std::vector<Token>& tokens, ModelAst& model, Diagnostics& diagnostics);

#endif
