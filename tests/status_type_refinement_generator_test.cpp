#include <gtest/gtest.h>

#include "Golden.h"
#include "Models.h"
#include "generators/GenStatusTypeRefinement.h"

namespace {

std::string layerOf(ModeComponent& component, const std::string& baseName) {
  return render<GenStatusTypeRefinement>(component, baseName);
}

TEST(StatusTypeRefinementGenerator, ExampleComponent) {
  ExampleModel m;
  EXPECT_TRUE(matchesGolden(layerOf(m.sb, "sb"), "driver/sb_status_type_refinement.H"));
}

// One pair of lines per variable, not per status type, in address order;
// a variable filed twice gives one pair; only the base name names the layer.
TEST(StatusTypeRefinementGenerator, PairsPerVariableInAddressOrder) {
  StatusType level("LEVEL", nullptr);
  StatusType alarm("Alarm", nullptr);
  StatusVariable vars[3] = {{"b", &level}, {"a", &alarm}, {"c", &level}};
  StatusAPI status;
  status.addStatusVar("a", &vars[1]);
  status.addStatusVar("z", &vars[0]);
  status.addStatusVar("c", &vars[2]);
  status.addStatusVar("again", &vars[1]);
  ModeComponent component("sb", &status, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(layerOf(component, "Panel"), "status_type_refinement/pairs.H"));
}

TEST(StatusTypeRefinementGenerator, NoVariablesOrNoStatusInterface) {
  StatusAPI empty;
  ModeComponent withEmpty("c", &empty, nullptr, nullptr);
  ModeComponent withoutStatus("c", nullptr, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(layerOf(withEmpty, "c"), "status_type_refinement/empty.H"));
  EXPECT_TRUE(matchesGolden(layerOf(withoutStatus, "c"), "status_type_refinement/empty.H"));
}

TEST(StatusTypeRefinementGenerator, VariableWithoutStatusTypeHasEmptyNames) {
  StatusVariable untyped("v", nullptr);
  StatusAPI status;
  status.addStatusVar("v", &untyped);
  ModeComponent component("c", &status, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(layerOf(component, "c"), "status_type_refinement/untyped.H"));
}

TEST(StatusTypeRefinementGenerator, NodesItDoesNotRenderWriteNothing) {
  ExampleModel m;
  std::ostringstream out;
  GenStatusTypeRefinement generator(out, "sb");
  m.intType.Accept(generator);
  m.statusPosition.Accept(generator);
  m.updateView.Accept(generator);
  m.vpServices.Accept(generator);
  m.refinement.Accept(generator);
  m.demon.Accept(generator);
  EXPECT_EQ("", out.str());
}

// The lines of a long status interface are gathered and written in blocks:
// they come out whole and in order, as each variable's do when it is visited
// alone (their indentation aside).
TEST(StatusTypeRefinementGenerator, ManyVariablesComeOutAsEachDoesAlone) {
  ManyVariables many(500);
  EXPECT_TRUE(many.writesEachAsAlone<GenStatusTypeRefinement>());
}

}  // namespace
