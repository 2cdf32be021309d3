#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Golden.h"
#include "Process.h"
#include "emit/Naming.h"
#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

namespace {

const std::string RUNTIME_DIR = MODEGEN_RUNTIME_DIR;
const std::string PROGRAMS_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/compile";

ProcessResult compile(const std::vector<std::string>& arguments, const TempDir& dir) {
  std::vector<std::string> all{"-std=c++17", "-Wall", "-Wextra", "-Werror", "-I", RUNTIME_DIR,
                               "-I", dir.path().string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProcess(CXX_COMPILER, all, dir.path());
}

TEST(GeneratedCode, DriverHeadersCompile) {
  TempDir dir;
  ASSERT_EQ(0, runProcess(DRIVER_PATH, {}, dir.path()).exitStatus);
  writeFile(dir / "check.cpp",
            "#include \"mode_support.h\"\n"
            "#include \"sb.H\"\n"
            "#include \"sb_status_type_refinement.H\"\n");
  const auto result = compile({"-fsyntax-only", "check.cpp"}, dir);
  EXPECT_EQ(0, result.exitStatus) << result.err;
}

// A provider whose top service takes no parameters, so the trigger's call
// compiles, and a client whose status variable triggers it.
struct StackModel {
  CppType intType{"int"};
  ServicesAPI vpTop;
  ServiceInterface refresh{"refresh", &vpTop, nullptr};
  ModeComponent vp{"vp", nullptr, &vpTop, nullptr};
  StatusType statusPosition{"STATUS_POSITION", &intType};
  StatusVariable position{"position", &statusPosition};
  StatusAPI sbStatus;
  ServicesAPI sbTop;
  ModeComponent sb{"sb", &sbStatus, &sbTop, nullptr};
  StatusVariableDemon demon{&statusPosition, &refresh};
  StatusAPIRefinement refinement{&sbStatus, &demon, &vp};

  StackModel() {
    vpTop.addService(&refresh);
    vpTop.setContainer(&vp);
    sbStatus.setParent(&sb);
    sbStatus.addStatusVar("position", &position);
  }
};

template <typename Generator, typename Node>
std::string renderTo(const TempDir& dir, const std::string& fileName, Node& node,
                     const std::string& baseName) {
  std::ofstream out(dir / fileName);
  Generator generator(out, baseName);
  node.Accept(generator);
  out.close();
  return readFile((dir / fileName).string());
}

TEST(GeneratedCode, StackedLayersTriggerTheServiceOncePerAssignment) {
  StackModel m;
  TempDir dir;
  const std::string triggerName =
      CG_ConstraintUpdateRefinementFileName("sb", "STATUS_POSITION", "vp");
  EXPECT_TRUE(matchesGolden(renderTo<GenModeComponentInterface>(dir, "vp.H", m.vp, "vp"),
                            "stack/vp.H"));
  EXPECT_TRUE(matchesGolden(renderTo<GenModeComponentInterface>(dir, "sb.H", m.sb, "sb"),
                            "driver/sb.H"));
  EXPECT_TRUE(matchesGolden(
      renderTo<GenStatusTypeRefinement>(dir, CG_StatusTypeRefinementFileName("sb"), m.sb, "sb"),
      "driver/sb_status_type_refinement.H"));
  EXPECT_TRUE(matchesGolden(
      renderTo<GenConstraintTriggerRefinements>(dir, triggerName, m.refinement, "sb"),
      "stack/" + triggerName));

  std::filesystem::copy_file(PROGRAMS_DIR + "/layer_stack_main.cpp", dir / "main.cpp");
  const auto built = compile({"main.cpp", "-o", "stack"}, dir);
  ASSERT_EQ(0, built.exitStatus) << built.err;
  const auto ran = runProcess((dir / "stack").string(), {}, dir.path());
  EXPECT_EQ(0, ran.exitStatus) << ran.out;
  EXPECT_EQ("triggered 3 times\n", ran.out);
}

}  // namespace
