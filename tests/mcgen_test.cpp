#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "Sanitizers.h"
#include "generators/HeaderKinds.h"
#include "language/checks/Checker.h"
#include "language/checks/LoadedModel.h"
#include "language/diagnostics/DiagnosticKind.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/Parser.h"
#include "mcgen/HeaderRendering.h"

namespace fs = std::filesystem;

namespace {

ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

void copyModel(const std::string& name, const TempDir& dir) {
  fs::copy_file(dataPath("models/" + name), dir / name);
}

const char* const EXAMPLE_WARNINGS =
    "example.mc:18:36: warning: service 'vp.update_view' takes 2 parameters, but the trigger "
    "calls it with none [-Wtrigger-arguments]\n"
    "   18 |   demon STATUS_POSITION invokes vp.update_view;\n"
    "      |                                    ^~~~~~~~~~~\n"
    "example.mc:6:10: note: declared here\n"
    "    6 |     void update_view(int index, float offset);\n"
    "      |          ^~~~~~~~~~~\n"
    "example.mc:18:36: warning: service 'vp.update_view' is a bottom service, but the trigger "
    "calls it through 'vp::VP', which declares only top services [-Wbottom-service]\n"
    "   18 |   demon STATUS_POSITION invokes vp.update_view;\n"
    "      |                                    ^~~~~~~~~~~\n"
    "example.mc:6:10: note: declared here\n"
    "    6 |     void update_view(int index, float offset);\n"
    "      |          ^~~~~~~~~~~\n";

const std::vector<std::string> EXAMPLE_HEADERS{
    "sb.H", "sb_status_constraint_STATUS_POSITION_updates_vp.H", "sb_status_type_refinement.H",
    "vp.H"};

// What a run leaves in the output folder: the headers and the record of
// what mcgen wrote there.
const std::vector<std::string> EXAMPLE_OUTPUTS{
    ".mcgen-outputs", "sb.H", "sb_status_constraint_STATUS_POSITION_updates_vp.H",
    "sb_status_type_refinement.H", "vp.H"};

// Expected files for each header of the example model: the driver's where
// the driver writes the same header.
const std::map<std::string, std::string> EXAMPLE_GOLDEN{
    {"sb.H", "driver/sb.H"},
    {"sb_status_type_refinement.H", "driver/sb_status_type_refinement.H"},
    {"sb_status_constraint_STATUS_POSITION_updates_vp.H",
     "driver/sb_status_constraint__updates_.H"},
    {"vp.H", "mcgen/vp.H"},
};

// Each header of the example in `folder` holds its expected bytes.
void expectExampleHeaders(const fs::path& folder) {
  for (const auto& [header, golden] : EXAMPLE_GOLDEN) {
    EXPECT_TRUE(matchesGolden(readFile((folder / header).string()), golden));
  }
}

TEST(Mcgen, ExampleModelGivesTheDriversHeadersAndWarnsTwice) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"-o", "out/include", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(EXAMPLE_WARNINGS, run.err);
  ASSERT_EQ(EXAMPLE_OUTPUTS, listFolder(dir / "out/include"));
  expectExampleHeaders(dir / "out/include");
}

TEST(Mcgen, WritesIntoTheCurrentFolderByDefault) {
  TempDir dir;
  copyModel("example.mc", dir);
  ASSERT_EQ(0, mcgen({"example.mc"}, dir).exitStatus);
  std::vector<std::string> expected = EXAMPLE_OUTPUTS;
  expected.insert(expected.begin() + 1, "example.mc");
  EXPECT_EQ(expected, listFolder(dir.path()));
}

TEST(Mcgen, ListOutputsPrintsThePathsAndWritesNothing) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"--list-outputs", "--out-dir", "gen", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ(
      "gen/vp.H\ngen/sb.H\ngen/sb_status_type_refinement.H\n"
      "gen/sb_status_constraint_STATUS_POSITION_updates_vp.H\n",
      run.out);
  EXPECT_EQ(std::vector<std::string>{"example.mc"}, listFolder(dir.path()));
}

