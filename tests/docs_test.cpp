// The snippets of the README and of docs/, taken from the Markdown as it
// stands: what is meant to compile compiles and does what the text says, what
// shows a file or mcgen's output shows it byte for byte. So the documents
// cannot drift from the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const std::string SOURCE_DIR = std::string(MODEGEN_TEST_SOURCE_DIR) + "/..";

// The documents that the tests read snippets from.
const std::vector<std::string> DOCUMENTS = {
    "README.md",           "CONTRIBUTING.md",       "docs/language.md",
    "docs/command-line.md", "docs/generated-code.md", "docs/build-integration.md",
    "docs/performance.md", "docs/evolving-models.md", "CHANGELOG.md", "docs/generators.md"};

std::string document(const std::string& name) { return readFile(SOURCE_DIR + "/" + name); }

// A fenced block: its language, its text and where it ends in the document.
struct Fenced {
  std::string language;
  std::string code;
  std::size_t end = std::string::npos;  // npos: there is no block
};

// The first fenced block (of any language) at or after `from`.
Fenced fencedBlockFrom(const std::string& text, std::size_t from) {
  const auto fenceAt = text.find("```", from);
  if (fenceAt == std::string::npos) return {};
  const auto codeAt = text.find('\n', fenceAt);
  if (codeAt == std::string::npos) return {};
  const auto endAt = text.find("\n```", codeAt);
  if (endAt == std::string::npos) return {};
  return {text.substr(fenceAt + 3, codeAt - fenceAt - 3), text.substr(codeAt + 1, endAt - codeAt),
          endAt + 4};
}

// The code of the first fenced block after `marker`; empty when there is none.
std::string fencedBlockAfter(const std::string& text, const std::string& marker) {
  const auto markerAt = text.find(marker);
  if (markerAt == std::string::npos) return "";
  return fencedBlockFrom(text, markerAt).code;
}

// Each occurrence of `<!-- KIND ARGUMENT -->` in the text, with the fenced
// block after it.
struct Marked {
  std::string argument;
  std::string code;
};
std::vector<Marked> markedBlocks(const std::string& text, const std::string& kind) {
  std::vector<Marked> found;
  const std::string opening = "<!-- " + kind + " ";
  for (auto at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
    const auto argumentAt = at + opening.size();
    const auto closeAt = text.find(" -->", argumentAt);
    if (closeAt == std::string::npos) break;
    found.push_back({text.substr(argumentAt, closeAt - argumentAt), fencedBlockFrom(text, closeAt).code});
  }
  return found;
}

// Compiles `main.cpp` in `dir` against the runtime and `dir/gen`, warning-free.
ProcessResult compileProgram(const TempDir& dir) {
  return runProcess(CXX_COMPILER,
                    {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-I", MODEGEN_RUNTIME_DIR, "-I",
                     (dir / "gen").string(), "main.cpp", "-o", "program"},
                    dir.path());
}

TEST(Docs, UsageSnippetCompilesAfterCstdlibAndIostreamAndTriggersOnce) {
  const std::string snippet =
      fencedBlockAfter(document("docs/generated-code.md"), "<!-- usage snippet:");
  ASSERT_NE("", snippet) << "no usage snippet in docs/generated-code.md";

  TempDir dir;
  const auto generated = runProcess(
      MCGEN_PATH, {"--werror", "-o", "gen", SOURCE_DIR + "/examples/thermostat/thermostat.mc"},
      dir.path());
  ASSERT_EQ(0, generated.exitStatus) << generated.err;
  writeFile(dir / "main.cpp", "#include <cstdlib>\n#include <iostream>\n" + snippet);
  const auto built = compileProgram(dir);
  ASSERT_EQ(0, built.exitStatus) << built.err << "\n" << snippet;
  const auto ran = runProcess((dir / "program").string(), {}, dir.path());
  EXPECT_EQ(0, ran.exitStatus);
  EXPECT_EQ("refresh\n", ran.out);
}

