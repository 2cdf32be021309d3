#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MCASVisitor.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusUpdateRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

namespace {

// Records which visit each Accept reached, and with which node.
class RecordingVisitor : public MCASVisitor {
 public:
  void visitCppType(const CppType* n) override { record("CppType", n); }
  void visitStatusAPIRefinement(const StatusAPIRefinement* n) override {
    record("StatusAPIRefinement", n);
  }
  void visitModeComponent(const ModeComponent* n) override { record("ModeComponent", n); }
  void visitStatusAPI(const StatusAPI* n) override { record("StatusAPI", n); }
  void visitServicesAPI(const ServicesAPI* n) override { record("ServicesAPI", n); }
  void visitServiceInterface(const ServiceInterface* n) override {
    record("ServiceInterface", n);
  }
  void visitStatusType(const StatusType* n) override { record("StatusType", n); }
  void visitStatusVariable(const StatusVariable* n) override { record("StatusVariable", n); }
  void visitStatusVariableDemon(const StatusVariableDemon* n) override {
    record("StatusVariableDemon", n);
  }

  std::vector<std::string> visits;
  std::vector<const void*> nodes;

 private:
  void record(const char* what, const void* node) {
    visits.push_back(what);
    nodes.push_back(node);
  }
};

struct Nodes {
  CppType intType{"int"};
  StatusType statusType{"STATUS_POSITION", &intType};
  StatusVariable variable{"position", &statusType};
  ServicesAPI services;
  ServiceInterface service{"update_view", &services, nullptr};
  StatusVariableDemon demon{&statusType, &service};
  StatusAPI statusAPI;
  ModeComponent component{"sb", &statusAPI, &services, nullptr};
  StatusAPIRefinement refinement{&statusAPI, &demon, &component};
};

TEST(Accept, EachNodeCallsExactlyItsOwnVisit) {
  Nodes n;
  RecordingVisitor v;
  n.intType.Accept(v);
  n.statusType.Accept(v);
  n.demon.Accept(v);
  n.variable.Accept(v);
  n.statusAPI.Accept(v);
  n.services.Accept(v);
  n.service.Accept(v);
  n.component.Accept(v);
  n.refinement.Accept(v);
  const std::vector<std::string> expected{
      "CppType",    "StatusType",  "StatusVariableDemon", "StatusVariable",     "StatusAPI",
      "ServicesAPI", "ServiceInterface", "ModeComponent", "StatusAPIRefinement"};
  EXPECT_EQ(expected, v.visits);
  const std::vector<const void*> nodes{&n.intType,  &n.statusType, &n.demon,
                                       &n.variable, &n.statusAPI,  &n.services,
                                       &n.service,  &n.component,  &n.refinement};
  EXPECT_EQ(nodes, v.nodes);
}

TEST(Accept, ThroughABaseTypePointerReachesTheRealKind) {
  Nodes n;
  RecordingVisitor v;
  const Type* asType = &n.statusType;
  asType->Accept(v);
  const Type* demonAsType = &n.demon;
  demonAsType->Accept(v);
  EXPECT_EQ((std::vector<std::string>{"StatusType", "StatusVariableDemon"}), v.visits);
}

TEST(TypeNodes, DemonCopiesTheNameOfTheTypeItExtends) {
  Nodes n;
  EXPECT_EQ("STATUS_POSITION", n.demon.getTypeName());
  EXPECT_NE(&n.statusType.getTypeName(), &n.demon.getTypeName());
  EXPECT_EQ(&n.statusType, n.demon.getExtends());
  EXPECT_EQ(&n.service, n.demon.getServiceToInvoke());
}

TEST(TypeNodes, DemonWithoutExtendedTypeHasAnEmptyName) {
  StatusVariableDemon demon(nullptr, nullptr);
  EXPECT_EQ("", demon.getTypeName());
  EXPECT_EQ(nullptr, demon.getExtends());
}

TEST(TypeNodes, NullLinksAreKeptAsGiven) {
  StatusType unwrapped("S", nullptr);
  StatusVariable untyped("v", nullptr);
  EXPECT_EQ(nullptr, unwrapped.getWrappedType());
  EXPECT_EQ(nullptr, untyped.getType());
}

TEST(StatusAPITable, SecondVariableUnderATakenNameIsRefused) {
  StatusType t("T", nullptr);
  StatusVariable first("a", &t), second("b", &t);
  StatusAPI api;
  EXPECT_TRUE(api.addStatusVar("x", &first));
  EXPECT_FALSE(api.addStatusVar("x", &second));
  const StatusVariable* found = nullptr;
  ASSERT_TRUE(api.lookupStatusVar("x", found));
  EXPECT_EQ(&first, found);
}

TEST(StatusAPITable, LookupOfAnUnknownNameLeavesTheOutArgument) {
  StatusType t("T", nullptr);
  StatusVariable v("a", &t);
  StatusAPI api;
  api.addStatusVar("a", &v);
  const StatusVariable* sentinel = &v;
  EXPECT_FALSE(api.lookupStatusVar("A", sentinel));
  EXPECT_EQ(&v, sentinel);
}

TEST(StatusAPITable, GetStatusVarsListsEachVariableOnceInAddressOrder) {
  StatusType t("T", nullptr);
  StatusVariable vars[3] = {{"a", &t}, {"b", &t}, {"c", &t}};
  StatusAPI api;
  EXPECT_TRUE(api.getStatusVars().empty());
  api.addStatusVar("zz", &vars[0]);
  api.addStatusVar("aa", &vars[2]);
  api.addStatusVar("mm", &vars[1]);
  api.addStatusVar("again", &vars[0]);
  const auto listed = api.getStatusVars();
  EXPECT_EQ((std::vector<const StatusVariable*>{&vars[0], &vars[1], &vars[2]}),
            std::vector<const StatusVariable*>(listed.begin(), listed.end()));
}

// Filed under their own names, as a checked model's are: found by them,
// listed in address order, and their names taken.
TEST(StatusAPITable, VariablesFiledUnderTheirOwnNamesAreFoundAndTakeTheirNames) {
  StatusType t("T", nullptr);
  StatusVariable vars[3] = {{"a", &t}, {"b", &t}, {"c", &t}};
  StatusAPI api;
  api.addUniqueStatusVar(&vars[2]);
  api.addUniqueStatusVar(&vars[0]);
  const StatusVariable* found = nullptr;
  ASSERT_TRUE(api.lookupStatusVar("c", found));
  EXPECT_EQ(&vars[2], found);
  api.addUniqueStatusVar(&vars[1]);
  EXPECT_FALSE(api.addStatusVar("b", &vars[0])) << "b is taken";
  EXPECT_TRUE(api.addStatusVar("d", &vars[0]));
  ASSERT_TRUE(api.lookupStatusVar("b", found));
  EXPECT_EQ(&vars[1], found);
  EXPECT_FALSE(api.lookupStatusVar("e", found));
  const auto listed = api.getStatusVars();
  EXPECT_EQ((std::vector<const StatusVariable*>{&vars[0], &vars[1], &vars[2]}),
            std::vector<const StatusVariable*>(listed.begin(), listed.end()));
}

TEST(ServiceParameters, KeepOrderAndDuplicates) {
  CppType i("int"), f("float");
  ServiceInterface s("s", nullptr, nullptr);
  s.appendParameter("x", &i);
  s.appendParameter("y", &f);
  s.appendParameter("x", &f);
  s.appendParameter("n", nullptr);
  EXPECT_EQ(&i, s.lookupParameter("x"));
  EXPECT_EQ(&f, s.lookupParameter("y"));
  EXPECT_EQ(nullptr, s.lookupParameter("n"));
  EXPECT_EQ(nullptr, s.lookupParameter("X"));

  std::vector<std::string> names{"already"};
  s.getParameterNames(names);
  EXPECT_EQ((std::vector<std::string>{"already", "x", "y", "x", "n"}), names);
  std::vector<const Type*> types{&i};
  s.getParameterTypes(types);
  EXPECT_EQ((std::vector<const Type*>{&i, &i, &f, &f, nullptr}), types);
}

TEST(ServiceParameters, EqualNamedCppTypesAreDistinct) {
  CppType a("int"), b("int");
  ServiceInterface s("s", nullptr, nullptr);
  s.appendParameter("p", &a);
  EXPECT_NE(&b, s.lookupParameter("p"));
}

TEST(ServiceImplementations, KeepTheOrderAdded) {
  ServiceInterface s("s", nullptr, nullptr);
  const StatusUpdateRefinement first(&s, nullptr), second(&s, nullptr);
  s.addServiceImplementation(&second);
  s.addServiceImplementation(&first);
  EXPECT_EQ((std::vector<const StatusUpdateRefinement*>{&second, &first}),
            s.getServiceImplementations());
}

TEST(ServicesAPISet, AddsEachServiceOnceAndNeverImplicitly) {
  ServicesAPI api;
  EXPECT_EQ(nullptr, api.getContainer());
  ServiceInterface added("a", &api, nullptr);
  ServiceInterface onlyConstructed("b", &api, nullptr);
  api.addService(&added);
  api.addService(&added);
  EXPECT_EQ(1u, api.getServices().size());
  EXPECT_EQ(0u, api.getServices().count(&onlyConstructed));
  EXPECT_EQ(&api, onlyConstructed.getServiceContainer());
}

TEST(ModeComponentLinks, AreExactlyThoseGiven) {
  ServicesAPI bottom;
  StatusAPI status;
  ModeComponent c("vp", &status, nullptr, &bottom);
  EXPECT_EQ("vp", c.getName());
  EXPECT_EQ(&status, c.getStatusInterface());
  EXPECT_EQ(nullptr, c.getTopInterface());
  EXPECT_EQ(nullptr, bottom.getContainer()) << "constructing a component sets no container";
}

TEST(StatusAPIRefinementLinks, ReturnDemonAndReferences) {
  Nodes n;
  EXPECT_EQ(&n.demon, n.refinement.getDemonType());
  EXPECT_EQ(&n.component, n.refinement.getReferences());
}

}  // namespace
