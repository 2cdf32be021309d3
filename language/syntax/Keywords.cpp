/*
 * Keeps the language's words in one constant table and answers from it. A Keyword finds its row by
 * plain indexing, which holds only while the rows follow the enumeration; a word finds its Keyword
 * by a scan. The lists by place are built from the same table on first use, and messages quote
 * those lists.
 */
#include "language/syntax/Keywords.h"

#include <array>

#include "language/diagnostics/WordLists.h"

namespace {

struct KeywordRow {
  Keyword keyword;
  std::string_view text;
  unsigned places;  // KeywordPlace bits
};

// In the order of the enumeration.
constexpr KeywordRow KEYWORDS[] = {
    {Keyword::Status, "status", STARTS_DECLARATION | STARTS_SECTION},
    {Keyword::Component, "component", STARTS_DECLARATION},
    {Keyword::Refine, "refine", STARTS_DECLARATION},
    {Keyword::Import, "import", STARTS_DECLARATION},
    {Keyword::Top, "top", STARTS_SECTION},
    {Keyword::Bottom, "bottom", STARTS_SECTION},
    {Keyword::Demon, "demon", STARTS_REFINEMENT_ITEM},
    {Keyword::Invokes, "invokes", STARTS_NOTHING},
    {Keyword::References, "references", STARTS_REFINEMENT_ITEM},
};

constexpr bool inOrder() {
  for (std::size_t i = 0; i < std::size(KEYWORDS); ++i) {
    if (static_cast<std::size_t>(KEYWORDS[i].keyword) != i) return false;
  }
  return true;
}
static_assert(inOrder(), "KEYWORDS must be in the order of Keyword");

}  // namespace

std::string_view textOf(Keyword keyword) {
  return KEYWORDS[static_cast<std::size_t>(keyword)].text;
}

std::optional<Keyword> keywordNamed(std::string_view word) {
  for (const KeywordRow& row : KEYWORDS) {
    if (row.text == word) return row.keyword;
  }
  return std::nullopt;
}

// STARTS_NOTHING has no bits, so asking for it gives false, even for Invokes.
bool startsAt(Keyword keyword, KeywordPlace place) {
  return (KEYWORDS[static_cast<std::size_t>(keyword)].places & place) != 0;
}

const std::vector<std::string_view>& keywordsStarting(KeywordPlace place) {
  // One list for each place, made once; index 0 for STARTS_NOTHING.
  static const std::array<std::vector<std::string_view>, STARTS_REFINEMENT_ITEM + 1> lists = [] {
    std::array<std::vector<std::string_view>, STARTS_REFINEMENT_ITEM + 1> made;
    for (const KeywordRow& row : KEYWORDS) {
      if (row.places == STARTS_NOTHING) made[STARTS_NOTHING].push_back(row.text);
      // The bit values serve as indices: 1, 2 and 4 are filled here and 3 stays empty. "status"
      // has places 1 | 2 = 3, so it goes into both list 1 and list 2.
      for (const unsigned bit : {STARTS_DECLARATION, STARTS_SECTION, STARTS_REFINEMENT_ITEM}) {
        if (row.places & bit) made[bit].push_back(row.text);
      }
    }
    return made;
  }();
  // The list is static, so the reference stays valid after the call; at() throws for a place above
  // 4.
  return lists.at(place);
}

std::string listedKeywords(KeywordPlace place) { return quotedList(keywordsStarting(place)); }
