#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "mcgen/DependencyFile.h"
#include "mcgen/OutputRecord.h"

namespace fs = std::filesystem;

namespace {

ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

constexpr long OLD_TIME = 1000000000;

void setOldMtime(const fs::path& path) {
  const timespec old[2] = {{OLD_TIME, 0}, {OLD_TIME, 0}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), old, 0)) << path;
}

long mtimeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return info.st_mtim.tv_sec;
}

// A model in a folder with a blank in its name that imports one file from
// beside it and one from an import folder.
const std::vector<std::pair<std::string, std::string>> LIBRARY_MODEL{
    {"my models/app.mc",
     "import \"base.mc\";\nimport \"units.mc\";\n"
     "refine sensor { demon S invokes display.show; }\ncomponent app { status { S s; } }\n"},
    {"my models/base.mc", "component sensor { status { S s; } }\n"},
    {"lib/units.mc", "status S : int;\ncomponent display { top { void show(); } }\n"},
};

const std::vector<std::string> LIBRARY_RUN{"-o", "gen", "--depfile", "deps/app.d",
                                           "--stamp", "app.stamp", "-I", "lib",
                                           "my models/app.mc"};

struct MakePath {
  const char* path;
  bool target;
  const char* written;  // null: refused
};

// Each accepted form is read back as the path by GNU Make and by Ninja (see
// MakeAndNinjaReadTheDependencyFileAsWritten for some of them).
const MakePath MAKE_PATHS[] = {
    {"gen/sb.H", true, "gen/sb.H"},
    {"my lib/a b.mc", false, "my\\ lib/a\\ b.mc"},
    {"a#b", true, "a\\#b"},
    {"a$b", true, "a$$b"},
    {"c:/x", false, "c\\:/x"},
    {"a\\b", false, "a\\b"},
    {"a\\ b", false, "a\\\\\\ b"},
    {"a\\\\ b", false, "a\\\\\\\\\\ b"},
    {"x%y=z.mc", false, "x%y=z.mc"},
    {"-+,.@!{}]~_/\xc3\xa4.mc", false, "-+,.@!{}]~_/\xc3\xa4.mc"},
    // Ninja ends a path at these; Make globs some of them.
    {"a&b", false, nullptr},
    {"a*b", false, nullptr},
    {"a?b", false, nullptr},
    {"a[b]", false, nullptr},
    {"a;b", false, nullptr},
    {"a'b", false, nullptr},
    {"a(b)", false, nullptr},
    {"a\tb", false, nullptr},
    {"a\nb", false, nullptr},
    // Make reads these otherwise than Ninja.
    {"~/x.mc", false, nullptr},
    {"a:", false, nullptr},
    {"a\\", false, nullptr},
    {"a\\#b", false, nullptr},
    {"a\\:b", false, nullptr},
    {"a\\$b", false, nullptr},
    // A pattern rule, a variable.
    {"x%y.H", true, nullptr},
    {"x=y.H", true, nullptr},
};

TEST(DependencyFile, PathsAreWrittenSoThatMakeAndNinjaReadThemAlike) {
  for (const MakePath& c : MAKE_PATHS) {
    std::string written = "untouched";
    const bool accepted = writeMakePath(c.path, c.target, written);
    EXPECT_EQ(c.written != nullptr, accepted) << c.path;
    EXPECT_EQ(c.written ? c.written : "untouched", written) << c.path;
  }
}

