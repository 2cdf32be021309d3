#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/Symbols.h"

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

}  // namespace