TEST(Mcgen, WerrorTurnsTheWarningsIntoErrorsAndWritesNothing) {
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = mcgen({"--werror", "example.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  std::string expected = EXAMPLE_WARNINGS;
  for (const std::string from : {"warning:", "[-W"}) {
    const std::string to = from == "[-W" ? "[-Werror=" : "error:";
    for (auto at = expected.find(from); at != std::string::npos;
         at = expected.find(from, at + to.size()))
      expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(expected, run.err);
  EXPECT_EQ(std::vector<std::string>{"example.mc"}, listFolder(dir.path()));
}

TEST(Mcgen, VariablesAndServicesComeInFileOrder) {
  TempDir dir;
  copyModel("order.mc", dir);
  ASSERT_EQ(0, mcgen({"order.mc"}, dir).exitStatus);
  EXPECT_TRUE(matchesGolden(readFile((dir / "panel.H").string()), "mcgen/panel.H"));
}

TEST(Mcgen, SeveralFilesAreOneModelAndTypeTextsAreNormalised) {
  TempDir dir;
  copyModel("types_use.mc", dir);
  copyModel("types_decl.mc", dir);
  const auto run = mcgen({"types_use.mc", "types_decl.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(matchesGolden(readFile((dir / "io.H").string()), "mcgen/io.H"));
  EXPECT_TRUE(matchesGolden(readFile((dir / "meter.H").string()), "mcgen/meter.H"));
}

// Numbers and characters stay as written ("0x10", not "0 x10"), every other
// token takes the canonical spacing, and the header compiles: each status
// value is made and assigned.
TEST(Mcgen, CppTypesKeepTheirLiteralsAndCompile) {
  TempDir dir;
  copyModel("cpp_types.mc", dir);
  const auto run = mcgen({"cpp_types.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(matchesGolden(readFile((dir / "typed.H").string()), "mcgen/typed.H"));

  std::string program =
      "#include <array>\n#include <functional>\n#include <map>\n#include <memory>\n"
      "#include <set>\n#include <string>\n#include <tuple>\n#include <type_traits>\n"
      "#include <vector>\n#include \"mode_support.h\"\n#include \"typed.H\"\n"
      "int main() {\n";
  for (const char* type : {"SIZES", "COUNT", "BIG", "LETTER", "NEWLINE", "BELOW", "BYTES",
                           "OCTAL", "WIDE", "PRECISE", "TABLE", "HANDLER", "ORDER", "SHARED",
                           "GRID", "POINTER", "SIZE", "PAIR"}) {
    const std::string name = std::string("typed::") + type;
    program += "  { " + name + " v{" + name + "::DATATYPE{}}; v = " + name + "::DATATYPE{}; }\n";
  }
  writeFile(dir / "check.cpp", program + "}\n");
  const auto built = runProcess(CXX_COMPILER,
                                {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-fsyntax-only", "-I",
                                 MODEGEN_RUNTIME_DIR, "-I", ".", "check.cpp"},
                                dir.path());
  EXPECT_EQ(0, built.exitStatus) << built.err;
}

TEST(Mcgen, EachDemonCallsTheServiceItNames) {
  TempDir dir;
  writeFile(dir / "m.mc",
            "status S : int; status T : int;\n"
            "component q { top { void x(); } }\n"
            "component p { top { void a(); void b(); } bottom { void c(); void d(); } }\n"
            "component c { status { S s; T t; } }\n"
            "refine c { demon S invokes p.b; }\n"
            "refine c { demon T invokes p.d; }\n");
  const auto run = mcgen({"m.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_NE(std::string::npos,
            readFile((dir / "c_status_constraint_S_updates_p.H").string()).find("pP->b();"));
  EXPECT_NE(std::string::npos,
            readFile((dir / "c_status_constraint_T_updates_p.H").string()).find("pP->d();"));
}

// Bad models and their diagnostics are cases of diagnostics_test.cpp, under
// tests/data/diagnostics; it also shows that they give no graph.

TEST(Mcgen, DiagnosticsNameEachFileAsGiven) {
  TempDir dir;
  fs::create_directory(dir / "models");
  writeFile(dir / "models/a.mc", "component a { status { T x; } }\n");
  writeFile(dir / "models/b.mc", "status T : int;\ncomponent b { status { T y; U z; } }\n");
  const auto run = mcgen({"models/a.mc", "./models/b.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(
      "./models/b.mc:2:29: error: unknown status type 'U'\n"
      "    2 | component b { status { T y; U z; } }\n"
      "      |                             ^\n",
      run.err);
}

TEST(Mcgen, FilesThatCannotBeReadAreReportedAndNothingIsWritten) {
  TempDir dir;
  copyModel("example.mc", dir);
  fs::create_directory(dir / "folder.mc");
  const auto run = mcgen({"missing.mc", "example.mc", "folder.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(
      "mcgen: cannot read missing.mc: No such file or directory\n"
      "mcgen: cannot read folder.mc: Is a directory\n",
      run.err);
  EXPECT_EQ((std::vector<std::string>{"example.mc", "folder.mc"}), listFolder(dir.path()));
}

TEST(Mcgen, UsageErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{}, "mcgen: no model file given\n"},
      {{"--werror"}, "mcgen: no model file given\n"},
      {{"--frobnicate", "m.mc"}, "mcgen: unknown option '--frobnicate'\n"},
      {{"m.mc", "-o"}, "mcgen: option '-o' needs a folder\n"},
      {{"--out-dir=", "m.mc"}, "mcgen: option '--out-dir' needs a folder\n"},
      {{"--werror=yes", "m.mc"}, "mcgen: option '--werror' takes no value\n"},
      {{"--list", "m.mc"}, "mcgen: unknown option '--list'; did you mean '--lint'?\n"},
      {{"--lint=maximal", "m.mc"},
       "mcgen: option '--lint' takes 'minimal', 'standard' or 'comments', not 'maximal'; did "
       "you mean 'minimal'?\n"},
      {{"--lint=", "m.mc"},
       "mcgen: option '--lint' needs 'minimal', 'standard' or 'comments'\n"},
      {{"--lint", "-o", "gen", "m.mc"},
       "mcgen: options '--lint' and '--out-dir' cannot be given together\n"},
      {{"--against=main", "--format", "m.mc"},
       "mcgen: options '--against' and '--format' cannot be given together\n"},
      {{"--against", "m.mc"}, "mcgen: no model file given\n"},
      {{"--breaking=source", "m.mc"}, "mcgen: option '--breaking' needs '--against'\n"},
      {{"--lint", "--depfile", "m.d", "m.mc"},
       "mcgen: option '--depfile' needs '--stamp' or '--depfile-target' with '--lint'\n"},
      {{"--against=main", "--breaking=source,behavior", "m.mc"},
       "mcgen: option '--breaking' takes 'source', 'provider', 'build', 'behaviour' or 'all', "
       "not 'behavior'; did you mean 'behaviour'?\n"},
      {{"--graph=png", "m.mc"},
       "mcgen: option '--graph' takes 'dot', 'mermaid' or 'svg', not 'png'\n"},
      {{"--graph=mermiad", "m.mc"},
       "mcgen: option '--graph' takes 'dot', 'mermaid' or 'svg', not 'mermiad'; did you mean "
       "'mermaid'?\n"},
      {{"m.mc", "--graph"}, "mcgen: option '--graph' needs 'dot', 'mermaid' or 'svg'\n"},
      {{"--graph-out", "g.dot", "m.mc"}, "mcgen: option '--graph-out' needs '--graph'\n"},
      {{"--graph=dot", "--list-outputs", "m.mc"},
       "mcgen: options '--graph' and '--list-outputs' cannot be given together\n"},
      {{"--wrror", "m.mc"}, "mcgen: unknown option '--wrror'; did you mean '--werror'?\n"},
      {{"--out-dri=gen", "m.mc"},
       "mcgen: unknown option '--out-dri=gen'; did you mean '--out-dir'?\n"},
      {{"-Wno-trigger-argument", "m.mc"},
       "mcgen: unknown warning option '-Wno-trigger-argument'; did you mean "
       "'-Wno-trigger-arguments'?\n"},
      {{"-Werror=bottom-servce", "m.mc"},
       "mcgen: unknown warning option '-Werror=bottom-servce'; did you mean "
       "'-Werror=bottom-service'?\n"},
      {{"-Wfrobnicate", "m.mc"}, "mcgen: unknown warning option '-Wfrobnicate'\n"},
      {{"--color=sometimes", "m.mc"},
       "mcgen: option '--color' takes 'auto', 'always' or 'never', not 'sometimes'\n"},
      {{"--color=alway", "m.mc"},
       "mcgen: option '--color' takes 'auto', 'always' or 'never', not 'alway'; did you mean "
       "'always'?\n"},
      {{"--diagnostics-format=json", "m.mc"},
       "mcgen: option '--diagnostics-format' takes 'text', 'sarif' or 'github', not 'json'\n"},
      {{"--graph=dot", "--depfile", "m.d", "m.mc"},
       "mcgen: options '--graph' and '--depfile' cannot be given together\n"},
      {{"--stamp=m.stamp", "--graph=mermaid", "m.mc"},
       "mcgen: options '--graph' and '--stamp' cannot be given together\n"},
      {{"-fmax-errors=many", "m.mc"},
       "mcgen: option '-fmax-errors' takes a number of errors, not 'many'\n"},
      {{"-fmax-errors", "m.mc"}, "mcgen: option '-fmax-errors' takes a number of errors, not 'm.mc'\n"},
      {{"--graph=dot", "--prune", "m.mc"},
       "mcgen: options '--graph' and '--prune' cannot be given together\n"},
      {{"--graph=dot", "--names-file", "m.names", "m.mc"},
       "mcgen: options '--graph' and '--names-file' cannot be given together\n"},
      {{"--depfile-target", "x.stamp", "m.mc"},
       "mcgen: option '--depfile-target' needs '--depfile'\n"},
      {{"--if-unstamped", "m.mc"}, "mcgen: option '--if-unstamped' needs '--stamp'\n"},
      {{"--describe=yaml", "m.mc"}, "mcgen: option '--describe' takes 'json', not 'yaml'\n"},
      {{"--describe-out=m.json", "m.mc"}, "mcgen: option '--describe-out' needs '--describe'\n"},
      {{"--describe=json", "--graph=dot", "m.mc"},
       "mcgen: options '--describe' and '--graph' cannot be given together\n"},
      {{"--describe=json", "--list-outputs", "m.mc"},
       "mcgen: options '--describe' and '--list-outputs' cannot be given together\n"},
      {{"--describe=json", "--prune", "m.mc"},
       "mcgen: options '--describe' and '--prune' cannot be given together\n"},
      {{"--describe=json", "--depfile=m.d", "m.mc"},
       "mcgen: option '--depfile' with '--describe' needs '--describe-out' or '--stamp'\n"},
      {{"--generator=9lives", "m.mc"},
       "mcgen: option '--generator': '9lives' is not a generator's name: letters, digits, '_' "
       "and '-', starting with a letter\n"},
      {{"--generator=../bin/sh", "m.mc"},
       "mcgen: option '--generator': '../bin/sh' is not a generator's name: letters, digits, "
       "'_' and '-', starting with a letter\n"},
      {{"--generator=", "m.mc"}, "mcgen: option '--generator' needs a generator's name\n"},
      {{"--generator=x", "--generator=x=y", "m.mc"},
       "mcgen: option '--generator': the generator 'x' is given twice\n"},
      {{"--generator-path=tools/gen.py", "m.mc"},
       "mcgen: option '--generator-path': 'tools/gen.py' is not named mcgen-gen-NAME\n"},
      {{"--generator-path=a/mcgen-gen-x", "--generator-path=b/mcgen-gen-x.py", "m.mc"},
       "mcgen: option '--generator-path': two programs of the generator 'x'\n"},
      {{"--generator-timeout=5", "m.mc"},
       "mcgen: option '--generator-timeout' needs '--generator'\n"},
      {{"--generator=x", "--generator-timeout=soon", "m.mc"},
       "mcgen: option '--generator-timeout' takes a number of seconds, not 'soon'\n"},
      {{"--graph=dot", "--generator=x", "m.mc"},
       "mcgen: options '--graph' and '--generator' cannot be given together\n"},
      {{"--describe=json", "--generator=x", "m.mc"},
       "mcgen: options '--describe' and '--generator' cannot be given together\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto run = mcgen(c.arguments, dir);
    EXPECT_EQ(2, run.exitStatus) << c.error;
    EXPECT_EQ(std::string(c.error) + "Try 'mcgen --help'.\n", run.err);
    EXPECT_TRUE(listFolder(dir.path()).empty());
  }
}

TEST(Mcgen, HelpAndVersion) {
  TempDir dir;
  const auto help = mcgen({"--help"}, dir);
  EXPECT_EQ(0, help.exitStatus);
  EXPECT_EQ(0u, help.out.rfind("usage: mcgen [options] MODEL...\n", 0));
  const auto version = mcgen({"--version"}, dir);
  EXPECT_EQ(0, version.exitStatus);
  EXPECT_EQ("mcgen " MCGEN_VERSION "\n", version.out);
}

// The help and the documents list the names that -W takes: the command
// line's those of the checks, the page on evolving models the rules of
// --against and --lint.
TEST(Mcgen, EveryWarningIsNamedInTheHelpAndTheDocumentation) {
  TempDir dir;
  const std::string help = mcgen({"--help"}, dir).out;
  const std::string docs = std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/";
  const std::string commandLine = readFile(docs + "command-line.md");
  const std::string evolving = readFile(docs + "evolving-models.md");
  ASSERT_FALSE(warningIds().empty());
  for (const std::string_view id : warningIds()) {
    EXPECT_NE(std::string::npos, help.find(std::string(id))) << id;
    const bool rule = id.rfind("breaking-", 0) == 0 || id.rfind("lint-", 0) == 0;
    const std::string& document = rule ? evolving : commandLine;
    EXPECT_NE(std::string::npos, document.find("[-W" + std::string(id) + "]")) << id;
  }
}

TEST(Mcgen, EveryFormOfAnOptionWithAValue) {
  const std::vector<std::vector<std::string>> forms = {
      {"-o", "gen"}, {"-ogen"}, {"--out-dir", "gen"}, {"--out-dir=gen"}};
  for (const auto& form : forms) {
    TempDir dir;
    copyModel("example.mc", dir);
    std::vector<std::string> arguments = form;
    arguments.insert(arguments.begin(), "--list-outputs");
    arguments.push_back("example.mc");
    const auto run = mcgen(arguments, dir);
    EXPECT_EQ(0, run.exitStatus) << form[0];
    EXPECT_EQ(0u, run.out.rfind("gen/vp.H\n", 0)) << form[0];
  }
}

TEST(Mcgen, OptionsEndAtDoubleDash) {
  TempDir dir;
  writeFile(dir / "-odd.mc", "component odd { }\n");
  const auto run = mcgen({"--list-outputs", "--", "-odd.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("odd.H\n", run.out);
}

void setOldMtime(const fs::path& path) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), old, 0);
}

TEST(Mcgen, UnchangedHeadersKeepTheirTimeAndChangedOnesAreReplaced) {
  TempDir dir;
  copyModel("example.mc", dir);
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) setOldMtime(dir / "out" / header);

  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) {
    EXPECT_EQ(1000000000, modificationTime(dir / "out" / header).tv_sec)
        << header << " was rewritten";
  }

  // vp gains a top service: only its interface header changes.
  std::string model = readFile((dir / "example.mc").string());
  const std::string bottom = "  bottom {";
  model.replace(model.find(bottom), bottom.size(), "  top { void ping(); }\n  bottom {");
  writeFile(dir / "example.mc", model);
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& header : EXAMPLE_HEADERS) {
    const bool changed = modificationTime(dir / "out" / header).tv_sec != 1000000000;
    EXPECT_EQ(header == "vp.H", changed) << header;
  }
  EXPECT_NE(std::string::npos,
            readFile((dir / "out/vp.H").string()).find("    virtual void ping() = 0;\n"));
  EXPECT_EQ(EXAMPLE_OUTPUTS, listFolder(dir / "out")) << "no temporary file is left";
}

// Only a file of exactly the header's bytes counts as unchanged; whatever
// else stands under a header's name is replaced, and nothing is read from a
// FIFO, which would never end.
TEST(Mcgen, FilesThatDifferOrAreNoFilesAreReplaced) {
  TempDir dir;
  copyModel("example.mc", dir);
  fs::create_directory(dir / "out");
  const std::string vp = readFile(dataPath("mcgen/vp.H"));
  const std::string sb = readFile(dataPath("driver/sb.H"));
  writeFile(dir / "out/vp.H", vp + "\n");
  writeFile(dir / "out/sb.H", sb.substr(0, sb.size() - 1));
  ASSERT_EQ(0, mkfifo((dir / "out/sb_status_type_refinement.H").c_str(), 0644));
  const auto run = mcgen({"-o", "out", "example.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ(EXAMPLE_OUTPUTS, listFolder(dir / "out"));
  for (const auto& header : EXAMPLE_HEADERS) {
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / header)) << header;
  }
  expectExampleHeaders(dir / "out");
}

// Headers are written on several threads; what fails is still reported in
// the order of the headers, the same on every run.
TEST(Mcgen, HeadersThatCannotBeWrittenAreReportedInOrderAndTheOthersAreWritten) {
  TempDir dir;
  copyModel("example.mc", dir);
  const char* const blocked[] = {"vp.H", "sb_status_type_refinement.H",
                                 "sb_status_constraint_STATUS_POSITION_updates_vp.H"};
  for (const char* header : blocked) fs::create_directories(dir / "out" / header);
  const std::string expected = std::string(EXAMPLE_WARNINGS) +
                               "mcgen: cannot write out/vp.H: Is a directory\n"
                               "mcgen: cannot write out/sb_status_type_refinement.H: "
                               "Is a directory\n"
                               "mcgen: cannot write out/"
                               "sb_status_constraint_STATUS_POSITION_updates_vp.H: "
                               "Is a directory\n";
  for (int run = 0; run < 5; ++run) {
    fs::remove(dir / "out/sb.H");
    const auto result = mcgen({"-o", "out", "example.mc"}, dir);
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(expected, result.err) << "run " << run;
    EXPECT_EQ(EXAMPLE_OUTPUTS, listFolder(dir / "out")) << "no temporary file is left";
    EXPECT_TRUE(matchesGolden(readFile((dir / "out/sb.H").string()), "driver/sb.H"));
  }
}

// A large model's objects are built by all the threads, a few components
// at a time, in whatever order the threads come: every header is still the
// one that the model built in declaration order on one thread gives, the
// constraint triggers too, which link components built by different threads.
TEST(Mcgen, AModelBuiltOnManyThreadsGivesTheHeadersOfOneBuiltInTurn) {
  TempDir dir;
  std::string text;
  for (int t = 0; t < 4; ++t) text += "status T" + std::to_string(t) + " : long;\n";
  constexpr int COMPONENTS = 400;
  for (int c = 0; c < COMPONENTS; ++c) {
    const std::string n = std::to_string(c);
    text += "component c" + n + " {\n  status {";
    for (int v = 0; v <= c % 4; ++v) {
      text += " T" + std::to_string(v) + " v" + std::to_string(v) + ";";
    }
    text += " }\n  top { void t" + n + "(int x); }\n  bottom {";
    for (int s = 0; s < c % 3; ++s) {
      text += " void b" + std::to_string(s) + "(T" + std::to_string(s) + " v, long w);";
    }
    text += " }\n}\n";
  }
  // Each refinement invokes a service of a component far from it.
  for (int c = 0; c < COMPONENTS; c += 7) {
    const int provider = (c * 37 + 11) % COMPONENTS;
    text += "refine c" + std::to_string(c) + " { demon T0 invokes c" + std::to_string(provider) +
            ".t" + std::to_string(provider) + "; }\n";
  }
  writeFile(dir / "many.mc", text);
  const auto run = mcgen({"-o", "out", "many.mc"}, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;

  SourceFiles files;
  Diagnostics diagnostics(files);
  ModelAst model;
  const std::size_t file = files.add("many.mc", text);
  Lexer lexer(files.text(file), file, diagnostics);
  parseModel(lexer, model, diagnostics);
  const ModelResolution resolution = checkModel(model, diagnostics, generatedCode());
  ASSERT_FALSE(diagnostics.hasErrors());
  LoadedModel inTurn(model, resolution);
  std::vector<std::string> expectedFiles{".mcgen-outputs"};
  std::string header;
  for (const HeaderName& name : resolution.headers) {
    renderHeader(name, inTurn, header);
    EXPECT_TRUE(readFile((dir / "out" / name.fileName).string()) == header) << name.fileName;
    expectedFiles.push_back(name.fileName);
  }
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(expectedFiles, listFolder(dir / "out"));
  EXPECT_GT(resolution.headers.size(), 2u * COMPONENTS);
}

// Without room for a thread's stack, mcgen does the work on its own thread.
// Threads take stacks of the stack limit's size; where the hard limit keeps it
// below 8 MiB, some threads may start, and the outcome must be the same.
TEST(Mcgen, HeadersAreWrittenWhenNoThreadCanBeStarted) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
#endif
  TempDir dir;
  copyModel("example.mc", dir);
  const auto run = runProcess(
      "/bin/sh",
      {"-c", "ulimit -s 8192 2>/dev/null; ulimit -v 12000 && exec \"$0\" \"$@\"", MCGEN_PATH,
       "-o", "out", "example.mc"},
      dir.path());
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ(EXAMPLE_WARNINGS, run.err);
  ASSERT_EQ(EXAMPLE_OUTPUTS, listFolder(dir / "out"));
  expectExampleHeaders(dir / "out");
}

// A header of many blocks is compared with its file to the last byte: a
// difference far into it, or a byte too many or too few, rewrites it.
TEST(Mcgen, LargeHeadersAreComparedToTheLastByte) {
  TempDir dir;
  std::string types, variables;
  for (int i = 0; i < 4000; ++i) {
    types += "status S" + std::to_string(i) + " : long;\n";
    variables += "    S" + std::to_string(i) + " v" + std::to_string(i) + ";\n";
  }
  writeFile(dir / "big.mc", types + "component big {\n  status {\n" + variables + "  }\n}\n");
  ASSERT_EQ(0, mcgen({"big.mc"}, dir).exitStatus);
  const std::string header = readFile((dir / "big.H").string());
  ASSERT_GT(header.size(), 100000u);

  // A new header is a plain file that the umask governs, like any other.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(0, ::stat((dir / "big.H").c_str(), &status));
  EXPECT_EQ(0666 & ~mask, status.st_mode & 07777);

  std::string changedLate = header;
  changedLate[header.size() - 20] = '#';
  const std::string variants[] = {header, changedLate, header + "\n",
                                  header.substr(0, header.size() - 1)};
  for (const std::string& variant : variants) {
    writeFile(dir / "big.H", variant);
    setOldMtime(dir / "big.H");
    ASSERT_EQ(0, mcgen({"big.mc"}, dir).exitStatus);
    const bool rewritten = modificationTime(dir / "big.H").tv_sec != 1000000000;
    EXPECT_EQ(variant != header, rewritten) << variant.size() << " bytes";
    EXPECT_TRUE(readFile((dir / "big.H").string()) == header) << variant.size() << " bytes";
  }
}

// With no limit on the errors, a long line full of them shows its source
// only up to a budget, then the first lines alone: 200000 errors on a line
// of 200 kB would otherwise print some hundred MB even in windows.
TEST(Mcgen, ALongLineOfErrorsShowsItsSourceOnlyUpToABudget) {
  TempDir dir;
  const std::size_t errors = 200000;
  writeFile(dir / "m.mc", std::string(errors, '#') + "\n");
  const auto run = mcgen({"-fmax-errors=0", "m.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  std::size_t firstLines = 0, sourceLines = 0;
  for (std::size_t at = 0; at < run.err.size();) {
    const std::size_t end = run.err.find('\n', at);
    ASSERT_NE(std::string::npos, end);
    (run.err.compare(at, 5, "m.mc:") == 0 ? firstLines : sourceLines) += 1;
    at = end + 1;
  }
  EXPECT_EQ(errors, firstLines);
  EXPECT_GT(sourceLines, 0u);
  EXPECT_LT(run.err.size(), std::size_t{64} << 20);
  // A SARIF log counts the line's columns once, not once per error.
  const auto sarif = mcgen({"-fmax-errors=0", "--diagnostics-format=sarif", "m.mc"}, dir);
  EXPECT_EQ(1, sarif.exitStatus);
  EXPECT_NE(std::string::npos, sarif.err.find("\"startColumn\": 200000, \"endLine\": 1, "
                                              "\"endColumn\": 200001}"));
}

// Hostile inputs end in diagnostics, never in a crash, with a 1 MiB stack.
TEST(Mcgen, HostileInputsNeitherCrashNorExhaustTheStack) {
  std::string noise;
  unsigned state = 12345;
  for (int i = 0; i < (1 << 20); ++i) {
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 16);
  }
  const std::string inputs[] = {
      "status S : " + std::string(1000000, '<') + ";",
      "component c { " + std::string(1000000, '{'),
      std::string(1000000, '}'),
      "component c { top { void f(" + std::string(500000, ',') + "); } }",
      "/*" + std::string(1000000, '*'),
      noise,
  };
  for (const std::string& input : inputs) {
    TempDir dir;
    writeFile(dir / "m.mc", input);
    const auto run = runProcess(
        "/bin/sh", {"-c", "ulimit -s 1024 && exec \"$0\" \"$@\"", MCGEN_PATH, "m.mc"}, dir.path());
    EXPECT_EQ(1, run.exitStatus) << input.substr(0, 40);
    EXPECT_EQ(0u, run.err.rfind("m.mc:", 0)) << input.substr(0, 40);
    EXPECT_EQ(std::vector<std::string>{"m.mc"}, listFolder(dir.path()));
  }
}

}  // namespace
