#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/options/BuildCommands.h"

namespace fs = std::filesystem;

namespace {

// A project of modegen_generate_headers calls, with the installed package
// stood in for by targets of this build's mcgen: a call in a folder added
// before the top folder's own, one of two models whose folder holds a quote
// and a tab, and OPTIONS of every kind, one with a backslash (which CMake
// takes for a '/' in a path that it makes absolute).
const char* const TOP_LISTS =
    "cmake_minimum_required(VERSION 3.20)\n"
    "project(commands NONE)\n"
    "add_executable(modegen::mcgen IMPORTED)\n"
    "set_target_properties(modegen::mcgen PROPERTIES IMPORTED_LOCATION \"" MCGEN_PATH "\")\n"
    "add_library(modegen::runtime INTERFACE IMPORTED)\n"
    "include(\"" MODEGEN_TEST_SOURCE_DIR "/../cmake/ModegenGenerateHeaders.cmake\")\n"
    "add_subdirectory(sub)\n"
    "modegen_generate_headers(TARGET odd MODELS \"odd \\\"q\\\" \\t/a.mc\" b.mc\n"
    "  IMPORT_DIRS lib /abs/lib WERROR\n"
    "  OPTIONS -Wno-trigger-arguments --umbrella u.h -I rel --import-dir=rel2 --doc-comments\n"
    "          --import-dir rel3 \"$<$<CONFIG:Debug>:-Wno-bottom-service>\" -Iback\\\\slash)\n";

const char* const SUB_LISTS = "modegen_generate_headers(TARGET sub MODELS s.mc)\n";

struct Generator {
  const char* name;
};

const Generator GENERATORS[] = {{"Ninja"}, {"Unix Makefiles"}, {"Ninja Multi-Config"}};

bool configures(const fs::path& dir, const char* generator, std::string& said) {
  const ProcessResult run =
      runProcess(CMAKE_COMMAND_PATH, {"-S", ".", "-B", "build", "-G", generator}, dir);
  said = run.out + run.err;
  return run.exitStatus == 0;
}

TEST(CMakeCommands, TheConfigureWritesEveryCallsCommandsAsMcgenWritesThem) {
  for (const Generator& generator : GENERATORS) {
    if (std::string(generator.name).rfind("Ninja", 0) == 0 && !onPath("ninja")) continue;
    SCOPED_TRACE(generator.name);
    TempDir dir;
    writeFiles(dir.path(), {{"CMakeLists.txt", TOP_LISTS}, {"sub/CMakeLists.txt", SUB_LISTS}});
    std::string said;
    ASSERT_TRUE(configures(dir.path(), generator.name, said)) << said;
    const std::string here = fs::canonical(dir.path()).string();
    const std::string odd = here + "/odd \"q\" \t/a.mc";
    const std::vector<std::string> options{
        "mcgen", "-I", here + "/lib", "-I", "/abs/lib", "--werror", "-Wno-trigger-arguments",
        "-I", "rel", "--import-dir=rel2", "--import-dir", "rel3", "-Iback\\slash"};
    const auto command = [&](const std::string& model) {
      std::vector<std::string> arguments = options;
      arguments.push_back(model);
      return BuildCommand{here + "/build", model, arguments};
    };
    const std::vector<BuildCommand> expected = {
        command(odd), command(here + "/b.mc"),
        {here + "/build/sub", here + "/sub/s.mc", {"mcgen", here + "/sub/s.mc"}}};
    const fs::path file = dir / "build/mcgen_commands.json";
    const std::string text = readFile(file.string());
    EXPECT_TRUE(sameText(buildCommandsText(expected), text));

    // Configured again, the file is left alone; without a call, its
    // commands are gone, and without any, the file holds none.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    ASSERT_TRUE(configures(dir.path(), generator.name, said)) << said;
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
    writeFile(dir / "sub/CMakeLists.txt", "");
    ASSERT_TRUE(configures(dir.path(), generator.name, said)) << said;
    EXPECT_TRUE(sameText(buildCommandsText({expected[0], expected[1]}), readFile(file.string())));
    std::string top = TOP_LISTS;
    writeFile(dir / "CMakeLists.txt", top.substr(0, top.find("modegen_generate_headers(")));
    ASSERT_TRUE(configures(dir.path(), generator.name, said)) << said;
    EXPECT_EQ(readFile(file.string()), "[]\n");
  }
}

}  // namespace
