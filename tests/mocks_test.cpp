// The mock headers of --mocks: their text, their place among a run's
// outputs, and that the mock of every component of the tests' models
// compiles against Debian's gmock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "CMakeProject.h"
#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const std::string MOCKED = dataPath("mocks/mocked.mc");

ProcessResult mcgen(const fs::path& dir, std::vector<std::string> arguments) {
  return runProcess(MCGEN_PATH, std::move(arguments), dir);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::vector<std::string> headersIn(const fs::path& folder) {
  std::vector<std::string> headers;
  for (const std::string& name : listFolder(folder)) {
    if (name[0] != '.') headers.push_back(name);
  }
  return headers;
}

TEST(Mocks, TheMockHeadersAreTheGoldenOnesAndTheOtherHeadersAreAsWithoutThem) {
  TempDir dir;
  const ProcessResult with = mcgen(dir.path(), {"--mocks", "-o", "with", MOCKED});
  ASSERT_EQ(0, with.exitStatus) << with.err;
  const ProcessResult without = mcgen(dir.path(), {"-o", "without", MOCKED});
  ASSERT_EQ(0, without.exitStatus) << without.err;
  std::vector<std::string> mocks, others;
  for (const std::string& header : headersIn(dir / "with")) {
    const bool mock = header.size() > 7 && header.compare(header.size() - 7, 7, "_mock.H") == 0;
    (mock ? mocks : others).push_back(header);
  }
  // Only the component with top services has one.
  EXPECT_EQ(std::vector<std::string>{"panel_mock.H"}, mocks);
  for (const std::string& mock : mocks) {
    EXPECT_TRUE(matchesGolden(readFile((dir / "with" / mock).string()), "mocks/" + mock));
  }
  EXPECT_EQ(headersIn(dir / "without"), others);
  for (const std::string& header : others) {
    SCOPED_TRACE(header);
    EXPECT_TRUE(sameText(readFile((dir / "without" / header).string()),
                         readFile((dir / "with" / header).string())));
  }
}

// Listed after their component's other headers, in the dependency file, in
// the record of the output folder and so pruned, and in the umbrella header,
// only with --mocks.
TEST(Mocks, AreListedInTheDependencyFileAndTheUmbrellaHeaderAndPruned) {
  TempDir dir;
  const std::vector<std::string> run{"--mocks", "--umbrella", "all.h", "-o", "out", MOCKED};
  const ProcessResult listed = mcgen(dir.path(), run);
  ASSERT_EQ(0, listed.exitStatus) << listed.err;
  std::vector<std::string> arguments = run;
  arguments.insert(arguments.begin(), "--list-outputs");
  EXPECT_TRUE(sameText("out/panel.H\nout/panel_status_type_refinement.H\nout/panel_mock.H\n"
                       "out/sink.H\nout/gauge.H\nout/gauge_status_type_refinement.H\n"
                       "out/gauge_status_constraint_LEVEL_updates_panel.H\nout/all.h\n",
                       mcgen(dir.path(), arguments).out));
  arguments = run;
  arguments.insert(arguments.begin(), {"--depfile", "headers.d"});
  ASSERT_EQ(0, mcgen(dir.path(), arguments).exitStatus);
  EXPECT_NE(std::string::npos, readFile((dir / "headers.d").string()).find("out/panel_mock.H"));
  EXPECT_NE(std::string::npos, readFile((dir / "out/.mcgen-outputs").string()).find(" panel_mock.H "));
  EXPECT_NE(std::string::npos, readFile((dir / "out/all.h").string()).find("#include \"panel_mock.H\"\n"));

  const ProcessResult pruned =
      mcgen(dir.path(), {"--prune", "--umbrella", "all.h", "-o", "out", MOCKED});
  ASSERT_EQ(0, pruned.exitStatus) << pruned.err;
  EXPECT_FALSE(fs::exists(dir / "out/panel_mock.H"));
  EXPECT_EQ(std::string::npos, readFile((dir / "out/all.h").string()).find("mock"));
}

// The models of the tests and examples, in as few runs as hold them: a
// model joins a run whose models it clashes with in nothing.
std::vector<std::vector<std::string>> testModelsInRuns(const fs::path& dir) {
  const fs::path root = fs::path(MODEGEN_TEST_SOURCE_DIR).parent_path();
  std::vector<std::string> models;
  for (const char* folder : {"tests/data/models", "tests/data/mocks", "tests/data/doc_comments",
                             "examples/lamp", "examples/thermostat"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() == ".mc") models.push_back(entry.path().string());
    }
  }
  std::sort(models.begin(), models.end());
  std::vector<std::vector<std::string>> runs;
  for (const std::string& model : models) {
    bool placed = false;
    for (std::vector<std::string>& run : runs) {
      std::vector<std::string> arguments{"--list-outputs", "-Wno-trigger-arguments"};
      arguments.insert(arguments.end(), run.begin(), run.end());
      arguments.push_back(model);
      if (mcgen(dir, arguments).exitStatus != 0) continue;
      run.push_back(model);
      placed = true;
      break;
    }
    if (!placed) runs.push_back({model});
  }
  return runs;
}

