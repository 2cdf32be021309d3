#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "language/syntax/Symbols.h"

namespace {

// Enough names to make the table grow several times.
TEST(Symbols, NumbersEachDistinctNameOnceInOrderOfFirstUse) {
  Symbols symbols;
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) names.push_back("name" + std::to_string(i));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(i, symbols.intern(names[i]));
  }
  EXPECT_EQ(names.size(), symbols.size());
  for (std::size_t i = 0; i < names.size(); i += 7) {
    EXPECT_EQ(i, symbols.intern(names[i])) << names[i];
    EXPECT_EQ(i, symbols.find(names[i])) << names[i];
  }
  EXPECT_EQ(names.size(), symbols.size());
}

TEST(Symbols, FindsNothingForNamesNeverInterned) {
  Symbols symbols;
  EXPECT_EQ(Symbols::NONE, symbols.find("sb"));
  symbols.intern("sb");
  symbols.intern("");
  EXPECT_EQ(Symbols::NONE, symbols.find("SB"));
  EXPECT_EQ(Symbols::NONE, symbols.find("sb "));
  EXPECT_EQ(1u, symbols.find(""));
}

// Names of every length up to past two words, each beside ones that differ
// from it in its first, middle or last byte only: they are hashed and
// compared a word at a time, with the last word overlapping the one before.
TEST(Symbols, TellsApartNamesOfEveryLengthThatDifferInOneByte) {
  Symbols symbols;
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string name(length, 'a');
    names.push_back(name);
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string other = name;
      other[at] = 'b';
      names.push_back(other);
    }
  }
  std::map<std::string, std::uint32_t> ids;
  for (const std::string& name : names) ids.emplace(name, symbols.intern(name));
  EXPECT_EQ(ids.size(), symbols.size());
  for (const auto& [name, id] : ids) {
    EXPECT_EQ(id, symbols.find(name)) << name;
    EXPECT_EQ(id, symbols.intern(name)) << name;
    for (const std::string& longer : {name + "a", name + "c"}) {
      const auto listed = ids.find(longer);
      EXPECT_EQ(listed == ids.end() ? Symbols::NONE : listed->second, symbols.find(longer))
          << longer;
    }
  }
}

}  // namespace
