#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/diagnostics/QuotedText.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The headers in a folder, without the record of what mcgen wrote.
std::vector<std::string> headersIn(const fs::path& folder) {
  std::vector<std::string> headers;
  // A run that fails may leave no output folder at all. That counts as no headers, which is what
  // the failing rows expect.
  if (!fs::exists(folder)) return headers;
  for (const std::string& name : listFolder(folder)) {
    if (name != ".mcgen-outputs") headers.push_back(name);
  }
  return headers;
}

// Sorting makes the comparison independent of the order in which mcgen lists its outputs. Empty
// text gives no lines, not one empty line.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// One row of the table: the files to create, the command line, and all that the run must leave
// behind.
struct ImportCase {
  const char* name;
  // Path and content of each file, relative to the test's folder. A path that ends in '/' stands
  // for a folder, as in the row where a folder has the name of the import.
  Files files;
  std::vector<std::string> arguments;  // "-o out" comes before them
  int exitStatus;
  // The whole error output, not a part of it. A row with status 0 can have text here too, when
  // mcgen only warns.
  const char* diagnostics;
  // Keep these in byte order, because they are compared with sorted lines without being sorted
  // first. "app.H" comes before "app_status_type_refinement.H", as '.' is less than '_'.
  std::vector<std::string> headers;  // what the output folder holds afterwards
  std::vector<std::pair<std::string, std::string>> hardLinks = {};  // new name, existing file
};

