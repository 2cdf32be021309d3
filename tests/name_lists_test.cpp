#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "language/cpp/Names.h"
#include "language/cpp/StandardLibraryNames.h"

namespace {

// Names that differ from `name` in one byte, or by one byte more or less:
// the neighbours that a hash index with a weak check would take for it.
std::vector<std::string> neighboursOf(std::string_view name) {
  std::vector<std::string> near{std::string(name) + "_", "_" + std::string(name),
                                std::string(name.substr(0, name.size() - 1))};
  std::string changed(name);
  changed.back() = changed.back() == 'x' ? 'y' : 'x';
  near.push_back(changed);
  return near;
}

// Every listed name is found, and no neighbour of one that is not listed
// itself (the lists hold hundreds of names, so collisions in the index occur).
TEST(NameLists, FindEveryListedNameAndNoNeighbourThatIsNotListed) {
  for (const NameTable& table : {standardLibraryMacros(), standardLibraryGlobalTypes()}) {
    const std::set<std::string_view> listed(table.first, table.last);
    ASSERT_GT(listed.size(), 100u);
    for (const std::string_view name : listed) {
      EXPECT_TRUE(table.contains(name)) << name;
      for (const std::string& near : neighboursOf(name)) {
        EXPECT_EQ(listed.count(near) > 0, table.contains(near)) << near;
      }
    }
    EXPECT_FALSE(table.contains(""));
  }
}

TEST(NameLists, AnIndexTellsWhetherItsListIsSorted) {
  static constexpr std::string_view SORTED[] = {"alpha", "beta", "gamma"};
  static constexpr std::string_view UNSORTED[] = {"beta", "alpha", "gamma"};
  static constexpr std::string_view TWICE[] = {"alpha", "alpha", "beta"};
  static_assert(NameIndex(SORTED).sorted);
  static_assert(!NameIndex(UNSORTED).sorted);
  static_assert(!NameIndex(TWICE).sorted);
  static constexpr NameIndex INDEX(SORTED);
  const NameTable table(SORTED, INDEX);
  for (const std::string_view name : SORTED) EXPECT_TRUE(table.contains(name)) << name;
  EXPECT_FALSE(table.contains("delta"));
  EXPECT_FALSE(table.contains("alph"));
}

// The lists of the language's own rules, through the functions that the
// checker asks.
TEST(NameLists, KeywordsMacrosAndTypesAreToldFromPlainNames) {
  const struct {
    std::string_view name;
    bool keyword, predefinedMacro, standardMacro, globalType;
  } cases[] = {
      {"void", true, false, false, false},       {"char8_t", true, false, false, false},
      {"co_await", true, false, false, false},   {"xor_eq", true, false, false, false},
      {"linux", false, true, false, false},      {"unix", false, true, false, false},
      {"i386", false, true, false, false},       {"errno", false, false, true, false},
      {"EOF", false, false, true, false},        {"size_t", false, false, false, true},
      {"FILE", false, false, false, true},       {"sb", false, false, false, false},
      {"Void", false, false, false, false},      {"voids", false, false, false, false},
      {"linu", false, false, false, false},      {"", false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.keyword, isCppKeyword(c.name)) << c.name;
    EXPECT_EQ(c.predefinedMacro, isPredefinedMacro(c.name)) << c.name;
    EXPECT_EQ(c.standardMacro, isStandardLibraryMacro(c.name)) << c.name;
    EXPECT_EQ(c.globalType, isStandardLibraryGlobalType(c.name)) << c.name;
  }
}

}  // namespace