// The gmock test of the lamp's trigger passes, and fails once the trigger
// has no provider to call (without its initializeConstraint line).
TEST(Docs, TheGmockTestOfATriggerPassesAndFailsWithoutTheTrigger) {
  const std::string test = fencedBlockAfter(document("docs/generated-code.md"), "<!-- gmock test:");
  ASSERT_NE("", test) << "no gmock test in docs/generated-code.md";
  const std::string provider = "  level.initializeConstraint(&lamp);\n";
  ASSERT_NE(std::string::npos, test.find(provider));
  std::string untriggered = test;
  untriggered.erase(untriggered.find(provider), provider.size());

  TempDir dir;
  const auto generated = runProcess(MCGEN_PATH,
                                    {"--werror", "--mocks", "--umbrella", "lamp_all.h", "-o", "gen",
                                     SOURCE_DIR + "/examples/lamp/lamp.mc"},
                                    dir.path());
  ASSERT_EQ(0, generated.exitStatus) << generated.err;
  const auto run = [&](const std::string& name, const std::string& source) {
    writeFile(dir / (name + ".cpp"), source);
    const auto built = runProcess(
        CXX_COMPILER,
        {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-I", MODEGEN_RUNTIME_DIR, "-I",
         (dir / "gen").string(), name + ".cpp", "-o", name, "-lgmock_main", "-lgmock", "-lgtest",
         "-pthread"},
        dir.path());
    if (built.exitStatus != 0) return ProcessResult{-2, "", built.err};
    return runProcess((dir / name).string(), {}, dir.path());
  };
  auto passing = std::async(std::launch::async, run, "triggered", test);
  auto failing = std::async(std::launch::async, run, "untriggered", untriggered);
  const ProcessResult passed = passing.get(), failed = failing.get();
  EXPECT_EQ(0, passed.exitStatus) << passed.out << passed.err;
  EXPECT_NE(std::string::npos, passed.out.find("[  PASSED  ] 1 test."));
  EXPECT_EQ(1, failed.exitStatus) << failed.out << failed.err;
  EXPECT_NE(std::string::npos, failed.out.find("Actual: never called - unsatisfied and active"))
      << failed.out;
}

// The worked example: its model gives no warning, its program builds with
// the headers and prints what the text says it prints.
TEST(Docs, TheWorkedExampleBuildsAndPrintsWhatItShows) {
  const std::string text = document("docs/language.md");
  const std::string model = fencedBlockAfter(text, "<!-- worked example: model door.mc -->");
  const std::string program = fencedBlockAfter(text, "<!-- worked example: program main.cpp -->");
  const std::string output = fencedBlockAfter(text, "<!-- worked example: output -->");
  ASSERT_NE("", model);
  ASSERT_NE("", program);
  ASSERT_NE("", output);

  TempDir dir;
  writeFile(dir / "door.mc", model);
  const auto generated = runProcess(MCGEN_PATH, {"--werror", "-o", "gen", "door.mc"}, dir.path());
  ASSERT_EQ(0, generated.exitStatus) << generated.err;
  EXPECT_EQ("", generated.err);
  // The text names every header that mcgen writes, and no other.
  const auto listed = runProcess(MCGEN_PATH, {"--list-outputs", "-o", "gen", "door.mc"}, dir.path());
  int named = 0;
  for (std::size_t at = 0; at < listed.out.size(); at = listed.out.find('\n', at) + 1, ++named) {
    const std::string path = listed.out.substr(at, listed.out.find('\n', at) - at);
    EXPECT_NE(std::string::npos, text.find("`" + path + "`")) << path;
  }
  EXPECT_EQ(6, named);
  writeFile(dir / "main.cpp", program);
  const auto built = compileProgram(dir);
  ASSERT_EQ(0, built.exitStatus) << built.err;
  const auto ran = runProcess((dir / "program").string(), {}, dir.path());
  EXPECT_EQ(0, ran.exitStatus);
  EXPECT_TRUE(sameText(output, ran.out));
}

