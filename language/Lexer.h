#ifndef LANGUAGE_LEXER_H
#define LANGUAGE_LEXER_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "language/Diagnostics.h"
#include "language/Token.h"

// Splits a model file into tokens, one at a time. Comments and white space
// are dropped; a byte that starts no token is reported and skipped. At the
// end it gives EndOfFile tokens for ever. A string that is not closed on its
// line is reported and given as it stands, without its closing quote.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t file, Diagnostics& diagnostics);

  // Puts the next token into `token`, field by field: a token returned
  // whole was copied with wider loads than its fields were stored with, and
  // the processor then waited on each of three million tokens.
  void next(Token& token);
  // Just after the token before the one that next() gave last.
  const SourceLocation& endOfPrevious() const { return previousEnd; }

 private:
  SourceLocation here() const;
  // Of a byte on the current line.
  SourceLocation locationAt(std::size_t at) const;
  void advance();
  void skipBlanksAndComments();

  std::string_view text;
  std::uint32_t file;  // a run never has four billion files
  Diagnostics& diagnostics;
  std::size_t pos = 0;
  // Stored for each token and read only for a report, so that no token waits
  // for it.
  SourceLocation previousEnd;
  std::size_t lineStart = 0;
  int line = 1;
};

#endif
