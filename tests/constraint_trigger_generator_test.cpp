#include <gtest/gtest.h>

#include "Golden.h"
#include "Models.h"
#include "generators/GenConstraintTriggerRefinements.h"

namespace {

std::string triggerOf(StatusAPIRefinement& refinement, const std::string& baseName) {
  return render<GenConstraintTriggerRefinements>(refinement, baseName);
}

TEST(ConstraintTriggerGenerator, ExampleRefinementCallsTheServiceWithNoArguments) {
  ExampleModel m;
  EXPECT_TRUE(
      matchesGolden(triggerOf(m.refinement, "sb"), "driver/sb_status_constraint__updates_.H"));
}

// The layer name takes the referenced component; the pointer member and the
// provider type take the component that contains the invoked service. Only
// the guard and the provider type's second half are upper-cased.
struct SplitProviderModel {
  StatusType level{"Level", nullptr};
  ServicesAPI displayTop;
  ServiceInterface refresh{"refresh", &displayTop, nullptr};
  ModeComponent display{"display", nullptr, &displayTop, nullptr};
  ModeComponent monitor{"monitor", nullptr, nullptr, nullptr};
  StatusAPI status;
  StatusVariableDemon demon{&level, &refresh};
  StatusAPIRefinement refinement{&status, &demon, &monitor};

  SplitProviderModel() { displayTop.setContainer(&display); }
};

TEST(ConstraintTriggerGenerator, ReferencedAndProvidingComponentsInTheirOwnPlaces) {
  SplitProviderModel m;
  EXPECT_TRUE(matchesGolden(triggerOf(m.refinement, "panel"), "constraint_trigger/split.H"));
}

TEST(ConstraintTriggerGenerator, EmptyBaseNameStartsTheLayerName) {
  ExampleModel m;
  const std::string text = triggerOf(m.refinement, "");
  EXPECT_EQ(0u, text.rfind("#ifndef _STATUS_CONSTRAINT_STATUS_POSITION_UPDATES_VP_H\n", 0));
}

TEST(ConstraintTriggerGenerator, RefinementWithoutDemonOrReferenceWritesTheEmptyLayer) {
  StatusAPIRefinement bare(nullptr, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(triggerOf(bare, "sb"), "constraint_trigger/no_demon.H"));
}

TEST(ConstraintTriggerGenerator, MissingServiceOrProviderLeavesTheirNamesEmpty) {
  ExampleModel m;
  StatusVariableDemon noService(&m.statusPosition, nullptr);
  StatusAPIRefinement withoutService(&m.sbStatus, &noService, &m.vp);
  EXPECT_TRUE(matchesGolden(triggerOf(withoutService, "sb"), "constraint_trigger/no_service.H"));

  ServiceInterface orphan("update_view", nullptr, nullptr);
  StatusVariableDemon orphanDemon(&m.statusPosition, &orphan);
  StatusAPIRefinement withoutContainer(&m.sbStatus, &orphanDemon, &m.vp);
  EXPECT_TRUE(
      matchesGolden(triggerOf(withoutContainer, "sb"), "constraint_trigger/no_provider.H"));

  ServicesAPI uncontained;
  ServiceInterface loose("update_view", &uncontained, nullptr);
  StatusVariableDemon looseDemon(&m.statusPosition, &loose);
  StatusAPIRefinement withoutComponent(&m.sbStatus, &looseDemon, &m.vp);
  EXPECT_TRUE(
      matchesGolden(triggerOf(withoutComponent, "sb"), "constraint_trigger/no_provider.H"));
}

TEST(ConstraintTriggerGenerator, SecondRefinementFollowsOnTheSameStream) {
  ExampleModel m;
  SplitProviderModel s;
  std::ostringstream out;
  GenConstraintTriggerRefinements generator(out, "sb");
  m.refinement.Accept(generator);
  s.refinement.Accept(generator);
  const std::string first = readFile(dataPath("driver/sb_status_constraint__updates_.H"));
  const std::string second = triggerOf(s.refinement, "sb");
  EXPECT_TRUE(sameText(first + second, out.str()));
}

TEST(ConstraintTriggerGenerator, ServiceVisitedAloneWritesItsCallOnly) {
  ExampleModel m;
  std::ostringstream out;
  GenConstraintTriggerRefinements generator(out, "sb");
  m.updateView.Accept(generator);
  m.sb.Accept(generator);
  m.sbStatus.Accept(generator);
  m.position.Accept(generator);
  m.statusPosition.Accept(generator);
  EXPECT_EQ("update_view()", out.str());
}

}  // namespace