// In the search rows, app.mc uses status T, and the file that must not be chosen declares U.
// Picking the wrong one gives "unknown status type 'T'", as the row with the folders swapped
// shows. In the row with four paths to lib/x.mc, the last is a hard link, so comparing paths
// cannot tell that it is the same file. Its warning is there on purpose: the note attached to it
// shows the name the file was given. Where two files clash, the importer's declaration counts as
// the earlier one and the error is put on the imported file.
const ImportCase IMPORT_CASES[] = {
    {"found beside the importer, not in the current folder",
     {{"models/app.mc", "import \"base.mc\";\ncomponent app { status { T t; } }\n"},
      {"models/base.mc", "status T : int;\ncomponent base { }\n"},
      {"base.mc", "status U : int;\n"}},
     {"models/app.mc"},
     0,
     "",
     {"app.H", "app_status_type_refinement.H"}},
    {"beside the importer comes before the import folders",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { status { T t; } }\n"},
      {"lib.mc", "status T : int;\n"},
      {"inc/lib.mc", "status U : int;\n"}},
     {"-I", "inc", "app.mc"},
     0,
     "",
     {"app.H", "app_status_type_refinement.H"}},
    {"import folders are searched in order",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { status { T t; } }\n"},
      {"one/lib.mc", "status T : int;\n"},
      {"two/lib.mc", "status U : int;\n"}},
     {"-I", "one", "--import-dir", "two", "app.mc"},
     0,
     "",
     {"app.H", "app_status_type_refinement.H"}},
    {"import folders in the other order find the other file",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { status { T t; } }\n"},
      {"one/lib.mc", "status T : int;\n"},
      {"two/lib.mc", "status U : int;\n"}},
     {"-Itwo", "--import-dir=one", "app.mc"},
     1,
     "app.mc:2:26: error: unknown status type 'T'\n",
     {}},
    {"not found: the folders searched, where a folder of that name does not count",
     {{"models/app.mc", "import \"gone.mc\";\ncomponent app { }\n"}, {"inc/gone.mc/", ""}},
     {"-I", "inc", "-I", "other/", "models/app.mc"},
     1,
     "models/app.mc:1:8: error: cannot find 'gone.mc'; looked in 'models', 'inc', 'other/'\n",
     {}},
    {"a cycle, and a file that imports itself",
     {{"a.mc", "import \"b.mc\";\nimport \"a.mc\";\nstatus S : int;\n"
               "component a { status { S s; T t; } }\n"},
      {"b.mc", "import \"a.mc\";\nstatus T : int;\ncomponent b { status { S s; } }\n"}},
     {"a.mc"},
     0,
     "",
     {"a.H", "a_status_type_refinement.H"}},
    // Read twice, the file's declarations would be duplicates. It is named
    // as first reached, also where it is reached later by another path.
    {"one file imported by different paths is read once and named as first reached",
     {{"app.mc", "import \"lib/x.mc\";\nimport \"lib/../lib/x.mc\";\nimport \"x.mc\";\n"
                 "import \"hard.mc\";\nrefine watched { demon P invokes shown.show; }\n"},
      {"lib/x.mc", "status P : int;\ncomponent shown { top { void show(int n); } }\n"
                   "component watched { status { P p; } }\n"}},
     {"-I", "lib", "app.mc"},
     0,
     "app.mc:5:40: warning: service 'shown.show' takes 1 parameter, but the trigger calls it "
     "with none [-Wtrigger-arguments]\n"
     "lib/x.mc:2:30: note: declared here\n",
     {"watched_status_constraint_P_updates_shown.H"},
     {{"hard.mc", "lib/x.mc"}}},
    {"a file named twice, by different paths, is read once",
     {{"app.mc", "component app { }\n"}},
     {"app.mc", "./app.mc"},
     0,
     "",
     {"app.H"}},
    {"a duplicate declaration across an import",
     {{"app.mc", "import \"lib.mc\";\ncomponent c { }\n"}, {"lib.mc", "component c { }\n"}},
     {"app.mc"},
     1,
     "lib.mc:1:11: error: component 'c' is already declared\n"
     "app.mc:2:11: note: previous declaration is here\n",
     {}},
    // Headers of imported files are included together with the importer's.
    {"headers that would clash with those of an import",
     {{"app.mc", "import \"lib.mc\";\ncomponent Ab { }\n"}, {"lib.mc", "component aB { }\n"}},
     {"app.mc"},
     1,
     "lib.mc:1:11: error: header 'aB.H' would have the include guard 'AB_H' of header 'Ab.H'\n"
     "app.mc:2:11: note: 'Ab.H' comes from here\n",
     {}},
    {"headers only for the declarations of the files named",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { }\n"},
      {"lib.mc", "status S : int;\ncomponent lib { status { S s; } }\n"}},
     {"app.mc"},
     0,
     "",
     {"app.H"}},
    {"a file named and also imported counts as named",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { }\n"},
      {"lib.mc", "status S : int;\ncomponent lib { status { S s; } }\n"}},
     {"app.mc", "lib.mc"},
     0,
     "",
     {"app.H", "lib.H", "lib_status_type_refinement.H"}},
    {"a refinement in the importer of components from an import",
     {{"app.mc", "import \"lib.mc\";\nrefine sensor { demon S invokes display.show; }\n"},
      {"lib.mc", "status S : int;\ncomponent sensor { status { S s; } }\n"
                 "component display { top { void show(); } }\n"}},
     {"app.mc"},
     0,
     "",
     {"sensor_status_constraint_S_updates_display.H"}},
    // Names are checked only in a model whose every file was parsed: the
    // unknown type in app.mc is not reported.
    {"errors in imported files, under their names; names are then not checked",
     {{"app.mc",
       "import \"lib.mc\";\nimport \"sub/gone.mc\";\ncomponent app { status { X x; } }\n"},
      {"lib.mc", "status S int;\n"}},
     {"app.mc"},
     1,
     "app.mc:2:8: error: cannot find 'sub/gone.mc'; looked in '.'\n"
     "lib.mc:1:10: error: expected ':', found 'int'\n",
     {}},
    {"import paths that are not allowed, and imports where they cannot stand",
     {{"m.mc", "import lib.mc;\nimport \"\";\nimport \"a\\b.mc\";\nimport \"/abs/x.mc\";\n"
               "import \"open.mc;\ncomponent c { import \"x.mc\"; }\n"}},
     {"m.mc"},
     1,
     "m.mc:1:8: error: expected a path in double quotes, found 'lib'\n"
     "m.mc:2:8: error: an import must name a file\n"
     "m.mc:3:8: error: import path 'a\\b.mc' holds a backslash; folders are separated by '/'\n"
     "m.mc:4:8: error: import path '/abs/x.mc' is absolute; imports are found relative to the "
     "importing file's folder and the import folders\n"
     "m.mc:5:8: error: unterminated string\n"
     "m.mc:6:15: error: expected 'status', 'top' or 'bottom', found 'import'\n",
     {}},
};