TEST(DependencyFile, ARunWithImportsAndBlanksGivesItsExactText) {
  TempDir dir;
  writeFiles(dir.path(), LIBRARY_MODEL);
  const auto run = mcgen(LIBRARY_RUN, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_TRUE(matchesGolden(readFile((dir / "deps/app.d").string()), "mcgen/app.d"));
}

// For Ninja, whose dependency files may name only what the build declares:
// the one target given, the same prerequisites.
TEST(DependencyFile, ATargetGivenIsTheOneTarget) {
  TempDir dir;
  writeFiles(dir.path(), LIBRARY_MODEL);
  std::vector<std::string> arguments = LIBRARY_RUN;
  arguments.insert(arguments.begin(), {"--depfile-target", "gen/the anchor"});
  const auto run = mcgen(arguments, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  std::string expected = readFile(dataPath("mcgen/app.d"));
  expected.replace(0, expected.find(": "), "gen/the\\ anchor");
  EXPECT_TRUE(sameText(expected, readFile((dir / "deps/app.d").string())));
}

// For a build that declares the headers: the list as --list-outputs prints
// it, and the list of their names, each rewritten only when it changes, so
// that its time says when the set of headers changed; --model names a model
// as an argument after the options. The names do not depend on how the
// output folder is spelled: a listing without -o leaves alone what a run
// with it wrote.
TEST(DependencyFile, TheOutputsAndNamesFilesChangeOnlyWithTheSetOfHeaders) {
  TempDir dir;
  writeFiles(dir.path(), {{"m.mc", "component a { }\ncomponent b { }\n"}});
  const auto listed = mcgen({"--list-outputs", "--outputs-file", "m.list", "--names-file",
                             "m.names", "-o", "gen", "--model=m.mc"}, dir);
  ASSERT_EQ(0, listed.exitStatus) << listed.err;
  EXPECT_EQ("gen/a.H\ngen/b.H\n", listed.out);
  EXPECT_EQ(listed.out, readFile((dir / "m.list").string()));
  EXPECT_EQ("a.H\nb.H\n", readFile((dir / "m.names").string()));
  EXPECT_FALSE(fs::exists(dir / "gen")) << "--list-outputs writes no header";

  const std::vector<std::string> run = {"-o", "gen", "--outputs-file", "m.list", "--names-file",
                                        "./gen/../m.names", "m.mc"};
  setOldMtime(dir / "m.list");
  setOldMtime(dir / "m.names");
  writeFile(dir / "m.mc", "component a { top { void run(); } }\ncomponent b { }\n");
  ASSERT_EQ(0, mcgen(run, dir).exitStatus);
  EXPECT_EQ(OLD_TIME, mtimeOf(dir / "m.list")) << "the same headers: the list left alone";
  EXPECT_EQ(OLD_TIME, mtimeOf(dir / "m.names")) << "the same headers: the names left alone";
  const auto unplaced = mcgen({"--list-outputs", "--names-file", "m.names", "m.mc"}, dir);
  EXPECT_EQ("a.H\nb.H\n", unplaced.out);
  EXPECT_EQ(OLD_TIME, mtimeOf(dir / "m.names")) << "listed without -o: the names left alone";

  writeFile(dir / "m.mc", "component a { }\ncomponent c { }\n");
  ASSERT_EQ(0, mcgen(run, dir).exitStatus);
  EXPECT_EQ("gen/a.H\ngen/c.H\n", readFile((dir / "m.list").string()));
  EXPECT_EQ("a.H\nc.H\n", readFile((dir / "m.names").string()));

  // Not after an error.
  writeFile(dir / "m.mc", "component a { }\ncomponent a { }\n");
  EXPECT_EQ(1, mcgen(run, dir).exitStatus);
  EXPECT_EQ("gen/a.H\ngen/c.H\n", readFile((dir / "m.list").string()));
  EXPECT_EQ("a.H\nc.H\n", readFile((dir / "m.names").string()));
}

// A build's early check: never fails and shows its diagnostics; after an
// error the stamp is gone, for the build to miss, and the dependency file
// names a path that can never exist, so that the next build runs it again.
// The anchor is made only when missing.
TEST(DependencyFile, ARunAheadOfTheBuildNeverFailsAndHasTheBuildMissItsStamp) {
  TempDir dir;
  writeFiles(dir.path(), {{"m.mc", "component a { }\ncomponent a { }\n"}});
  const std::vector<std::string> ahead{"--ahead-of-build", "anchor", "--depfile", "m.d",
                                       "--depfile-target", "anchor", "--stamp", "m.stamp",
                                       "-o", "gen", "m.mc"};
  const std::string afterAnError =
      "anchor: \\\n m.mc \\\n anchor/failed\n\nm.mc:\n\nanchor/failed:\n";
  writeFile(dir / "m.stamp", "");
  auto run = mcgen(ahead, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.err.find("m.mc:2:11: error: ")) << run.err;
  EXPECT_FALSE(fs::exists(dir / "m.stamp"));
  EXPECT_EQ(afterAnError, readFile((dir / "m.d").string()));
  EXPECT_TRUE(fs::exists(dir / "anchor"));
  EXPECT_FALSE(fs::exists(dir / "gen/a.H"));

  setOldMtime(dir / "anchor");
  writeFile(dir / "m.mc",
            "component a { top { void run(int x); } }\ncomponent b { status { S s; } }\n"
            "status S : int;\nrefine b { demon S invokes a.run; }\n");
  run = mcgen(ahead, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.err.find("warning: ")) << run.err;
  EXPECT_TRUE(fs::exists(dir / "m.stamp"));
  EXPECT_TRUE(fs::exists(dir / "gen/a.H"));
  EXPECT_EQ("anchor: \\\n m.mc\n\nm.mc:\n", readFile((dir / "m.d").string()));
  EXPECT_EQ(OLD_TIME, mtimeOf(dir / "anchor"));

  // An error after a success: the headers stay as they were.
  const std::string header = readFile((dir / "gen/a.H").string());
  writeFile(dir / "m.mc", "component a { }\ncomponent a { }\n");
  run = mcgen(ahead, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.err.find("m.mc:2:11: error: ")) << run.err;
  EXPECT_FALSE(fs::exists(dir / "m.stamp"));
  EXPECT_EQ(afterAnError, readFile((dir / "m.d").string()));
  EXPECT_EQ(header, readFile((dir / "gen/a.H").string()));

  // A build's own run after such a check (--if-unstamped): nothing while the
  // stamp is there, the error once it is gone.
  const std::vector<std::string> own{"--if-unstamped", "--stamp", "m.stamp", "-o", "gen", "m.mc"};
  run = mcgen(own, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_NE(std::string::npos, run.err.find("m.mc:2:11: error: ")) << run.err;
  writeFile(dir / "m.stamp", "");
  run = mcgen(own, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ("", run.err);
}

// A build that compares the stamp with the model files runs mcgen once after
// a change, though unchanged headers keep their times.
TEST(DependencyFile, TheStampIsMadeAndBumpedOnEverySuccessfulRun) {
  TempDir dir;
  writeFiles(dir.path(), LIBRARY_MODEL);
  ASSERT_EQ(0, mcgen({"-o", "gen", "--stamp", "stamps/app", "-I", "lib", "my models/app.mc"}, dir)
                   .exitStatus);
  ASSERT_TRUE(fs::is_regular_file(dir / "stamps/app"));
  EXPECT_EQ(0u, fs::file_size(dir / "stamps/app"));

  writeFile(dir / "stamps/app", "kept\n");
  setOldMtime(dir / "stamps/app");
  setOldMtime(dir / "gen/app.H");
  ASSERT_EQ(0, mcgen({"-o", "gen", "--stamp", "stamps/app", "-I", "lib", "my models/app.mc"}, dir)
                   .exitStatus);
  EXPECT_GT(mtimeOf(dir / "stamps/app"), OLD_TIME);
  EXPECT_EQ("kept\n", readFile((dir / "stamps/app").string()));
  EXPECT_EQ(OLD_TIME, mtimeOf(dir / "gen/app.H")) << "an unchanged header keeps its time";
}

// What stops a run: an error in an imported model, a header that cannot be
// written, a path that the dependency file cannot hold.
TEST(DependencyFile, NeitherFileIsWrittenOrTouchedOnErrors) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> changes;
    std::vector<std::string> arguments;
    const char* diagnostics;
  };
  const Case cases[] = {
      {"an error in an imported file",
       {{"lib/units.mc", "status S int;\n"}},
       LIBRARY_RUN,
       "lib/units.mc:1:10: error: expected ':', found 'int'\n"
       "    1 | status S int;\n"
       "      |          ^~~\n"},
      {"a header that cannot be written",
       {{"gen/app.H/", ""}},
       LIBRARY_RUN,
       "mcgen: cannot write gen/app.H: Is a directory\n"},
      {"a path that the dependency file cannot hold",
       {{"lib&more/units.mc", "status S : int;\ncomponent display { top { void show(); } }\n"}},
       {"-o", "gen", "--depfile", "deps/app.d", "--stamp", "app.stamp", "-I", "lib&more",
        "my models/app.mc"},
       "mcgen: cannot write deps/app.d: Make and Ninja would not read 'lib&more/units.mc' "
       "alike\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFiles(dir.path(), LIBRARY_MODEL);
    writeFiles(dir.path(), {{"deps/app.d", "earlier\n"}, {"app.stamp", ""}});
    setOldMtime(dir / "deps/app.d");
    setOldMtime(dir / "app.stamp");
    writeFiles(dir.path(), c.changes);
    const auto run = mcgen(c.arguments, dir);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_TRUE(sameText(c.diagnostics, run.err));
    EXPECT_EQ("earlier\n", readFile((dir / "deps/app.d").string()));
    EXPECT_EQ(OLD_TIME, mtimeOf(dir / "deps/app.d"));
    EXPECT_EQ(OLD_TIME, mtimeOf(dir / "app.stamp"));
    EXPECT_EQ((std::vector<std::string>{"app.d"}), listFolder(dir / "deps"));
  }
}

TEST(DependencyFile, ListOutputsWritesNeitherFile) {
  TempDir dir;
  writeFiles(dir.path(), LIBRARY_MODEL);
  std::vector<std::string> arguments = LIBRARY_RUN;
  arguments.insert(arguments.begin(), "--list-outputs");
  const auto run = mcgen(arguments, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("gen/app.H\ngen/app_status_type_refinement.H\n"
            "gen/sensor_status_constraint_S_updates_display.H\n",
            run.out);
  EXPECT_EQ((std::vector<std::string>{"lib", "my models"}), listFolder(dir.path()));
}

bool hasTool(const char* tool) {
  return runProcess("/bin/sh", {"-c", std::string("command -v ") + tool}, ".").exitStatus == 0;
}

// The proof of the escapes: Make and Ninja take the stamp for up to date
// only when they find every model file under the name that mcgen read.
TEST(DependencyFile, MakeAndNinjaReadTheDependencyFileAsWritten) {
  if (!hasTool("make") || !hasTool("ninja")) MODEGEN_SKIP_WITHOUT("needs GNU Make and Ninja");
  TempDir dir;
  const std::string model = "we#ird $name: \\ x/m.mc";
  writeFiles(dir.path(), {{model, "component m { }\n"}});
  ASSERT_EQ(0, mcgen({"-o", "o d", "--depfile", "m.d", "--stamp", "st#amp", model}, dir)
                   .exitStatus);
  // The rule's recipe would fail; the build must see nothing to do.
  writeFile(dir / "Makefile", "all: st\\#amp\ninclude m.d\nst\\#amp:\n\tfalse\n");
  const auto make = runProcess("make", {}, dir.path());
  EXPECT_EQ(0, make.exitStatus) << make.out << make.err;
  EXPECT_EQ("make: Nothing to be done for 'all'.\n", make.out + make.err);

  // Ninja records what the depfile names after the rule has run, and then
  // finds every one of them.
  writeFile(dir / "build.ninja",
            "rule mcgen\n  command = true\n  depfile = m.d\n  deps = gcc\n"
            "build st#amp o$ d/m.H: mcgen\n");
  const auto ninja =
      runProcess("/bin/sh", {"-c", "ninja >/dev/null && ninja && ninja -t deps"}, dir.path());
  EXPECT_EQ(0, ninja.exitStatus) << ninja.out << ninja.err;
  EXPECT_EQ("ninja: no work to do.\n"
            "st#amp: #deps 1, ",
            ninja.out.substr(0, 39));
  EXPECT_NE(std::string::npos, ninja.out.find("\n    " + model + "\n")) << ninja.out;
}

}  // namespace

namespace {

// Components a, b and c in one model; the second drops b and c.
const std::string THREE_COMPONENTS = "component a { }\ncomponent b { }\ncomponent c { }\n";
const std::string ONE_COMPONENT = "component a { }\n";

// A record line in the format mcgen reads, for the file at `path` as it is
// now, under `name`.
std::string recordLineFor(const std::string& runs, const std::string& name,
                          const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(0, ::stat(path.c_str(), &info)) << path;
  char line[128];
  std::snprintf(line, sizeof line, " %llu %llu %lld.%09ld\n",
                static_cast<unsigned long long>(info.st_ino),
                static_cast<unsigned long long>(info.st_size),
                static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
  return runs + " " + name + line;
}

TEST(Prune, RemovesOnlyTheHeadersThatItWroteEarlierAndNoLongerWrites) {
  TempDir dir;
  writeFiles(dir.path(), {{"m.mc", THREE_COMPONENTS}, {"other.mc", "component o { }\n"}});
  ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, dir).exitStatus);
  // Another model's headers in the same folder are that model's.
  ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "other.mc"}, dir).exitStatus);
  // A user's files, one of them named as mcgen names headers; and c.H, which
  // mcgen wrote, changed by hand since.
  writeFiles(dir.path(), {{"out/user.H", "// mine\n"}, {"out/notes.txt", "mine\n"}});
  writeFile(dir / "out/c.H", readFile((dir / "out/c.H").string()) + "// edited\n");

  writeFile(dir / "m.mc", ONE_COMPONENT);
  ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, dir).exitStatus);
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "a.H", "b.H", "c.H", "notes.txt", "o.H",
                                      "user.H"}),
            listFolder(dir / "out"))
      << "nothing is removed without --prune";

  const auto run = mcgen({"-o", "out", "--prune", "m.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ("", run.err);
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "a.H", "c.H", "notes.txt", "o.H",
                                      "user.H"}),
            listFolder(dir / "out"));

  // The other model's run removes none of the first model's headers either.
  writeFile(dir / "other.mc", "component p { }\n");
  ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "other.mc"}, dir).exitStatus);
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "a.H", "c.H", "notes.txt", "p.H",
                                      "user.H"}),
            listFolder(dir / "out"));
}

