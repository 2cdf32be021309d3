// mcgen --format as a user runs it: printing, rewriting in place, checking,
// and refusing what does not parse.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

// The two lines here become the six of FORMATTED, which is why the diff expected below has the
// header "@@ -1,2 +1,6 @@". FORMATTED itself must come out of the formatter unchanged, as several
// tests rely on it.
const char* const MESSY = "status A:int;\ncomponent c{status{A a;}}\n";
const char* const FORMATTED = "status A : int;\ncomponent c {\n  status {\n    A a;\n  }\n}\n";
// The text breaks the grammar at int32, which starts at column 15, the position in the diagnostics
// expected below.
const char* const BROKEN = "component A { int32 x = ";

ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

// Runs mcgen with standard input read from `input` in `dir`.
ProcessResult mcgenReading(const std::string& input, const std::vector<std::string>& arguments,
                           const TempDir& dir) {
  // The input stays behind as stdin.txt in the test's folder, so a test that lists the folder must
  // do so before it calls this.
  writeFile(dir / "stdin.txt", input);
  // Single quotes keep the shell from interpreting the path and the arguments, so none of them may
  // contain a single quote.
  std::string command = "'" + std::string(MCGEN_PATH) + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return runProcess("/bin/sh", {"-c", command + " < stdin.txt"}, dir.path());
}

