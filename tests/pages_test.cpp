// The reference pages of --doc: their text, their place among a run's
// outputs, and the HTML page as XML and as a browser draws it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CMakeProject.h"
#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

// Runs the mcgen program with --doc and judges what it leaves behind: pages against golden files,
// the dependency file and output record, exact complaints, a screenshot, and a CMake build. Each
// test makes a temporary folder of its own and starts its runs there, so that relative names such
// as out/thermostat.html are looked for under that folder. The model paths shared here come from
// the test sources and must hold from any working folder. Where a test runs mcgen more than once,
// the later runs build on the folder as the earlier ones left it.
const fs::path ROOT = fs::path(MODEGEN_TEST_SOURCE_DIR).parent_path();
const std::string THERMOSTAT = (ROOT / "examples/thermostat/thermostat.mc").string();
const std::string ALARM = dataPath("pages/alarm.mc");
const std::string DEVICES_FOLDER = dataPath("pages/devices");

ProcessResult mcgen(const fs::path& dir, const std::vector<std::string>& arguments) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

// Whether `path` holds well-formed XML, as Python's parser reads it; the
// parser's complaint otherwise.
std::string xmlProblem(const fs::path& path) {
  // The path travels as sys.argv[1] and not inside the Python code, so quotes or blanks in it need
  // no escaping. A parse error ends Python with a non-zero status and its traceback on standard
  // error.
  const ProcessResult parsed = runProcess(
      "python3", {"-c", "import sys, xml.etree.ElementTree as e; e.parse(sys.argv[1])",
                  path.string()},
      path.parent_path());
  return parsed.exitStatus == 0 ? "" : parsed.err;
}

struct PageCase {
  const char* name;
  std::vector<std::string> arguments;  // after --doc=FORMAT -o out
  // Names without extension, so that one case serves both formats. They are compared as a list
  // with the folder's listing, so several pages would have to stand in the listing's order.
  std::vector<std::string> pages;      // the pages written
};

// The alarm case finds its import through -I but expects only the alarm page: an imported file
// gets no page unless it is named as an argument too.
const PageCase CASES[] = {
    {"the thermostat", {THERMOSTAT}, {"thermostat"}},
    {"a model that imports another, linked to its page", {"-I", DEVICES_FOLDER, ALARM}, {"alarm"}},
    {"doc comments that hold what is no character", {dataPath("pages/bell.mc")}, {"bell"}},
};

TEST(Pages, EachFormatGivesTheGoldenPageOfEachNamedFile) {
  for (const PageCase& c : CASES) {
    for (const char* format : {"markdown", "html"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + format);
      TempDir dir;
      std::vector<std::string> arguments{std::string("--doc=") + format, "-o", "out"};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const ProcessResult run = mcgen(dir.path(), arguments);
      ASSERT_EQ(0, run.exitStatus) << run.err;
      // Wrapped in std::string because == on two `const char*` would compare addresses, not
      // letters.
      const std::string extension = std::string(format) == "html" ? ".html" : ".md";
      std::vector<std::string> expected;
      for (const std::string& page : c.pages) expected.push_back(page + extension);
      std::vector<std::string> written;
      for (const std::string& name : listFolder(dir / "out")) {
        // Skips the output record, .mcgen-outputs, which mcgen keeps in the same folder as the
        // pages.
        if (name[0] != '.') written.push_back(name);
      }
      // Comparing whole lists also catches a page too many, such as a devices page in the alarm
      // case.
      EXPECT_EQ(expected, written);
      for (const std::string& page : expected) {
        EXPECT_TRUE(matchesGolden(readFile((dir / "out" / page).string()), "pages/" + page));
        if (extension == ".html") {
          EXPECT_EQ("", xmlProblem(dir / "out" / page));
        }
      }
    }
  }
}

// A run over both files writes both pages, each linked from the other's.
TEST(Pages, ARunOverAFileAndItsImportWritesBothPages) {
  TempDir dir;
  const ProcessResult run =
      mcgen(dir.path(), {"--doc=markdown", "-o", "out", "-I", DEVICES_FOLDER, ALARM,
                         DEVICES_FOLDER + "/devices.mc"});
  ASSERT_EQ(0, run.exitStatus) << run.err;
  // The fragment of this link and the id looked for in devices.md below must stay the same text,
  // or the link leads nowhere.
  EXPECT_NE(std::string::npos,
            readFile((dir / "out/alarm.md").string()).find("(devices.md#component-lamp)"));
  const std::string devices = readFile((dir / "out/devices.md").string());
  EXPECT_NE(std::string::npos, devices.find("<a id=\"component-lamp\"></a>"));
  EXPECT_NE(std::string::npos, devices.find("when [`alarm`](alarm.md#component-alarm)'s"));
}

// Listed, in the dependency file and the record, and pruned like headers:
// a run of the other format takes the pages of the first away.
TEST(Pages, AreListedInTheDependencyFileAndPruned) {
  TempDir dir;
  const ProcessResult listed =
      mcgen(dir.path(), {"--list-outputs", "--doc=html", "-o", "out", THERMOSTAT});
  EXPECT_EQ("out/thermostat.html\n", listed.out) << listed.err;
  ASSERT_EQ(0, mcgen(dir.path(), {"--doc=html", "--depfile", "pages.d", "-o", "out", THERMOSTAT})
                   .exitStatus);
  // Position 0, not merely found: the page must be the target that opens the dependency file.
  EXPECT_EQ(0u, readFile((dir / "pages.d").string()).find("out/thermostat.html:"));
  // The blanks on both sides make this match a whole field, and the name is relative to the output
  // folder, without "out/".
  EXPECT_NE(std::string::npos,
            readFile((dir / "out/.mcgen-outputs").string()).find(" thermostat.html "));
  // Has to share `out` with the HTML run above: in a fresh folder the missing thermostat.html
  // would prove nothing about pruning.
  const ProcessResult pruned =
      mcgen(dir.path(), {"--doc=markdown", "--prune", "-o", "out", THERMOSTAT});
  ASSERT_EQ(0, pruned.exitStatus) << pruned.err;
  EXPECT_FALSE(fs::exists(dir / "out/thermostat.html"));
  EXPECT_TRUE(fs::exists(dir / "out/thermostat.md"));
}

