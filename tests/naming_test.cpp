#include <gtest/gtest.h>

#include <string>

#include "emit/Naming.h"

namespace {

TEST(FileNames, JoinThePiecesAsTheyAre) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  const Case cases[] = {
      {CG_InterfaceHeaderFileName("sb"), "sb.H"},
      {CG_InterfaceHeaderFileName(""), ".H"},
      {CG_InterfaceHeaderFileName("sb.H"), "sb.H.H"},
      {CG_StatusTypeRefinementFileName("sb"), "sb_status_type_refinement.H"},
      {CG_StatusTypeRefinementFileName("Sb"), "Sb_status_type_refinement.H"},
      {CG_ConstraintUpdateRefinementFileName("sb", "STATUS_POSITION", "vp"),
       "sb_status_constraint_STATUS_POSITION_updates_vp.H"},
      {CG_ConstraintUpdateRefinementFileName("sb", "", ""), "sb_status_constraint__updates_.H"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual);
}

}  // namespace
