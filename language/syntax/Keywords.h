#ifndef LANGUAGE_SYNTAX_KEYWORDS_H
#define LANGUAGE_SYNTAX_KEYWORDS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of the model language. This one table is all there is of them:
// the parser and the formatter read them, completion offers them, semantic
// tokens colour them and rename refuses them as new names.
enum class Keyword : std::uint8_t {
  Status,
  Component,
  Refine,
  Import,
  Top,
  Bottom,
  Demon,
  Invokes,
  References,
};

// Where a keyword starts something, as a set of bits: a declaration of the
// file, a section of a component, an item of a refinement. "invokes" starts
// nothing: it stands inside a demon.
enum KeywordPlace : std::uint8_t {
  STARTS_NOTHING = 0,
  STARTS_DECLARATION = 1,
  STARTS_SECTION = 2,
  STARTS_REFINEMENT_ITEM = 4,
};

std::string_view textOf(Keyword keyword);
// The keyword spelt `word`; none for any other word.
std::optional<Keyword> keywordNamed(std::string_view word);

// Whether `keyword` starts something at `place`.
bool startsAt(Keyword keyword, KeywordPlace place);

// The keywords that start something at `place`, in the table's order, which
// is the order that messages list them and completion offers them.
const std::vector<std::string_view>& keywordsStarting(KeywordPlace place);
// Those keywords as a message names them: "'demon' or 'references'".
std::string listedKeywords(KeywordPlace place);

#endif