TEST(Pages, WhatARunCannotWriteIsRefusedBeforeAnything) {
  TempDir dir;
  // The two files called lamp.mc differ in folder and component but share a stem, so both would
  // become out/lamp.html. The blank in the third name is what makes it unfit for a page.
  writeFiles(dir.path(), {{"a/lamp.mc", "component lamp { }\n"},
                          {"b/lamp.mc", "component light { }\n"},
                          {"my lamp.mc", "component lamp { }\n"}});
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string err;
  } cases[] = {
      {{"--doc=html", "-o", "out", "a/lamp.mc", "b/lamp.mc"},
       1,
       "mcgen: cannot write out/lamp.html for both a/lamp.mc and b/lamp.mc\n"},
      {{"--doc=html", "-o", "out", "my lamp.mc"},
       1,
       "mcgen: cannot name the page of my lamp.mc: 'my lamp' is not a plain file name: letters, "
       "digits, '_', '-' and '.', starting with a letter\n"},
      {{"--doc=html", "--mocks", "a/lamp.mc"},
       2,
       "mcgen: options '--doc' and '--mocks' cannot be given together\nTry 'mcgen --help'.\n"},
      {{"--doc=html", "--umbrella", "all.h", "a/lamp.mc"},
       2,
       "mcgen: options '--doc' and '--umbrella' cannot be given together\nTry 'mcgen --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // The cases share one folder, so an `out` made by one of them would fail the check in those
    // after it as well.
    const ProcessResult run = mcgen(dir.path(), c.arguments);
    EXPECT_EQ(c.exitStatus, run.exitStatus);
    EXPECT_EQ(c.err, run.err);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// Headless Chromium draws the thermostat's page: a picture of the window's
// size, not one colour, with the dark of text and the page's colours in it.
TEST(Pages, ChromiumDrawsTheThermostatsPage) {
  const std::string chromium = "/usr/bin/chromium";
  if (!fs::exists(chromium) || !onPath("python3")) {
    // Where integrations are required a missing tool fails the test here; elsewhere the assertion
    // passes and the test is skipped.
    ASSERT_FALSE(integrationsRequired()) << "no chromium or no python3";
    GTEST_SKIP() << "no chromium or no python3 here";
  }
  TempDir dir;
  ASSERT_EQ(0, mcgen(dir.path(), {"--doc=html", "-o", "out", THERMOSTAT}).exitStatus);
  // The profile lies in the temporary folder, so the run neither reads nor changes the profile of
  // whoever runs the test.
  std::vector<std::string> arguments{"--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync",
                                     "--user-data-dir=" + (dir / "profile").string(),
                                     "--window-size=900,1200",
                                     "--screenshot=" + (dir / "page.png").string()};
  // Chromium's sandbox will not start as root; a user keeps it.
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");
  // Needs an absolute path: its leading slash ends the empty host part of the file URL.
  arguments.push_back("file://" + (dir / "out/thermostat.html").string());
  const ProcessResult drawn = runProcess(chromium, arguments, dir.path());
  ASSERT_EQ(0, drawn.exitStatus) << drawn.err;
  const ProcessResult stats = runProcess(
      "python3", {MODEGEN_TEST_SOURCE_DIR "/png_stats.py", (dir / "page.png").string()}, dir.path());
  ASSERT_EQ(0, stats.exitStatus) << stats.err;
  // "WIDTH HEIGHT COLOURS DARK": its size, how many colours, and the
  // thousandths of its pixels that are dark (text).
  int width = 0, height = 0, colours = 0, dark = 0;
  // sscanf returns how many numbers it could read, so anything short of all four stops the test
  // before they are judged.
  ASSERT_EQ(4, std::sscanf(stats.out.c_str(), "%d %d %d %d", &width, &height, &colours, &dark))
      << stats.out;
  EXPECT_EQ(900, width);
  EXPECT_EQ(1200, height);
  EXPECT_GT(colours, 20) << "a page of few colours: blank?";
  // In thousandths: one stands for 1080 of the 900 by 1200 pixels. The least that passes is 3,
  // about 3240 dark pixels, and the upper bound below is half the picture.
  EXPECT_GT(dark, 2) << "hardly any text";
  EXPECT_LT(dark, 500) << "a page mostly dark";
}

// modegen_generate_headers(... DOCS html) in a project of its own.
TEST(Pages, TheCMakeFunctionWritesThemWithDocs) {
  TempDir dir;
  writeFile(dir / "thermostat.mc", readFile(THERMOSTAT));
  writeFile(dir / "CMakeLists.txt",
            cmakeProjectWithModegen("pages_use", MCGEN_PATH) +
                "modegen_generate_headers(TARGET thermostat_pages MODELS thermostat.mc DOCS html)\n");
  ASSERT_EQ("", builtCMakeProject(dir.path(), CMAKE_COMMAND_PATH));
  // The pages have a `doc` folder of their own below the target's, and the last check makes sure
  // that no header lands among them.
  const fs::path folder = dir / "build/modegen/thermostat_pages/doc";
  EXPECT_TRUE(fs::exists(folder / "thermostat.html"));
  EXPECT_FALSE(fs::exists(folder / "thermostat.H"));
}

}  // namespace