// An hour ago, so that a rewrite in this second cannot go unseen.
void ageFile(const fs::path& path) {
  struct stat status {};
  ASSERT_EQ(0, ::stat(path.c_str(), &status));
  // Both times move back by 3600 seconds and lose their nanoseconds. A test that compares times
  // must therefore take its "before" after this call.
  const timespec times[2] = {{status.st_atim.tv_sec - 3600, 0}, {status.st_mtim.tv_sec - 3600, 0}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

TEST(McgenFormat, PrintsEachFileFormattedAndWritesNothing) {
  TempDir dir;
  writeFile(dir / "a.mc", MESSY);
  writeFile(dir / "b.mc", FORMATTED);
  const auto run = mcgen({"--format", "a.mc", "b.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  // The texts follow each other in the order of the arguments, with nothing between them, and a
  // file that is already formatted is printed too.
  EXPECT_TRUE(sameText(std::string(FORMATTED) + FORMATTED, run.out));
  EXPECT_EQ("", run.err);
  EXPECT_EQ((std::vector<std::string>{"a.mc", "b.mc"}), listFolder(dir.path()));
  EXPECT_EQ(MESSY, readFile((dir / "a.mc").string()));

  const auto piped = mcgenReading(MESSY, {"--format", "-"}, dir);
  EXPECT_EQ(0, piped.exitStatus) << piped.err;
  EXPECT_EQ(FORMATTED, piped.out);
}

TEST(McgenFormat, InPlaceRewritesWhatIsNotFormattedAndLeavesTheRestUntouched) {
  TempDir dir;
  writeFile(dir / "messy.mc", MESSY);
  writeFile(dir / "formatted.mc", FORMATTED);
  // A mode that new files do not usually get, so a file made anew without copying the permissions
  // would show.
  ASSERT_EQ(0, ::chmod((dir / "messy.mc").c_str(), 0640));
  fs::create_directory(dir / "links");
  // The target is relative to the folder of the link, hence the "../". The run below is given the
  // link and has to rewrite the file behind it.
  fs::create_symlink("../messy.mc", dir / "links/messy.mc");
  for (const char* name : {"messy.mc", "formatted.mc"}) ageFile(dir / name);
  struct stat before {};
  ASSERT_EQ(0, ::stat((dir / "formatted.mc").c_str(), &before));

  const auto run = mcgen({"--format", "-i", "links/messy.mc", "formatted.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(FORMATTED, readFile((dir / "messy.mc").string()));
  // The link is still a link, the file keeps its permissions, and no
  // temporary is left beside it.
  EXPECT_TRUE(fs::is_symlink(dir / "links/messy.mc"));
  EXPECT_EQ(fs::perms(0640), fs::status(dir / "messy.mc").permissions() & fs::perms::all);
  EXPECT_EQ((std::vector<std::string>{"formatted.mc", "links", "messy.mc"}), listFolder(dir.path()));
  // The formatted file is the same file, with the same time.
  struct stat after {};
  ASSERT_EQ(0, ::stat((dir / "formatted.mc").c_str(), &after));
  // The two checks catch different things: a replaced file would have another inode, and one
  // rewritten with the same bytes would keep its inode but get a new time.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(McgenFormat, CheckPrintsAUnifiedDiffThatPatchAppliesAndChangesNothing) {
  TempDir dir;
  writeFile(dir / "messy.mc", MESSY);
  writeFile(dir / "formatted.mc", FORMATTED);
  const auto run = mcgen({"--format", "--check", "formatted.mc", "messy.mc"}, dir);
  // One file that differs is enough for status 1. formatted.mc comes first and adds nothing to the
  // output.
  EXPECT_EQ(1, run.exitStatus) << run.err;
  EXPECT_TRUE(sameText("--- messy.mc\n"
                       "+++ messy.mc\n"
                       "@@ -1,2 +1,6 @@\n"
                       "-status A:int;\n"
                       "-component c{status{A a;}}\n"
                       "+status A : int;\n"
                       "+component c {\n"
                       "+  status {\n"
                       "+    A a;\n"
                       "+  }\n"
                       "+}\n",
                       run.out));
  EXPECT_EQ(MESSY, readFile((dir / "messy.mc").string()));
  const auto clean = mcgen({"--format", "--check", "formatted.mc"}, dir);
  EXPECT_EQ(0, clean.exitStatus) << clean.err;
  EXPECT_EQ("", clean.out);
}

// A diff of a longer file: hunks with three lines of context, apart where
// the changes are apart, and the missing newline at the end marked.
TEST(McgenFormat, CheckGivesHunksWithContextAndMarksAMissingNewline) {
  TempDir dir;
  std::string text;
  for (int n = 0; n < 12; ++n) text += "status S" + std::to_string(n) + " : int;\n";
  std::string messy = text;
  // Three lines differ from the formatted text: S1 lacks its spaces, S10 has one too many, and S11
  // lacks only its newline. The search for "S1 : int" cannot hit S10 or S11, where a digit follows
  // the 1.
  messy.replace(messy.find("S1 : int"), 8, "S1:int");
  messy.replace(messy.find("S10 : int"), 9, "S10 :  int");
  messy.pop_back();
  writeFile(dir / "long.mc", messy);
  const auto run = mcgen({"--format", "--check", "long.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_TRUE(sameText("--- long.mc\n"
                       "+++ long.mc\n"
                       "@@ -1,5 +1,5 @@\n"
                       " status S0 : int;\n"
                       "-status S1:int;\n"
                       "+status S1 : int;\n"
                       " status S2 : int;\n"
                       " status S3 : int;\n"
                       " status S4 : int;\n"
                       "@@ -8,5 +8,5 @@\n"
                       " status S7 : int;\n"
                       " status S8 : int;\n"
                       " status S9 : int;\n"
                       "-status S10 :  int;\n"
                       "-status S11 : int;\n"
                       "\\ No newline at end of file\n"
                       "+status S10 : int;\n"
                       "+status S11 : int;\n",
                       run.out));
}

TEST(McgenFormat, AFileThatDoesNotParseIsReportedAndLeftAlone) {
  TempDir dir;
  writeFile(dir / "broken.mc", BROKEN);
  writeFile(dir / "messy.mc", MESSY);
  ageFile(dir / "broken.mc");
  const timespec before = modificationTime(dir / "broken.mc");
  const char* const diagnostic =
      "broken.mc:1:15: error: expected 'status', 'top' or 'bottom', found 'int32'\n";
  // The second argument names the case in the trace, and the third tells the first case, the only
  // one with a good file beside the broken one, from the others.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--format", "broken.mc", "messy.mc"},
        {"--format", "-i", "broken.mc"},
        {"--format", "--check", "broken.mc"}}) {
    SCOPED_TRACE(arguments[1]);
    // The option goes to the front of a copy, so that the positions in `arguments` still hold for
    // the checks below.
    std::vector<std::string> withoutSource = arguments;
    withoutSource.insert(withoutSource.begin(), "--no-source");
    const auto run = mcgen(withoutSource, dir);
    EXPECT_EQ(1, run.exitStatus);
    // Zero means that the error output starts with the diagnostic. What may follow it is not
    // checked.
    EXPECT_EQ(0u, run.err.find(diagnostic)) << run.err;
    // Nothing of the broken file is printed as if formatted: only the other.
    EXPECT_EQ(arguments[2] == "messy.mc" ? FORMATTED : "", run.out);
    EXPECT_EQ(BROKEN, readFile((dir / "broken.mc").string()));
    // Whole seconds are enough, since the file was aged by an hour and a write now would be far
    // from that.
    EXPECT_EQ(before.tv_sec, modificationTime(dir / "broken.mc").tv_sec);
  }
  const auto piped = mcgenReading(BROKEN, {"--format", "--no-source", "-"}, dir);
  EXPECT_EQ(1, piped.exitStatus);
  // Standard input has no path, so the diagnostic names it <stdin>, with the same line and column
  // as for the file.
  EXPECT_EQ(0u, piped.err.find("<stdin>:1:15: error: ")) << piped.err;
  EXPECT_EQ("", piped.out);
}

TEST(McgenFormat, KeepsCrlfLineEnds) {
  TempDir dir;
  // The first line needs formatting and the second does not, and both must keep their "\r\n".
  writeFile(dir / "crlf.mc", "status A:int;\r\nstatus B : long;\r\n");
  const auto run = mcgen({"--format", "crlf.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("status A : int;\r\nstatus B : long;\r\n", run.out);
}

TEST(McgenFormat, ReportsFilesItCannotReadOrWrite) {
  TempDir dir;
  writeFile(dir / "messy.mc", MESSY);
  fs::create_directory(dir / "folder.mc");
  const auto missing = mcgen({"--format", "missing.mc", "messy.mc"}, dir);
  EXPECT_EQ(1, missing.exitStatus);
  EXPECT_EQ("mcgen: cannot read missing.mc: No such file or directory\n", missing.err);
  // A file that cannot be read does not stop the run: the next one is still printed, and only the
  // status tells of the failure.
  EXPECT_EQ(FORMATTED, missing.out);
  const auto folder = mcgen({"--format", "-i", "folder.mc"}, dir);
  EXPECT_EQ(1, folder.exitStatus);
  // Only the start is compared, as the reason after it is the system's own wording.
  EXPECT_EQ(0u, folder.err.find("mcgen: cannot read folder.mc: ")) << folder.err;
}

// The pre-commit hook of docs/command-line.md, as it stands there, in a
// repository with a formatted and an unformatted model staged: it fails, and
// passes once the model is formatted.
TEST(McgenFormat, TheDocumentedPreCommitHookChecksTheStagedModels) {
  const std::string doc =
      readFile(std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/command-line.md");
  const auto hookAt = doc.find("A pre-commit hook:");
  ASSERT_NE(std::string::npos, hookAt);
  // The 6 is the length of the opening fence with its newline, so that codeAt is the first
  // character of the code.
  const auto codeAt = doc.find("```sh\n", hookAt) + 6;
  const auto endAt = doc.find("```", codeAt);
  std::string hook = doc.substr(codeAt, endAt - codeAt);
  // The block is indented as the list item it stands in.
  while (!hook.empty() && (hook.back() == ' ' || hook.back() == '\n')) hook.pop_back();
  hook = hook.substr(hook.find_first_not_of(' '));
  // The hook must be a single line: only the indentation of the first line is removed above, and
  // the whole text is handed to sh -c.
  ASSERT_EQ(std::string::npos, hook.find('\n')) << hook;

  TempDir dir;
  // The folder of the tested mcgen comes first, so the hook, which calls it by its bare name, does
  // not pick up an installed one.
  const std::string path = fs::path(MCGEN_PATH).parent_path().string() + ":/usr/bin:/bin";
  const auto shell = [&](const std::string& command) {
    return runProcess("/bin/sh", {"-c", "PATH='" + path + "'; " + command}, dir.path());
  };
  ASSERT_EQ(0, shell("git init -q . && git config user.email t@t && git config user.name t")
                   .exitStatus);
  writeFile(dir / "formatted.mc", FORMATTED);
  writeFile(dir / "messy.mc", MESSY);
  // The same unformatted text under a name that does not end in .mc: the hook must pass over it,
  // or it would still fail after messy.mc is formatted.
  writeFile(dir / "notes.txt", MESSY);
  ASSERT_EQ(0, shell("git add formatted.mc messy.mc notes.txt").exitStatus);
  const auto failing = shell(hook);
  EXPECT_EQ(123, failing.exitStatus) << failing.err;  // xargs: a command exited 1
  EXPECT_NE(std::string::npos, failing.out.find("--- messy.mc")) << failing.out;
  EXPECT_EQ(std::string::npos, failing.out.find("formatted.mc"));
  // The model is staged again after formatting, so that the staged text and the file agree when
  // the hook runs a second time.
  ASSERT_EQ(0, shell("mcgen --format -i messy.mc && git add messy.mc").exitStatus);
  const auto passing = shell(hook);
  EXPECT_EQ(0, passing.exitStatus) << passing.out << passing.err;
  EXPECT_EQ("", passing.out);
}

TEST(McgenFormat, OptionsThatDoNotFitAreUsageErrors) {
  TempDir dir;
  // No a.mc is ever written, so these errors have to be found before any model is read. The
  // messages use the long names of options, whatever was typed: -i is reported as '--in-place', -o
  // as '--out-dir', and --graph=dot without its value.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"-i", "a.mc"}, "option '--in-place' needs '--format'"},
      {{"--check", "a.mc"}, "option '--check' needs '--format'"},
      {{"--format", "-i", "--check", "a.mc"},
       "options '--in-place' and '--check' cannot be given together"},
      {{"--format", "-o", "gen", "a.mc"}, "options '--format' and '--out-dir' cannot be given together"},
      {{"--format", "--graph=dot", "a.mc"}, "options '--format' and '--graph' cannot be given together"},
      {{"--format", "--list-outputs", "a.mc"},
       "options '--format' and '--list-outputs' cannot be given together"},
      {{"--format", "-i", "-"}, "standard input ('-') cannot be rewritten in place"},
      {{"--format"}, "no model file given"},
  };
  for (const auto& c : cases) {
    const auto run = mcgen(c.arguments, dir);
    // Usage errors exit with 2, apart from the 1 that stands for a file that is unformatted,
    // broken or unreadable.
    EXPECT_EQ(2, run.exitStatus) << c.error;
    EXPECT_EQ("mcgen: " + std::string(c.error) + "\nTry 'mcgen --help'.\n", run.err);
  }
}

}  // namespace