TEST(McgenImports, EachCaseGivesItsDiagnosticsAndHeaders) {
  for (const ImportCase& c : IMPORT_CASES) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFiles(dir.path(), c.files);
    // A hard link needs an existing target, so the links are made after the files are written.
    for (const auto& [link, target] : c.hardLinks) fs::create_hard_link(dir / target, dir / link);
    // The first lines of the diagnostics; diagnostics_test.cpp shows the rest.
    std::vector<std::string> arguments{"-o", "out", "--no-source"};
    // The row's own arguments come last, so the model files end the command line.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = runProcess(MCGEN_PATH, arguments, dir.path());
    EXPECT_EQ(c.exitStatus, run.exitStatus);
    EXPECT_TRUE(sameText(c.diagnostics, run.err));
    EXPECT_EQ(c.headers, headersIn(dir / "out"));

    // --list-outputs names the headers that a run writes, and writes none.
    fs::remove_all(dir / "out");
    // The other arguments stay as they were, "-o out" among them, which is why each listed name is
    // expected with "out/" in front.
    arguments.insert(arguments.begin(), "--list-outputs");
    const auto listed = runProcess(MCGEN_PATH, arguments, dir.path());
    EXPECT_EQ(c.exitStatus, listed.exitStatus);
    std::vector<std::string> expected;
    // A run that fails must list nothing, not even the headers of files that were in order.
    if (c.exitStatus == 0) {
      for (const std::string& header : c.headers) expected.push_back("out/" + header);
    }
    EXPECT_EQ(expected, sortedLines(listed.out));
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// Headers do not depend on which file a declaration comes from.
TEST(McgenImports, HeadersAreTheSameAsFromOneFile) {
  // The same declarations are given once as a single file and once split, with the refinement in
  // app.mc and the components in lib.mc.
  const std::string library =
      "status S : int;\ncomponent sensor { status { S s; } }\n"
      "component display { top { void show(); } }\n";
  const std::string refinement = "refine sensor { demon S invokes display.show; }\n";
  const std::string header = "sensor_status_constraint_S_updates_display.H";
  TempDir dir;
  writeFiles(dir.path(), {{"one.mc", library + refinement},
                   {"app.mc", "import \"lib.mc\";\n" + refinement},
                   {"lib.mc", library}});
  ASSERT_EQ(0, runProcess(MCGEN_PATH, {"-o", "whole", "one.mc"}, dir.path()).exitStatus);
  ASSERT_EQ(0, runProcess(MCGEN_PATH, {"-o", "split", "app.mc"}, dir.path()).exitStatus);
  // Only the header of the refinement is compared, because the two folders do not hold the same
  // set. lib.mc is imported but not named on the command line, so the split run writes no headers
  // for its components.
  EXPECT_TRUE(sameText(readFile((dir / "whole" / header).string()),
                       readFile((dir / "split" / header).string())));
}

// An import is read, never written, and only a regular file counts: a FIFO
// of that name would make mcgen wait for ever.
TEST(McgenImports, ImportedFilesMustBeRegularFiles) {
  TempDir dir;
  writeFiles(dir.path(), {{"app.mc", "import \"pipe.mc\";\ncomponent app { }\n"},
                   {"inc/pipe.mc", "component lib { }\n"}});
  // The FIFO lies beside app.mc, where the search looks first. mcgen has to pass over it and go on
  // to inc/pipe.mc, so a successful run shows both that it was skipped and that the search went
  // on.
  ASSERT_EQ(0, ::mkfifo((dir / "pipe.mc").c_str(), 0644));
  const auto run = runProcess(MCGEN_PATH, {"--list-outputs", "-I", "inc", "app.mc"}, dir.path());
  EXPECT_EQ(0, run.exitStatus) << run.err;
  // No output folder is given, so the header is listed without one. lib.H is absent because its
  // file is only imported.
  EXPECT_EQ("app.H\n", run.out);
}

// A chain of imports that go up a folder and down again ("../d1/c1.mc"
// from d1/c0.mc) is as deep as it likes: each path is joined without its
// "d1/..", so no path grows past what the system takes, and diagnostics
// name each file by its short path.
TEST(McgenImports, AChainThroughTheParentFolderStaysShort) {
  // Joined without being shortened, the name of the last file would be "d1/", then "../d1/" 600
  // times, then "c600.mc": 3 + 3600 + 7 = 3610 characters. The expected diagnostics have
  // "d1/c600.mc" instead.
  constexpr int DEPTH = 600;
  TempDir dir;
  Files files;
  for (int i = 0; i < DEPTH; ++i) {
    const std::string n = std::to_string(i);
    files.push_back({"d1/c" + n + ".mc", "import \"../d1/c" + std::to_string(i + 1) +
                                             ".mc\";\ncomponent c" + n + " { }\n"});
  }
  // The file at the end of the chain is wrong on purpose, since an error is what makes its name
  // visible. The one wrong '=' gives two errors: the character itself in column 10, and then the
  // missing ':' noticed at `int` in column 12.
  files.push_back({"d1/c" + std::to_string(DEPTH) + ".mc", "status S = int;\n"});
  writeFiles(dir.path(), files);
  const auto run = runProcess(MCGEN_PATH, {"--no-source", "d1/c0.mc"}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_TRUE(sameText("d1/c600.mc:1:10: error: unexpected character '='\n"
                       "d1/c600.mc:1:12: error: expected ':', found 'int'\n",
                       run.err));
  // With a valid last file the whole chain parses, and the second run shows that 600 imported
  // files add nothing to the outputs of the one that is named.
  writeFile(dir / "d1/c600.mc", "component end { }\n");
  const auto listed = runProcess(MCGEN_PATH, {"--list-outputs", "d1/c0.mc"}, dir.path());
  EXPECT_EQ(0, listed.exitStatus) << listed.err;
  EXPECT_EQ("c0.H\n", listed.out);
}

// Over a symbolic link to a folder, ".." is the folder above the link's
// target, as the system reads it: that part of the path is kept.
TEST(McgenImports, TheParentOfALinkedFolderIsTheSystemsOne) {
  TempDir dir;
  writeFiles(dir.path(), {{"app/main.mc", "import \"lib/x.mc\";\ncomponent app { status { T t; } }\n"},
                          {"app/common/c.mc", "status U : int;\n"},
                          {"real/lib/x.mc", "import \"../common/c.mc\";\n"},
                          {"real/common/c.mc", "status T : int;\nstatus T2 = int;\n"}});
  fs::create_directory_symlink("../real/lib", dir / "app/lib");
  const auto run = runProcess(MCGEN_PATH, {"--no-source", "app/main.mc"}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_TRUE(sameText("app/lib/../common/c.mc:2:11: error: unexpected character '='\n"
                       "app/lib/../common/c.mc:2:13: error: expected ':', found 'int'\n",
                       run.err));
}

// An import that climbs above "/" stays at "/", as the system reads it, and
// its file is named so.
TEST(McgenImports, APathThatClimbsAboveTheRootIsNamedFromTheRoot) {
  TempDir dir;
  const fs::path root = fs::canonical(dir.path());
  writeFiles(root, {{"deep/app.mc", ""}});
  fs::create_symlink("loop.mc", root / "loop.mc");
  std::string climb;
  for (const auto& part : root / "deep") {
    if (part != root.root_directory()) climb += "../";
  }
  climb += "../../..";
  writeFile(root / "deep/app.mc", "import \"" + climb + (root / "loop.mc").string() + "\";\n");
  const auto run = runProcess(MCGEN_PATH, {"--no-source", (root / "deep/app.mc").string()},
                              dir.path());
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(0u, run.err.find((root / "deep/app.mc").string() + ":1:8: error: cannot read " +
                             quote((root / "loop.mc").string()) + ": "))
      << run.err;
}

// A path that the system cannot look at ends the search with the system's
// reason, not as a file that is not there.
TEST(McgenImports, WhatStopsTheSearchIsReportedAsItIs) {
  struct Case {
    const char* name;
    std::string importPath;
    const char* reason;
  };
  const Case cases[] = {
      {"a loop of symbolic links", "loop.mc", "Too many levels of symbolic links"},
      {"a name too long", std::string(300, 'n') + ".mc", "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFiles(dir.path(), {{"app.mc", "import \"" + c.importPath + "\";\n"},
                            {"inc/" + c.importPath.substr(0, 200), "component lib { }\n"}});
    fs::create_symlink("loop.mc", dir / "loop.mc");
    const auto run = runProcess(MCGEN_PATH, {"--no-source", "-I", "inc", "app.mc"}, dir.path());
    EXPECT_EQ(1, run.exitStatus);
    // A path longer than a message quotes whole is cut.
    EXPECT_TRUE(sameText("app.mc:1:8: error: cannot read " + quote(c.importPath) + ": " +
                             c.reason + "\n",
                         run.err));
  }
}

}  // namespace