TEST(Prune, NothingIsRemovedOnErrors) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> changes;
    const char* diagnostics;
  };
  const Case cases[] = {
      {"an error in the model",
       {{"m.mc", "component a { }\ncomponent a { }\n"}},
       "m.mc:2:11: error: component 'a' is already declared\n"
       "m.mc:1:11: note: previous declaration is here\n"},
      {"a header that cannot be written",
       {{"m.mc", "component a { }\ncomponent d { }\n"}, {"out/d.H/", ""}},
       "mcgen: cannot write out/d.H: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFiles(dir.path(), {{"m.mc", THREE_COMPONENTS}});
    ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, dir).exitStatus);
    writeFiles(dir.path(), c.changes);
    const auto run = mcgen({"--no-source", "-o", "out", "--prune", "m.mc"}, dir);
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_TRUE(sameText(c.diagnostics, run.err));
    for (const char* header : {"a.H", "b.H", "c.H"}) {
      EXPECT_TRUE(fs::is_regular_file(dir / "out" / header)) << header;
    }
    // Once the run succeeds, what it wrote earlier goes.
    writeFile(dir / "m.mc", ONE_COMPONENT);
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "m.mc"}, dir).exitStatus);
    EXPECT_FALSE(fs::exists(dir / "out/b.H"));
    EXPECT_FALSE(fs::exists(dir / "out/c.H"));
  }
}

