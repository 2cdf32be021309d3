#include <gtest/gtest.h>

#include "Golden.h"
#include "Models.h"
#include "generators/GenModeComponentInterface.h"

namespace {

std::string interfaceOf(ModeComponent& component, const std::string& baseName) {
  return render<GenModeComponentInterface>(component, baseName);
}

TEST(InterfaceGenerator, ExampleComponent) {
  ExampleModel m;
  EXPECT_TRUE(matchesGolden(interfaceOf(m.sb, "sb"), "driver/sb.H"));
}

// Variables and services come in address order (array index order here),
// whatever their names or the order they were added in; a variable filed
// twice is written once; the base name, not the component's, names the class.
struct RichComponent {
  CppType unsignedLong{"unsigned long"};
  CppType intVector{"std::vector<int>"};
  CppType boolType{"bool"};
  CppType intType{"int"};
  CppType charPointer{"const char*"};
  StatusType statusZ{"STATUS_Z", &unsignedLong};
  StatusType statusA{"STATUS_A", &intVector};
  StatusVariable vars[2] = {{"zeta", &statusZ}, {"alpha", &statusA}};
  StatusAPI status;
  ServicesAPI top;
  ServiceInterface services[3] = {
      {"start", &top, &boolType}, {"stop", &top, nullptr}, {"reset", &top, &statusZ}};
  ModeComponent component{"sb", &status, &top, nullptr};

  RichComponent() {
    status.addStatusVar("alpha", &vars[1]);
    status.addStatusVar("zeta", &vars[0]);
    status.addStatusVar("again", &vars[0]);
    services[0].appendParameter("count", &intType);
    services[0].appendParameter("label", &charPointer);
    services[2].appendParameter("level", &statusA);
    services[2].appendParameter("raw", nullptr);
    top.addService(&services[2]);
    top.addService(&services[1]);
    top.addService(&services[0]);
  }
};

TEST(InterfaceGenerator, SeveralVariablesAndServicesInAddressOrder) {
  RichComponent c;
  EXPECT_TRUE(matchesGolden(interfaceOf(c.component, "Panel"), "interface/rich.H"));
}

TEST(InterfaceGenerator, NoVariablesAndNullOrEmptyTopInterfaceGiveTheSameText) {
  StatusAPI status;
  ServicesAPI emptyTop;
  ModeComponent withoutTop("c", &status, nullptr, nullptr);
  ModeComponent withEmptyTop("c", &status, &emptyTop, nullptr);
  EXPECT_TRUE(matchesGolden(interfaceOf(withoutTop, "c"), "interface/empty.H"));
  EXPECT_TRUE(matchesGolden(interfaceOf(withEmptyTop, "c"), "interface/empty.H"));
}

TEST(InterfaceGenerator, MissingStatusInterfaceIsLeftOut) {
  ModeComponent withoutStatus("c", nullptr, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(interfaceOf(withoutStatus, "c"), "interface/empty.H"));
}

TEST(InterfaceGenerator, MissingTypesAreLeftOutOfTheirLines) {
  StatusType unwrapped("UNWRAPPED", nullptr);
  StatusVariable vars[2] = {{"untyped", nullptr}, {"bare", &unwrapped}};
  StatusAPI status;
  status.addStatusVar("untyped", &vars[0]);
  status.addStatusVar("bare", &vars[1]);
  ModeComponent component("c", &status, nullptr, nullptr);
  EXPECT_TRUE(matchesGolden(interfaceOf(component, "c"), "interface/missing_types.H"));
}

TEST(InterfaceGenerator, NodesVisitedAloneWriteOnlyTheirPart) {
  RichComponent c;
  std::ostringstream out;
  GenModeComponentInterface generator(out, "ignored");
  c.unsignedLong.Accept(generator);
  out << "|";
  c.statusA.Accept(generator);
  out << "|";
  c.vars[0].Accept(generator);
  c.services[0].Accept(generator);
  EXPECT_EQ(
      "unsigned long|STATUS_A|typedef status < unsigned long > STATUS_Z;\n"
      "virtual bool start(int count, const char* label) = 0;\n",
      out.str());
}

// The lines of a long status interface are gathered and written in blocks:
// they come out whole and in order, as each variable's do when it is visited
// alone (their indentation aside).
TEST(InterfaceGenerator, ManyVariablesComeOutAsEachDoesAlone) {
  ManyVariables many(500);
  EXPECT_TRUE(many.writesEachAsAlone<GenModeComponentInterface>());
}

}  // namespace
