// The umbrella header that --umbrella NAME asks for: its text, its place
// among a run's outputs, the names it is refused, and a program that
// includes it alone compiling under a strict build's warnings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CMakeProject.h"
#include "Golden.h"
#include "Markdown.h"
#include "Process.h"
#include "StrictWarnings.h"

namespace {

const std::string THERMOSTAT =
    std::string(MODEGEN_TEST_SOURCE_DIR) + "/../examples/thermostat/thermostat.mc";

TEST(UmbrellaHeader, IsWrittenListedAndNamedInTheDependencyFile) {
  TempDir dir;
  const auto run = runProcess(
      MCGEN_PATH, {"--umbrella", "thermostat.h", "--depfile", "headers.d", "-o", "gen", THERMOSTAT},
      dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_TRUE(
      matchesGolden(readFile((dir / "gen/thermostat.h").string()), "umbrella/thermostat.h"));
  EXPECT_NE(std::string::npos, readFile((dir / "headers.d").string()).find("gen/thermostat.h"));
  const auto listed = runProcess(
      MCGEN_PATH, {"--umbrella", "thermostat.h", "--list-outputs", "-o", "gen", THERMOSTAT},
      dir.path());
  EXPECT_EQ(0, listed.exitStatus);
  EXPECT_NE(std::string::npos, listed.out.find("gen/sensor.H\n"));
  EXPECT_EQ(listed.out.size() - std::string("gen/thermostat.h\n").size(),
            listed.out.rfind("gen/thermostat.h\n"));
}

TEST(UmbrellaHeader, AnotherNameOrNoneRemovesItWithPrune) {
  TempDir dir;
  for (const char* name : {"one.h", "two.hpp"}) {
    const auto run = runProcess(
        MCGEN_PATH, {"--umbrella", name, "--prune", "-o", "gen", THERMOSTAT}, dir.path());
    ASSERT_EQ(0, run.exitStatus) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "gen/one.h"));
  ASSERT_TRUE(std::filesystem::exists(dir / "gen/two.hpp"));
  ASSERT_EQ(0, runProcess(MCGEN_PATH, {"--prune", "-o", "gen", THERMOSTAT}, dir.path()).exitStatus);
  EXPECT_FALSE(std::filesystem::exists(dir / "gen/two.hpp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "gen/sensor.H"));
}

TEST(UmbrellaHeader, ANameThatIsNoPlainHeaderFileNameIsAUsageError) {
  const struct {
    std::string name, why;
  } cases[] = {
      {"gen/all.h", "is not a plain file name"},
      {"../all.h", "is not a plain file name"},
      {".all.h", "is not a plain file name"},
      {"1st.h", "is not a plain file name"},
      {"all", "does not end in '.h', '.H', '.hh', '.hpp' or '.hxx'"},
      {"all.cpp", "does not end in"},
      {".h", "is not a plain file name"},
      {"mode_support.h",
       "would have the include guard 'MODE_SUPPORT_H', that of the support header"},
      {"linux.H", ""},  // LINUX_H: no macro
      {std::string(254, 'a') + ".h", "is 256 bytes long"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto run =
        runProcess(MCGEN_PATH, {"--umbrella", c.name, "-o", "gen", THERMOSTAT}, dir.path());
    if (c.why.empty()) {
      EXPECT_EQ(0, run.exitStatus) << c.name << ": " << run.err;
      continue;
    }
    EXPECT_EQ(2, run.exitStatus) << c.name;
    EXPECT_NE(std::string::npos, run.err.find("option '--umbrella': '" + c.name + "' " + c.why))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "gen")) << c.name;
  }
}

TEST(UmbrellaHeader, TheUsageErrorOfTheDocumentationIsMcgensOwn) {
  TempDir dir;
  const auto run = runProcess(MCGEN_PATH, {"--umbrella", "include/all.h", THERMOSTAT}, dir.path());
  EXPECT_EQ(2, run.exitStatus);
  EXPECT_TRUE(
      sameText(snippetAfter("docs/command-line.md", "<!-- umbrella usage error:"), run.err));
}

// Two libraries, the second's model importing the first's: each umbrella
// header includes what its program needs, the imported headers too, and
// defines only its own components' types, so that both can be included.
TEST(UmbrellaHeader, TheUmbrellaHeadersOfAnImportingAndAnImportedLibraryGoTogether) {
  TempDir dir;
  writeFiles(dir.path(), {{"devices/devices.mc",
                           "status LEVEL : int;\n"
                           "component lamp { top { void light(); } }\n"},
                          {"alarm/alarm.mc",
                           "import \"devices.mc\";\n"
                           "component alarm { status { LEVEL level; } }\n"
                           "refine alarm { demon LEVEL invokes lamp.light; }\n"}});
  for (const auto& [library, umbrella] :
       {std::pair{"devices", "devices.h"}, std::pair{"alarm", "alarm_all.h"}}) {
    const auto run =
        runProcess(MCGEN_PATH,
                   {"-I", "devices", "--umbrella", umbrella, "-o", std::string(library) + "/gen",
                    std::string(library) + "/" + library + ".mc"},
                   dir.path());
    ASSERT_EQ(0, run.exitStatus) << run.err;
  }
  const std::string alarm = readFile((dir / "alarm/gen/alarm_all.h").string());
  EXPECT_NE(std::string::npos, alarm.find("#include \"lamp.H\"\n"));
  EXPECT_NE(std::string::npos, alarm.find(" alarm_stack;\n"));
  EXPECT_EQ(std::string::npos, alarm.find("lamp_provider"));
  EXPECT_NE(std::string::npos,
            readFile((dir / "devices/gen/devices.h").string()).find("struct lamp_provider"));
  writeFile(dir / "main.cpp",
            "#include \"alarm_all.h\"\n"
            "#include \"devices.h\"\n"
            "struct quiet_lamp : lamp_provider { void light() override {} };\n"
            "int main() {\n"
            "  quiet_lamp l;\n"
            "  alarm_stack::LEVEL level(0);\n"
            "  level.initializeConstraint(&l);\n"
            "  level = 1;\n"
            "}\n");
  const auto built =
      runProcess(CXX_COMPILER,
                 {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", "-I",
                  MODEGEN_RUNTIME_DIR, "-I", "alarm/gen", "-I", "devices/gen", "main.cpp"},
                 dir.path());
  EXPECT_EQ(0, built.exitStatus) << built.err;
}

// The program of the documentation that includes the thermostat's umbrella
// header alone.
std::string thermostatProgram() {
  const std::string program = snippetAfter("docs/generated-code.md", "<!-- umbrella program:");
  EXPECT_NE("", program) << "no umbrella program in docs/generated-code.md";
  return program;
}

// As a team's strict build compiles it: the generated folder is a system one.
TEST(UmbrellaHeader, AProgramThatIncludesItAlonePassesTheStrictWarnings) {
  TempDir dir;
  ASSERT_EQ(
      0, runProcess(MCGEN_PATH, {"--umbrella", "thermostat.h", "-o", "gen", THERMOSTAT}, dir.path())
             .exitStatus);
  writeFile(dir / "main.cpp", thermostatProgram());
  for (const char* compiler : {"g++", "clang++"}) {
    if (runProcess(compiler, {"--version"}, dir.path()).exitStatus != 0) continue;
    std::vector<std::string> arguments{"-std=c++17",        "-Werror",  "-I",
                                       MODEGEN_RUNTIME_DIR, "-isystem", "gen",
                                       "main.cpp",          "-o",       "main"};
    arguments.insert(arguments.begin() + 1, strictWarnings().begin(), strictWarnings().end());
    const auto built = runProcess(compiler, arguments, dir.path());
    ASSERT_EQ(0, built.exitStatus) << compiler << ":\n" << built.err;
    EXPECT_EQ("temperature 22\n", runProcess((dir / "main").string(), {}, dir.path()).out);
  }
}

// A program that includes the umbrella header before any standard header
// compiles: it includes those that its types name, the traits' and the
// ratios' too.
TEST(UmbrellaHeader, IncludesTheStandardHeadersThatItsTypesName) {
  TempDir dir;
  writeFile(dir / "m.mc",
            "status A : std::integral_constant<int, 1>;\n"
            "status B : std::remove_const_t<const int>;\n"
            "status C : std::tuple_element_t<0, std::tuple<int>>;\n"
            "status D : std::ratio<1, 2>;\n"
            "status E : std::index_sequence<1, 2>;\n"
            "component holder { status { A a; B b; C x; D d; E e; } }\n");
  const auto run = runProcess(MCGEN_PATH, {"--umbrella", "all.h", "-o", "gen", "m.mc"}, dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  writeFile(dir / "main.cpp", "#include \"mode_support.h\"\n#include \"all.h\"\nint main() {}\n");
  const auto built = runProcess(CXX_COMPILER,
                                {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", "-I",
                                 MODEGEN_RUNTIME_DIR, "-I", "gen", "main.cpp"},
                                dir.path());
  EXPECT_EQ(0, built.exitStatus) << built.err;
}

// modegen_generate_headers(... UMBRELLA thermostat.h) in a project of its own,
// built with Ninja (or CMake's default generator without it).
TEST(UmbrellaHeader, TheCMakeFunctionWritesItForTheTargetsThatLinkTheHeaders) {
  TempDir dir;
  writeFile(dir / "main.cpp", thermostatProgram());
  writeFile(dir / "thermostat.mc", readFile(THERMOSTAT));
  writeFile(dir / "CMakeLists.txt",
            cmakeProjectWithModegen("umbrella_use", MCGEN_PATH) +
                "modegen_generate_headers(TARGET thermostat_headers MODELS thermostat.mc\n"
                "                         UMBRELLA thermostat.h)\n"
                "add_executable(program main.cpp)\n"
                "target_compile_features(program PRIVATE cxx_std_17)\n"
                "target_link_libraries(program PRIVATE thermostat_headers)\n");
  ASSERT_EQ("", builtCMakeProject(dir.path(), CMAKE_COMMAND_PATH));
  EXPECT_TRUE(
      std::filesystem::exists(dir / "build/modegen/thermostat_headers/include/thermostat.h"));
  EXPECT_EQ("temperature 22\n", runProcess((dir / "build/program").string(), {}, dir.path()).out);
}

}  // namespace