// Diagnostics shown in full are mcgen's own for the model they name, run
// under the name they give.
TEST(Docs, EveryDiagnosticShownInFullIsMcgensOwn) {
  int shown = 0;
  for (const std::string& name : DOCUMENTS) {
    for (const Marked& marked : markedBlocks(document(name), "diagnostics of")) {
      SCOPED_TRACE(name + ": " + marked.argument);
      const auto asAt = marked.argument.find(" as ");
      ASSERT_NE(std::string::npos, asAt);
      const std::string model = marked.argument.substr(0, asAt);
      const std::string fileName = marked.argument.substr(asAt + 4);
      TempDir dir;
      writeFile(dir / fileName, readFile(SOURCE_DIR + "/" + model));
      const auto run = runProcess(MCGEN_PATH, {"--list-outputs", fileName}, dir.path());
      const bool hasErrors = marked.code.find(": error: ") != std::string::npos;
      EXPECT_EQ(hasErrors ? 1 : 0, run.exitStatus);
      EXPECT_TRUE(sameText(marked.code, run.err));
      ++shown;
    }
  }
  EXPECT_LE(2, shown);
}

// A file shown with its path is that file, byte for byte.
TEST(Docs, EveryFileShownIsTheFileInTheTree) {
  int shown = 0;
  for (const std::string& name : DOCUMENTS) {
    for (const Marked& marked : markedBlocks(document(name), "file:")) {
      SCOPED_TRACE(name + ": " + marked.argument);
      EXPECT_TRUE(sameText(readFile(SOURCE_DIR + "/" + marked.argument), marked.code));
      ++shown;
    }
  }
  EXPECT_LE(3, shown);
}

// The quick start's commands, one after the other, are the first set-up
// command, which CI runs on a fresh clone.
TEST(Docs, TheQuickStartIsTheFirstSetUpCommand) {
  const std::string readme = document("README.md");
  const auto startAt = readme.find("<!-- quick start:");
  const auto endAt = readme.find("<!-- end of quick start -->");
  ASSERT_NE(std::string::npos, startAt);
  ASSERT_NE(std::string::npos, endAt);
  std::string steps;
  for (Fenced block = fencedBlockFrom(readme, startAt); block.end < endAt;
       block = fencedBlockFrom(readme, block.end)) {
    if (block.language != "sh") continue;
    steps += (steps.empty() ? "" : " && ") + block.code.substr(0, block.code.size() - 1);
  }
  ASSERT_NE("", steps);
  const std::string firstSetUp = fencedBlockAfter(readme, "<!-- set-up commands");
  EXPECT_EQ(firstSetUp, steps + "\n");
}

// The import example: with a library model that declares the components and
// status types it names, mcgen writes the one header of its refinement.
TEST(Docs, TheImportExampleGivesTheHeaderOfItsRefinementAlone) {
  const std::string model = fencedBlockAfter(document("docs/language.md"), "<!-- import example:");
  ASSERT_NE("", model);
  TempDir dir;
  writeFiles(dir.path(),
             {{"app.mc", model},
              {"sensors/sensors.mc",
               "status TEMPERATURE : int;\ncomponent display { top { void refresh(); } }\n"
               "component sensor { status { TEMPERATURE temperature; } }\n"}});
  const auto run = runProcess(MCGEN_PATH, {"--werror", "-o", "gen", "app.mc"}, dir.path());
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ((std::vector<std::string>{"sensor_status_constraint_TEMPERATURE_updates_display.H"}),
            [&] {
              std::vector<std::string> headers;
              for (const std::string& name : listFolder(dir / "gen")) {
                if (name.size() > 2 && name.compare(name.size() - 2, 2, ".H") == 0) {
                  headers.push_back(name);
                }
              }
              return headers;
            }());
}

