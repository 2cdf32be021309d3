#ifndef TESTS_SUPPORT_FORMATTINGPROMISES_H
#define TESTS_SUPPORT_FORMATTINGPROMISES_H

// What the formatter promises, as checks that the property tests and the
// fuzz target share (no test framework here: the fuzz target has none).
// Each returns an empty string when the promise holds, else what broke.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Of one file's text:
// - a text that does not parse is refused with an error of the lexer or the
//   parser and no formatted text; one that parses is formatted;
// - formatting the formatted text again gives the same bytes;
// - only blanks and line breaks change: without them the texts are equal;
// - every comment is there, in order, with the same text but for blanks at
//   the ends of its lines;
// - a file whose first line ends in CRLF has every line end in CRLF, and
//   one whose first line ends in LF none;
// - the one pass and the parser's way give the same result.
std::string brokenFormattingPromise(std::string_view text);

// A model's files, in memory: (path, text).
using ModelFiles = std::vector<std::pair<std::string, std::string>>;

// What a check of the model, of the `named` files, says and writes: its diagnostics, printed
// without source lines and with their places taken out ("m0.mc: error:
// ..."), each header of the named files, by file name, with the model's doc
// comments, and the text of each doc comment, in the order of the files.
struct ModelOutcome {
  std::string diagnostics;
  std::map<std::string, std::string> headers;
  std::vector<std::string> docComments;
};
ModelOutcome outcomeOf(const ModelFiles& files, const std::vector<std::string>& named);

// When every file of the model parses: its files formatted give the same
// headers, byte for byte, the same doc comments, and the same diagnostics
// apart from their places.
std::string brokenModelPromise(const ModelFiles& files, const std::vector<std::string>& named);

#endif
