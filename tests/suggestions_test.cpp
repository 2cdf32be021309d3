#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/diagnostics/Suggestions.h"

namespace {

TEST(EditDistance, CountsEachEditAndASwapOfNeighboursAsOne) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  const Case cases[] = {
      {"BRIGTHNESS", "BRIGHTNESS", 1},  // a swap
      {"lamp", "lmap", 1},              // a swap
      {"lamp", "lam", 1},               // a deletion
      {"lamp", "clamp", 1},             // an insertion
      {"lamp", "lump", 1},              // a replacement
      {"abcd", "badc", 2},              // two swaps
      {"ca", "abc", 3},                 // a swapped pair is not edited again
      {"", "abc", 3},
      {"same", "same", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.distance, editDistance(c.a, c.b, 10)) << c.a << " " << c.b;
    EXPECT_EQ(c.distance, editDistance(c.b, c.a, 10)) << c.b << " " << c.a;
  }
}

TEST(EditDistance, StopsPastTheLimit) {
  EXPECT_EQ(3u, editDistance("component", "refine", 2));
  EXPECT_EQ(3u, editDistance("a", "abcdefgh", 2));
  EXPECT_EQ(2u, editDistance("abcd", "badc", 2));
}

TEST(ClosestName, SuggestsWithinAThirdOfTheLength) {
  const std::vector<std::string> names{"BRIGHTNESS", "COLOUR", "lamp"};
  EXPECT_EQ("BRIGHTNESS", closestName("BRIGTHNESS", names).value_or("none"));
  EXPECT_EQ("COLOUR", closestName("COLOR", names).value_or("none"));  // 5 letters: one edit
  EXPECT_EQ("lamp", closestName("lam", names).value_or("none"));      // 3 letters: one edit
  EXPECT_EQ("none", closestName("la", names).value_or("none"));       // 2 letters: none
  EXPECT_EQ("none", closestName("CLR", names).value_or("none"));
  EXPECT_EQ("none", closestName("WIDTH", names).value_or("none"));
  EXPECT_EQ("none", closestName("lamp", names).value_or("none")) << "a name is not its own fix";
}

TEST(ClosestName, BreaksTiesTheSameWayWhateverTheOrder) {
  const std::vector<std::string> forward{"speed_b", "speed_a", "speed_c"};
  const std::vector<std::string> backward{"speed_c", "speed_a", "speed_b"};
  EXPECT_EQ("speed_a", closestName("speed_x", forward).value_or("none"));
  EXPECT_EQ("speed_a", closestName("speed_x", backward).value_or("none"));
  // A closer name wins over one that sorts first.
  EXPECT_EQ("speed_xyz",
            closestName("speed_xy", std::vector<std::string>{"speed_a", "speed_xyz"})
                .value_or("none"));
}

}  // namespace
