#ifndef LANGUAGE_SYNTAX_DOCCOMMENTS_H
#define LANGUAGE_SYNTAX_DOCCOMMENTS_H

#include <string>
#include <string_view>

#include "language/syntax/Lexer.h"

// Doc comments, as protobuf keeps a declaration's comments: a "///" line
// comment or a "/** */" block comment right before a declaration (on the
// line before it, or on its line for a block), or a "///<" comment after it
// on its line. Consecutive doc comments before a declaration, each on the
// line after the one before, make one; a blank line, or any other line,
// between them and the declaration detaches them. "////" and "/**/" (and
// "/***") start plain comments, as in Doxygen.

// Whether a comment, from its "//" or "/*", is a doc comment, before or after
// a declaration.
bool mayBeDocComment(std::string_view comment);
// Whether it is one that follows its declaration: "///<".
bool isTrailingDocComment(std::string_view comment);

// The text of doc comments `first` to `last` (inclusive, in file order),
// markers stripped: "///", "///<" and the blank after them, "/**" and "*/",
// and the "*" that starts a line inside a block, with the blank after it;
// blanks at the ends of lines, and empty lines at the start and end, go.
// The lines are joined by "\n".
std::string docTextOf(const Comment* first, const Comment* last);

#endif