// A program that includes gmock, then what the umbrella header `all.h` in
// `out` includes but the layers (a mock needs the interface headers alone,
// and a model that mcgen warns of has layers that need help), and makes an
// object of each mock class, which is then no abstract class.
std::string mockProgram(const fs::path& out, std::size_t& mocks) {
  std::string program = "#include <gmock/gmock.h>\n\n";
  const std::string quoted = "#include \"";
  for (const std::string& line : linesOf(readFile((out / "all.h").string()))) {
    if (line.compare(0, 10, "#include <") == 0) program += line + "\n";
    if (line.compare(0, quoted.size(), quoted) != 0) continue;
    const std::string header = line.substr(quoted.size(), line.size() - quoted.size() - 1);
    if (header == "mode_support.h") {
      program += line + "\n";
      continue;
    }
    const std::vector<std::string> text = linesOf(readFile((out / header).string()));
    if (text.size() > 3 && text[3].compare(0, 8, "template") == 0) continue;
    program += line + "\n";
  }
  program += "\nvoid use() {\n";
  for (const std::string& header : headersIn(out)) {
    if (header.size() < 7 || header.compare(header.size() - 7, 7, "_mock.H") != 0) continue;
    program += "  " + header.substr(0, header.size() - 2) + " mock" + std::to_string(mocks++) +
               ";\n";
  }
  return program + "}\n";
}

// Every mock compiles with g++ and clang++, in both standards, the headers'
// folder no system one: the mocks give no warning of their own.
TEST(Mocks, OfEveryComponentOfTheTestsModelsCompileWithGmock) {
  TempDir dir;
  const std::vector<std::vector<std::string>> runs = testModelsInRuns(dir.path());
  EXPECT_LE(runs.size(), 4u) << "more runs, more compiles: a model that clashes with others?";
  std::size_t mocks = 0;
  std::vector<std::future<std::string>> builds;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const fs::path out = dir / ("run" + std::to_string(i));
    std::vector<std::string> arguments{"--mocks", "--umbrella", "all.h", "-Wno-trigger-arguments",
                                       "-o", out.string()};
    arguments.insert(arguments.end(), runs[i].begin(), runs[i].end());
    const ProcessResult generated = mcgen(dir.path(), arguments);
    ASSERT_EQ(0, generated.exitStatus) << generated.err;
    writeFile(out / "mocks.cpp", mockProgram(out, mocks));
    for (const char* compiler : {"g++", "clang++"}) {
      for (const char* standard : {"-std=c++17", "-std=c++20"}) {
        builds.push_back(std::async(std::launch::async, [=] {
          const ProcessResult built = runProcess(
              compiler, {standard, "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-fsyntax-only",
                         "-I", MODEGEN_RUNTIME_DIR, "-I", out.string(), "mocks.cpp"},
              out);
          return built.exitStatus == 0 ? std::string()
                                       : std::string(compiler) + " " + standard + ":\n" +
                                             built.err + readFile((out / "mocks.cpp").string());
        }));
      }
    }
  }
  for (std::future<std::string>& build : builds) EXPECT_EQ("", build.get());
  // The models hold at least this many components with top services.
  EXPECT_GE(mocks, 10u);
}

// modegen_generate_headers(... MOCKS) in a project of its own, for a test
// that links gmock, built with Ninja (or CMake's default generator without
// it) and run.
TEST(Mocks, TheCMakeFunctionWritesThemForATestThatLinksGmock) {
  TempDir dir;
  writeFile(dir / "lamp.mc",
            readFile(fs::path(MODEGEN_TEST_SOURCE_DIR).parent_path() / "examples/lamp/lamp.mc"));
  writeFile(dir / "lamp_test.cpp",
            "#include <gmock/gmock.h>\n\n#include \"lamp_all.h\"\n\n"
            "TEST(Lamp, Shines) {\n  lamp_mock lamp;\n  EXPECT_CALL(lamp, shine());\n"
            "  dimmer_stack::LEVEL level(0);\n  level.initializeConstraint(&lamp);\n"
            "  level = 1;\n}\n");
  writeFile(dir / "CMakeLists.txt",
            cmakeProjectWithModegen("mocks_use", MCGEN_PATH) +
                "find_package(GTest REQUIRED)\n"
                "modegen_generate_headers(TARGET lamp_headers MODELS lamp.mc UMBRELLA lamp_all.h "
                "MOCKS)\n"
                "add_executable(lamp_test lamp_test.cpp)\n"
                "target_compile_features(lamp_test PRIVATE cxx_std_17)\n"
                "target_link_libraries(lamp_test PRIVATE lamp_headers GTest::gmock_main)\n");
  ASSERT_EQ("", builtCMakeProject(dir.path(), CMAKE_COMMAND_PATH));
  EXPECT_TRUE(fs::exists(dir / "build/modegen/lamp_headers/include/lamp_mock.H"));
  const ProcessResult tested = runProcess((dir / "build/lamp_test").string(), {}, dir.path());
  EXPECT_EQ(0, tested.exitStatus) << tested.out;
}

}  // namespace