// A record is text that anyone may write: what it names is removed only
// while it is a header of the folder and the very file recorded.
TEST(Prune, ARecordCannotReachBeyondTheFolderOrTheFilesItRecorded) {
  TempDir dir;
  writeFiles(dir.path(), {{"m.mc", ONE_COMPONENT},
                          {"outside.H", "// not in the folder\n"},
                          {"out/user.H", "// mine\n"},
                          {"out/gone.H", "// a header of mcgen's\n"}});
  const std::string runs = runsOf({"m.mc"});
  writeFile(dir / "out/.mcgen-outputs",
            "mcgen-outputs 1\n" + recordLineFor(runs, "../outside.H", dir / "outside.H") +
                recordLineFor(runs, "user.H", dir / "out/gone.H") +
                recordLineFor(runs, "gone.H", dir / "out/gone.H"));
  ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "m.mc"}, dir).exitStatus);
  EXPECT_TRUE(fs::exists(dir / "outside.H"));
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "a.H", "user.H"}), listFolder(dir / "out"));

  const std::string recordText = readFile((dir / "out/.mcgen-outputs").string());
  const std::vector<RecordedFile> record = parseOutputRecord(recordText);
  ASSERT_EQ(1u, record.size());
  EXPECT_EQ(runs, record[0].runs);
  EXPECT_EQ("a.H", record[0].name);

  // A record of another version names nothing that can be removed.
  writeFile(dir / "m.mc", "component z { }\n");
  std::string text = readFile((dir / "out/.mcgen-outputs").string());
  text.replace(0, text.find('\n'), "mcgen-outputs 9");
  writeFile(dir / "out/.mcgen-outputs", text);
  ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "m.mc"}, dir).exitStatus);
  EXPECT_TRUE(fs::exists(dir / "out/a.H"));
}

}  // namespace