// The command that draws the thermostat as an SVG picture, run as it stands
// with mcgen on the PATH, in a copy of the examples.
TEST(Docs, TheSvgCommandDrawsThePicture) {
  const std::string command =
      fencedBlockAfter(document("docs/command-line.md"), "<!-- svg command:");
  ASSERT_NE("", command);
  if (!onPath("dot")) {
    ASSERT_FALSE(integrationsRequired()) << "no Graphviz dot";
    GTEST_SKIP() << "no Graphviz dot here";
  }
  TempDir dir;
  writeFiles(dir.path(), {{"examples/thermostat/thermostat.mc",
                           readFile(SOURCE_DIR + "/examples/thermostat/thermostat.mc")}});
  const std::string mcgenFolder = std::filesystem::path(MCGEN_PATH).parent_path().string();
  const auto run = runProcess(
      "/bin/sh", {"-c", "PATH=\"$1:$PATH\" && set -e && " + command, "sh", mcgenFolder},
      dir.path());
  EXPECT_EQ(0, run.exitStatus) << run.err;
  const std::string picture = readFile((dir / "thermostat.svg").string());
  EXPECT_NE(std::string::npos, picture.find("<svg")) << picture.substr(0, 200);
  EXPECT_NE(std::string::npos, picture.find("sensor"));
}

// The newest release of the changelog is the version that the project
// builds, the one `mcgen --version` reports.
// The generator of a few lines, found on the PATH as the text says, writes
// the file that the text shows.
TEST(Docs, TheGeneratorOfAFewLinesWritesWhatTheTextShows) {
  if (!onPath("python3")) {
    if (integrationsRequired()) FAIL() << "no python3 for the generator of the docs";
    GTEST_SKIP() << "no python3 for the generator of the docs";
  }
  const std::string text = document("docs/generators.md");
  const std::string program = fencedBlockAfter(text, "<!-- minimal generator:");
  const std::string output = fencedBlockAfter(text, "<!-- minimal generator's output:");
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(output.empty());
  TempDir dir;
  fs::create_directory(dir / "bin");
  writeFile(dir / "bin/mcgen-gen-names", program);
  fs::permissions(dir / "bin/mcgen-gen-names", fs::perms::owner_all);
  writeFile(dir / "lamp.mc", readFile(SOURCE_DIR + "/examples/lamp/lamp.mc"));
  const char* const path = std::getenv("PATH");
  const ProcessResult run = runProcess(
      "/usr/bin/env",
      {"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"), MCGEN_PATH, "-o",
       "gen", "--generator=names", "lamp.mc"},
      dir.path());
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_TRUE(sameText(output, readFile((dir / "gen/names.py").string())));
}

TEST(Docs, TheChangelogsNewestReleaseIsTheProjectsVersion) {
  const std::string changelog = document("CHANGELOG.md");
  const std::string heading = "\n## [";
  const auto headingAt = changelog.find(heading);
  ASSERT_NE(std::string::npos, headingAt);
  const auto versionAt = headingAt + heading.size();
  EXPECT_EQ(MCGEN_VERSION, changelog.substr(versionAt, changelog.find(']', versionAt) - versionAt));
}

// The page on evolving models shows a model as committed, as edited in the
// working tree, and what --against=HEAD finds between the two.
TEST(Docs, TheFindingsOfAnEditAreMcgensOwn) {
  const std::string text = document("docs/evolving-models.md");
  const std::string before = fencedBlockAfter(text, "<!-- evolving: before app.mc -->");
  const std::string after = fencedBlockAfter(text, "<!-- evolving: after app.mc -->");
  const std::string findings = fencedBlockAfter(text, "<!-- evolving: findings -->");
  ASSERT_FALSE(before.empty() || after.empty() || findings.empty());
  TempDir dir;
  writeFile(dir / "app.mc", before);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"init", "-q"}, {"add", "app.mc"},
        {"-c", "user.name=modegen", "-c", "user.email=modegen@localhost", "-c", "commit.gpgsign=false", "commit", "-q", "-m",
         "before"}}) {
    ASSERT_EQ(0, runProcess("git", command, dir.path()).exitStatus);
  }
  writeFile(dir / "app.mc", after);
  const auto run =
      runProcess(MCGEN_PATH, {"--against=HEAD", "--breaking=all", "app.mc"}, dir.path());
  EXPECT_EQ(3, run.exitStatus);
  EXPECT_TRUE(sameText(findings, run.err));
}

}  // namespace
