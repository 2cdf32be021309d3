// The umbrella header that --umbrella NAME asks for: its text, its place
// among a run's outputs, the names it is refused, and a program that
// includes it alone compiling under a strict build's warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "StrictWarnings.h"

namespace {

const std::string THERMOSTAT =
    std::string(MODEGEN_TEST_SOURCE_DIR) + "/../examples/thermostat/thermostat.mc";

TEST(UmbrellaHeader, IsWrittenListedAndNamedInTheDependencyFile) {
  TempDir dir;
  const auto run = runProcess(MCGEN_PATH,
                              {"--umbrella", "thermostat.h", "--depfile", "headers.d", "-o",
                               "gen", THERMOSTAT},
                              dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_TRUE(matchesGolden(readFile((dir / "gen/thermostat.h").string()),
                            "umbrella/thermostat.h"));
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
    const auto run = runProcess(MCGEN_PATH, {"--umbrella", name, "--prune", "-o", "gen", THERMOSTAT},
                                dir.path());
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
      {"mode_support.h", "would have the include guard 'MODE_SUPPORT_H', that of the support header"},
      {"linux.H", ""},  // LINUX_H: no macro
      {std::string(254, 'a') + ".h", "is 256 bytes long"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto run = runProcess(MCGEN_PATH, {"--umbrella", c.name, "-o", "gen", THERMOSTAT},
                                dir.path());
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

// A program that includes the thermostat's umbrella header alone.
const std::string THERMOSTAT_PROGRAM =
    "#include \"thermostat.h\"\n"
    "#include <iostream>\n"
    "struct console_display : display_provider {\n"
    "  explicit console_display(const sensor_stack::TEMPERATURE& temperature)\n"
    "      : shown(temperature) {}\n"
    "  void refresh() override { std::cout << \"temperature \" << shown.get() << \"\\n\"; }\n"
    "  const sensor_stack::TEMPERATURE& shown;\n"
    "};\n"
    "int main() {\n"
    "  sensor_stack::TEMPERATURE temperature(20);\n"
    "  console_display display(temperature);\n"
    "  temperature.initializeConstraint(&display);\n"
    "  temperature = 22;\n"
    "}\n";

// As a team's strict build compiles it: the generated folder is a system one.
TEST(UmbrellaHeader, AProgramThatIncludesItAlonePassesTheStrictWarnings) {
  TempDir dir;
  ASSERT_EQ(0, runProcess(MCGEN_PATH, {"--umbrella", "thermostat.h", "-o", "gen", THERMOSTAT},
                          dir.path())
                   .exitStatus);
  writeFile(dir / "main.cpp", THERMOSTAT_PROGRAM);
  for (const char* compiler : {"g++", "clang++"}) {
    if (runProcess(compiler, {"--version"}, dir.path()).exitStatus != 0) continue;
    std::vector<std::string> arguments{"-std=c++17", "-Werror", "-I", MODEGEN_RUNTIME_DIR,
                                       "-isystem", "gen", "main.cpp", "-o", "main"};
    arguments.insert(arguments.begin() + 1, strictWarnings().begin(), strictWarnings().end());
    const auto built = runProcess(compiler, arguments, dir.path());
    ASSERT_EQ(0, built.exitStatus) << compiler << ":\n" << built.err;
    EXPECT_EQ("temperature 22\n", runProcess((dir / "main").string(), {}, dir.path()).out);
  }
}

// modegen_generate_headers(... UMBRELLA thermostat.h) in a project of its own,
// built with Ninja (or CMake's default generator without it).
TEST(UmbrellaHeader, TheCMakeFunctionWritesItForTheTargetsThatLinkTheHeaders) {
  TempDir dir;
  const bool ninja = runProcess("ninja", {"--version"}, dir.path()).exitStatus == 0;
  writeFile(dir / "main.cpp", THERMOSTAT_PROGRAM);
  writeFile(dir / "thermostat.mc", readFile(THERMOSTAT));
  writeFile(dir / "CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.20)\n"
            "project(umbrella_use CXX)\n"
            "add_executable(modegen::mcgen IMPORTED)\n"
            "set_target_properties(modegen::mcgen PROPERTIES IMPORTED_LOCATION \"" MCGEN_PATH
            "\")\n"
            "add_library(modegen::runtime INTERFACE IMPORTED)\n"
            "set_target_properties(modegen::runtime PROPERTIES\n"
            "  INTERFACE_INCLUDE_DIRECTORIES \"" MODEGEN_RUNTIME_DIR "\")\n"
            "include(\"" MODEGEN_TEST_SOURCE_DIR "/../cmake/ModegenGenerateHeaders.cmake\")\n"
            "modegen_generate_headers(TARGET thermostat_headers MODELS thermostat.mc\n"
            "                         UMBRELLA thermostat.h)\n"
            "add_executable(program main.cpp)\n"
            "target_compile_features(program PRIVATE cxx_std_17)\n"
            "target_link_libraries(program PRIVATE thermostat_headers)\n");
  std::vector<std::string> configure{"-S", ".", "-B", "build"};
  if (ninja) configure.insert(configure.end(), {"-G", "Ninja"});
  const auto configured = runProcess(CMAKE_COMMAND_PATH, configure, dir.path());
  ASSERT_EQ(0, configured.exitStatus) << configured.out << configured.err;
  const auto built = runProcess(CMAKE_COMMAND_PATH, {"--build", "build"}, dir.path());
  ASSERT_EQ(0, built.exitStatus) << built.out << built.err;
  EXPECT_TRUE(std::filesystem::exists(
      dir / "build/modegen/thermostat_headers/include/thermostat.h"));
  EXPECT_EQ("temperature 22\n", runProcess((dir / "build/program").string(), {}, dir.path()).out);
}

}  // namespace