namespace {

// Every entry under a folder, links not followed: its kind, and a file's
// text and modification time, a link's target.
std::map<std::string, std::string> treeOf(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(dir).string();
    if (it->is_symlink()) {
      tree[name] = "link to " + fs::read_symlink(path).string();
    } else if (it->is_regular_file()) {
      tree[name] = "file " + std::to_string(mtimeOf(path)) + " " + readFile(path.string());
    } else {
      tree[name] = it->is_directory() ? "folder" : "other";
    }
  }
  return tree;
}

const std::vector<std::pair<std::string, std::string>> IMPORTING_MODEL{
    {"m.mc", "import \"lib/base.mc\";\ncomponent app { status { S s; } }\n"},
    {"lib/base.mc", "status S : int;\n"},
};

bool isCharacterDevice(const char* path) {
  struct stat status {};
  return ::lstat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// A device or a FIFO is written as a shell's '>' writes it, and stays what
// it is; a link to a regular file has its target replaced and stays a link.
TEST(OutputFiles, DevicesFifosAndLinkedFilesAreWrittenThroughNeverReplaced) {
  TempDir dir;
  writeFiles(dir.path(), IMPORTING_MODEL);
  const auto discarded = mcgen({"-o", "gen", "--depfile", "/dev/null", "m.mc"}, dir);
  EXPECT_EQ(0, discarded.exitStatus) << discarded.err;
  EXPECT_TRUE(isCharacterDevice("/dev/null"));

  const auto printed = mcgen({"--graph=mermaid", "m.mc"}, dir);
  ASSERT_EQ(0, printed.exitStatus) << printed.err;
  ASSERT_FALSE(printed.out.empty());
  // Standard output is a pipe here; /proc/self/fd/1 is what /dev/stdout
  // links to.
  fs::create_symlink("/proc/self/fd/1", dir / "stdout");
  for (const char* stdoutPath : {"/dev/stdout", "stdout"}) {
    SCOPED_TRACE(stdoutPath);
    const auto run = mcgen({"--graph=mermaid", "--graph-out", stdoutPath, "m.mc"}, dir);
    EXPECT_EQ(0, run.exitStatus) << run.err;
    EXPECT_EQ(printed.out, run.out);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "stdout"));

  // The reader is there before mcgen opens the FIFO, which then needs no wait.
  ASSERT_EQ(0, ::mkfifo((dir / "graph.fifo").c_str(), 0644));
  const int reader = ::open((dir / "graph.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const auto piped = mcgen({"--graph=mermaid", "--graph-out", "graph.fifo", "m.mc"}, dir);
  EXPECT_EQ(0, piped.exitStatus) << piped.err;
  std::string got;
  char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) got.append(block, n);
  ::close(reader);
  EXPECT_EQ(printed.out, got);
  EXPECT_EQ(fs::file_type::fifo, fs::symlink_status(dir / "graph.fifo").type());

  writeFiles(dir.path(), {{"deps/real.d", "earlier\n"}});
  fs::create_symlink("real.d", dir / "deps/app.d");
  fs::create_symlink("/dev/null", dir / "deps/null.d");
  for (const char* depfile : {"deps/app.d", "deps/null.d"}) {
    const auto run = mcgen({"-o", "gen", "--depfile", depfile, "m.mc"}, dir);
    EXPECT_EQ(0, run.exitStatus) << run.err;
  }
  EXPECT_EQ("gen/app.H \\\n gen/app_status_type_refinement.H: \\\n m.mc \\\n lib/base.mc\n\n"
            "m.mc:\n\nlib/base.mc:\n",
            readFile((dir / "deps/real.d").string()));
  EXPECT_EQ("link to real.d", treeOf(dir.path())["deps/app.d"]);
  EXPECT_EQ("link to /dev/null", treeOf(dir.path())["deps/null.d"]);
}

struct RefusedOutput {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

// Each is refused before anything is written: the tree is as it was.
void expectRefused(const RefusedOutput& c, const std::function<void(const TempDir&)>& prepare) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  writeFiles(dir.path(), IMPORTING_MODEL);
  prepare(dir);
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (!entry.is_symlink() && entry.is_regular_file()) setOldMtime(entry.path());
  }
  const auto before = treeOf(dir.path());
  const auto run = mcgen(c.arguments, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ(c.message, run.err);
  EXPECT_TRUE(before == treeOf(dir.path())) << "something was written";
}

TEST(OutputFiles, NoOutputMayBeAModelFileThatTheRunReads) {
  const RefusedOutput cases[] = {
      {"the dependency file is the named model",
       {"-o", "gen", "--depfile", "m.mc", "m.mc"},
       "mcgen: cannot write m.mc: is m.mc, a model file that this run reads\n"},
      {"the graph is an import, by another path",
       {"--graph=dot", "--graph-out", "./lib/../lib/base.mc", "m.mc"},
       "mcgen: cannot write ./lib/../lib/base.mc: is lib/base.mc, a model file that this run "
       "reads\n"},
      {"the stamp is a link to the model",
       {"-o", "gen", "--stamp", "stamp", "m.mc"},
       "mcgen: cannot touch stamp: is m.mc, a model file that this run reads\n"},
      {"the output folder is the model",
       {"-o", "m.mc", "m.mc"},
       "mcgen: cannot write headers into m.mc: is not a folder\n"},
      {"a header would take the place of the model",
       {"-o", "lib", "lib/app.H"},
       "mcgen: cannot write lib/app.H: is lib/app.H, a model file that this run reads\n"},
  };
  for (const RefusedOutput& c : cases) {
    expectRefused(c, [](const TempDir& dir) {
      fs::create_symlink("m.mc", dir / "stamp");
      writeFile(dir / "lib/app.H", "component app { }\n");
    });
  }
}

TEST(OutputFiles, WhatIsNoPlaceForAFileIsRefused) {
  const RefusedOutput cases[] = {
      {"a stamp that links nowhere",
       {"-o", "gen", "--stamp", "nowhere", "m.mc"},
       "mcgen: cannot touch nowhere: is a dangling symbolic link\n"},
      {"an output folder that links nowhere",
       {"-o", "nowhere", "m.mc"},
       "mcgen: cannot write headers into nowhere: is a dangling symbolic link\n"},
      {"a stamp that is a folder",
       {"-o", "gen", "--stamp", "lib", "m.mc"},
       "mcgen: cannot touch lib: is a folder\n"},
      {"a dependency file that is a folder",
       {"-o", "gen", "--depfile", "lib", "m.mc"},
       "mcgen: cannot write lib: is a folder\n"},
      {"a dependency file in a loop of links",
       {"-o", "gen", "--depfile", "loop", "m.mc"},
       "mcgen: cannot write loop: Too many levels of symbolic links\n"},
  };
  for (const RefusedOutput& c : cases) {
    expectRefused(c, [](const TempDir& dir) {
      fs::create_symlink("gone/x", dir / "nowhere");
      fs::create_symlink("loop", dir / "loop");
    });
  }
}

}  // namespace
