// A run on the inputs of the last one: the inputs kept in the output record,
// the replay of a check's questions, and mcgen finding its headers as they
// were, or checking again when anything that they depend on has changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "generators/HeaderKinds.h"
#include "language/Workspace.h"
#include "language/sources/MemorySources.h"
#include "mcgen/OutputRecord.h"
#include "mcgen/RecordedSources.h"
#include "mcgen/RunInputs.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Tests how mcgen tells that nothing a run depends on has changed, from the bottom up. The first
// tests write and parse the record line that keeps a run's inputs; the next ones record the
// questions that a check asks of its sources and replay them after a change. The rest run the
// killable mcgen on real folders: with the kill step set, a run that finds its headers unchanged
// ends with status -1, while one that checks again ends normally. They make a first run, alter
// something, and compare the next run's status, messages and files.
SourceStep stepOf(SourceStep::Question question, std::string path, bool yes = true,
                  std::uint32_t file = 0) {
  SourceStep step;
  step.question = question;
  step.path = std::move(path);
  step.yes = yes;
  step.file = file;
  return step;
}

// Puts every compared part of a step in one string, so that one EXPECT_EQ covers them all and
// prints both steps when they differ. A field added to SourceStep must be added here too, or the
// round trip below passes without looking at it.
std::string describe(const SourceStep& step) {
  return std::to_string(static_cast<int>(step.question)) + " " + step.path + " " +
         (step.kind == ModelFileKind::Regular ? "regular " : "any ") +
         (step.yes ? "yes " : "no ") + std::to_string(step.file) + " " +
         std::to_string(step.digest.size) + " " + std::to_string(step.digest.hash) + " [" +
         step.answer + "]";
}

TEST(RunInputs, ALineReadsBackAsWrittenAndReadersOfHeadersPassOverIt) {
  RunInputs inputs;
  // The numbers here and in the steps try the edges of the written form: leading zeros, which must
  // be kept to make sixteen digits, a hash with all 64 bits set, and a size of 0.
  inputs.settings = 0x0123456789abcdefULL;
  inputs.headers = 3;
  inputs.lines = 0xfedcba9876543210ULL;
  SourceStep read = stepOf(SourceStep::Question::Read, "models/app.mc", true, 0);
  read.digest = {1234, 0x00000000000000ffULL};
  // The path holds the characters that the line itself uses: a space parts the steps, a colon
  // parts the pieces of a step, and % starts an escape. The last two bytes before .mc are one
  // UTF-8 letter, which must be escaped as well.
  SourceStep imported = stepOf(SourceStep::Question::Read, "a b/50%:x\xc3\xa9.mc", true, 1);
  imported.kind = ModelFileKind::Regular;
  imported.digest = {0, 0xffffffffffffffffULL};
  inputs.steps = {read,
                  stepOf(SourceStep::Question::PlainFolder, "models", true),
                  stepOf(SourceStep::Question::PlainFolder, "lib", false),
                  stepOf(SourceStep::Question::Importable, "models/lib.mc", false),
                  stepOf(SourceStep::Question::Obstacle, "models/lib.mc", false),
                  stepOf(SourceStep::Question::Importable, "a b/50%:x\xc3\xa9.mc", true, 1),
                  imported};
  std::string line;
  ASSERT_TRUE(appendInputsLine(line, "00000000000000aa", inputs));
  ASSERT_EQ('\n', line.back());
  EXPECT_EQ(std::string::npos, line.find('\xc3')) << line;

  std::string_view runs;
  RunInputs read_;
  // The parser takes a line without its newline, which is why the last character is cut off.
  ASSERT_TRUE(parseInputsLine(std::string_view(line).substr(0, line.size() - 1), runs, read_))
      << line;
  EXPECT_EQ("00000000000000aa", runs);
  EXPECT_EQ(inputs.settings, read_.settings);
  EXPECT_EQ(inputs.headers, read_.headers);
  EXPECT_EQ(inputs.lines, read_.lines);
  // Required, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(inputs.steps.size(), read_.steps.size());
  for (std::size_t i = 0; i < inputs.steps.size(); ++i) {
    EXPECT_EQ(describe(inputs.steps[i]), describe(read_.steps[i])) << i;
  }

  // A small whole record: the version line, one header of run aa, and that run's inputs.
  // parseOutputRecord must list app.H alone, and recordedInputsOf must find the inputs under aa
  // and nothing under bb.
  const std::string record = "mcgen-outputs 2\n00000000000000aa app.H 10 0000000000000001\n" + line;
  const std::vector<RecordedFile> files = parseOutputRecord(record);
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ("app.H", files[0].name);
  EXPECT_TRUE(recordAsWritten(record));
  std::vector<RecordedFile> lines;
  RunInputs found;
  ASSERT_TRUE(recordedInputsOf(record, "00000000000000aa", found, lines));
  ASSERT_EQ(1u, lines.size());
  EXPECT_FALSE(recordedInputsOf(record, "00000000000000bb", found, lines));
}

TEST(RunInputs, NoLineTellsOfAFailure) {
  // The reason in the answer is what tells of a failure: an obstacle step answered no, but without
  // a reason, is written in the test above.
  SourceStep failed = stepOf(SourceStep::Question::Read, "app.mc", false);
  failed.answer = "No such file or directory";
  SourceStep obstacle = stepOf(SourceStep::Question::Obstacle, "lib.mc", false);
  obstacle.answer = "Too many levels of symbolic links";
  for (const SourceStep& step : {failed, obstacle}) {
    SCOPED_TRACE(describe(step));
    RunInputs inputs;
    inputs.steps = {step};
    // The text is not empty beforehand, so that the test also shows a refused line leaving nothing
    // half-written behind what was there.
    std::string text = "before\n";
    EXPECT_FALSE(appendInputsLine(text, "00000000000000aa", inputs));
    EXPECT_EQ("before\n", text);
  }
}

TEST(RunInputs, LinesThatAreNoneAreRefused) {
  // Each line strays from the form in its own way. Among them are a run's key with 15 digits
  // instead of 16, a g among hexadecimal digits, a digest of only two digits, the escape %2 cut
  // short, and two spaces in a row, which leave an empty step between them.
  const char* const lines[] = {
      "00000000000000aa app.H 10 0000000000000001",
      "00000000000000aa /inputs 0123456789abcdef 1",
      "0000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef",
      "00000000000000aa /input 0123456789abcdef 1 0123456789abcdef",
      "00000000000000aa /inputs 0123456789abcdeg 1 0123456789abcdef",
      "00000000000000aa /inputs 0123456789abcdef x 0123456789abcdef",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef q:app.mc",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef ra0:12:ff:app.mc",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef rx0:1:0123456789abcdef:a",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef f2:lib",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef oops:lib",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef i-:a%2",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef i-:a%zz",
      "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef  i-:a",
  };
  for (const char* line : lines) {
    std::string_view runs;
    RunInputs inputs;
    EXPECT_FALSE(parseInputsLine(line, runs, inputs)) << line;
  }
}

// What a record is, as this version writes it: lines in the order of their
// runs, each run's inputs after its headers, a name with one digest.
TEST(OutputRecord, IsTakenAsWrittenOnlyInTheFormThatThisVersionWrites) {
  // The pieces are put together in different orders below. Run aa comes before run bb, and the
  // inputs of aa belong between its header and the header of bb.
  const std::string inputs = "00000000000000aa /inputs 0123456789abcdef 1 0123456789abcdef\n";
  const std::string a = "00000000000000aa a.H 10 0000000000000001\n";
  const std::string b = "00000000000000bb b.H 10 0000000000000002\n";
  const std::string head = "mcgen-outputs 2\n";
  EXPECT_TRUE(recordAsWritten(head + a + inputs + b));
  EXPECT_TRUE(recordAsWritten(head));
  // Each row is a record with one thing wrong, named by its first part. In the row with two
  // digests, a.H has the hash 1 under run aa and the hash 2 under run bb, which cannot both
  // describe one file in the folder.
  const std::pair<const char*, std::string> refused[] = {
      {"the runs out of order", head + b + a},
      {"inputs before their headers", head + inputs + a + b},
      {"a line of neither kind", head + a + "00000000000000aa\n" + b},
      {"the first version", "mcgen-outputs 1\n"},
      {"a line cut short", head + a + "00000000000000bb b.H 10"},
      {"two digests of one name", head + a + "00000000000000bb a.H 10 0000000000000002\n"},
      {"inputs twice", head + a + inputs + inputs},
  };
  for (const auto& [what, text] : refused) EXPECT_FALSE(recordAsWritten(text)) << what;
}

// Counts what is read from below, to show that a replay's texts are not
// read again by the check that follows it.
class CountingSources final : public SourceProvider {
 public:
  // Keeps a reference only, so the provider below must outlive this object.
  explicit CountingSources(SourceProvider& below) : below(below) {}
  bool importableAt(const std::string& path, FileIdentity& identity) override {
    return below.importableAt(path, identity);
  }
  bool read(const std::string& path, ModelFileKind kind, std::string& text,
            FileIdentity& identity, std::string& reason) override {
    // Counted before the call, so that a read that fails counts as well.
    ++reads[path];
    return below.read(path, kind, text, identity, reason);
  }
  bool isPlainFolder(const std::string& path) override { return below.isPlainFolder(path); }
  std::map<std::string, int> reads;

 private:
  SourceProvider& below;
};

// No lib.mc lies beside app.mc, so the import is found in the folder inc, after m/lib.mc was
// looked for in vain. That recorded no is what lets a replay notice a file that appears there
// later.
const Files IMPORTING{
    {"m/app.mc", "import \"lib.mc\";\ncomponent app { status { T t; } }\n"},
    {"inc/lib.mc", "status T : int;\n"},
};

// The change is made to the sources between recording and replay, and same is the answer then
// expected of the replay.
struct ReplayCase {
  const char* name;
  std::function<void(MemorySources&)> change;
  bool same;
};

TEST(RecordedSources, AReplayTellsWhetherTheCheckWouldReadTheSameModel) {
  // Texts are compared by their bytes and not by their meaning: one newline more at the end of
  // m/app.mc is a change. The new m/lib.mc has the same text as inc/lib.mc and still counts,
  // because the import now leads to another path.
  const ReplayCase cases[] = {
      {"nothing changed", [](MemorySources&) {}, true},
      {"a file that no check reads is added", [](MemorySources& m) { m.set("inc/x.mc", "x"); },
       true},
      {"a named file changed",
       [](MemorySources& m) { m.set("m/app.mc", std::string(*m.find("m/app.mc")) + "\n"); },
       false},
      {"an imported file changed", [](MemorySources& m) { m.set("inc/lib.mc", "status T : long;\n"); },
       false},
      {"the import is found earlier, beside its importer",
       [](MemorySources& m) { m.set("m/lib.mc", "status T : int;\n"); }, false},
      {"the imported file is gone", [](MemorySources& m) { m.remove("inc/lib.mc"); }, false},
  };
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySources memory;
    for (const auto& [path, text] : IMPORTING) memory.set(path, text);
    // Stands between the workspace and the memory and notes the questions that pass through, so
    // the check itself needs to know nothing of the recording.
    RecordedSources recorded(memory);
    Workspace workspace(recorded, generatedCode(), {"inc"});
    ASSERT_TRUE(workspace.check({"m/app.mc"}).succeeded());
    const std::vector<SourceStep> steps = recorded.steps();
    // Required, as a replay of no steps would have nothing to compare.
    ASSERT_FALSE(steps.empty());

    c.change(memory);
    CountingSources counting(memory);
    // A new object, so that it holds no texts or steps from the recording; the texts it reads in
    // the replay are the ones that the check below is to be given.
    RecordedSources again(counting);
    EXPECT_EQ(c.same, again.replay(steps));
    EXPECT_TRUE(again.steps().empty()) << "a replay records nothing";
    // The check after it reads each file from below once, replayed or not.
    Workspace next(again, generatedCode(), {"inc"});
    // The result is not looked at, since a case may have removed the file that is imported. Only
    // the number of reads matters here.
    next.check({"m/app.mc"});
    // A count of 2 would mean that the check fetched a text again that the replay had already
    // read.
    for (const auto& [path, count] : counting.reads) EXPECT_EQ(1, count) << path;
  }
}

// Files told apart by identities that a test sets.
class IdentifiedSources final : public SourceProvider {
 public:
  // Sets the identity only when the path is known; read relies on this and so reports the same
  // identity for a path as this method does.
  bool importableAt(const std::string& path, FileIdentity& identity) override {
    const auto found = files.find(path);
    if (found == files.end()) return false;
    identity = found->second.second;
    return true;
  }
  bool read(const std::string& path, ModelFileKind, std::string& text, FileIdentity& identity,
            std::string& reason) override {
    if (!importableAt(path, identity)) {
      reason = "No such file or directory";
      return false;
    }
    text = files[path].first;
    return true;
  }
  // Each path with its text and identity. The test below changes the identities in place between
  // replays.
  std::map<std::string, std::pair<std::string, FileIdentity>> files;
};

// Two named paths that were one file are two files now, with the same text:
// the check would read both, and find every declaration twice.
TEST(RecordedSources, AReplayTellsFilesApartAsTheCheckDoes) {
  IdentifiedSources files;
  // Both paths have the identity {1, 7}, so they are two names of one file. The check then meets
  // component a once and succeeds, although both paths are named.
  files.files["a.mc"] = {"component a { }\n", {1, 7}};
  files.files["b.mc"] = {"component a { }\n", {1, 7}};
  RecordedSources recorded(files);
  Workspace workspace(recorded, generatedCode(), {});
  ASSERT_TRUE(workspace.check({"a.mc", "b.mc"}).succeeded());
  const std::vector<SourceStep> steps = recorded.steps();
  // Each replay gets a recorder of its own, so that no text or identity carries over from the one
  // before.
  EXPECT_TRUE(RecordedSources(files).replay(steps));
  // Other identities, met alike: the same.
  files.files["a.mc"].second = files.files["b.mc"].second = {2, 9};
  // Both identities went from {1, 7} to {2, 9}. What must match is which paths share a file, not
  // the numbers themselves.
  EXPECT_TRUE(RecordedSources(files).replay(steps));
  // Now a.mc has {2, 9} and b.mc {1, 8}: two files, though neither text has changed.
  files.files["b.mc"].second = {1, 8};
  EXPECT_FALSE(RecordedSources(files).replay(steps));
  // Checks the sources directly, to show that the replay's no was right: the model that was
  // accepted before is refused now.
  Workspace apart(files, generatedCode(), {});
  EXPECT_FALSE(apart.check({"a.mc", "b.mc"}).succeeded());
}

// The tests' killable mcgen dies at the step where a run has found its
// headers unchanged, and only there: a run that dies has not checked.
ProcessResult mcgen(const std::vector<std::string>& arguments, const fs::path& dir,
                    bool dieIfUnchanged = false) {
  // The child process inherits the variable from this one, so it is set just before the run and
  // taken away after it. Left set, it would also kill later runs that are meant to finish.
  if (dieIfUnchanged) ::setenv("MCGEN_KILL_AT", "found-unchanged:1", 1);
  ProcessResult result = runProcess(MCGEN_KILLABLE_PATH, arguments, dir);
  ::unsetenv("MCGEN_KILL_AT");
  return result;
}

using Folder = std::map<std::string, std::string>;  // file name -> bytes

// The record .mcgen-outputs is among the files read, so comparing two such maps compares the
// record too unless a test takes it out first.
Folder wholeFolder(const fs::path& dir) {
  Folder files;
  for (const std::string& name : listFolder(dir)) files[name] = readFile((dir / name).string());
  return files;
}

// The two lib.mc files differ in T, int beside app.mc and short in inc. Which of them the import
// finds therefore shows in the generated headers.
const Files MODELS{
    {"app.mc",
     "import \"lib.mc\";\n/// The application.\ncomponent app { status { T t; U u; } top { void go(); } }\n"},
    {"lib.mc", "status T : int;\nstatus U : long;\n"},
    {"inc/lib.mc", "status T : short;\nstatus U : long;\n"},
};

TEST(UnchangedRun, ARunOnTheSameInputsChangesNoFileAndChecksNothing) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  ASSERT_EQ(0, mcgen({"-o", "out", "-I", "inc", "app.mc"}, dir.path()).exitStatus);
  const Folder before = wholeFolder(dir / "out");
  std::map<std::string, timespec> times;
  for (const auto& [name, bytes] : before) times[name] = modificationTime(dir / "out" / name);
  // Without this line in the record the next run would have nothing to replay.
  EXPECT_NE(std::string::npos, before.at(".mcgen-outputs").find(" /inputs "));

  // Dying at the kill step is the proof wanted here: status 0 would mean that the run went past it
  // and checked the model.
  const ProcessResult unchanged = mcgen({"-o", "out", "-I", "inc", "app.mc"}, dir.path(), true);
  EXPECT_EQ(-1, unchanged.exitStatus) << "the run checked the model again: " << unchanged.err;
  // The same run without the kill step must end well and print nothing.
  const ProcessResult again = mcgen({"-o", "out", "-I", "inc", "app.mc"}, dir.path());
  EXPECT_EQ(0, again.exitStatus) << again.err;
  EXPECT_EQ("", again.out + again.err);
  EXPECT_EQ(before, wholeFolder(dir / "out"));
  // Equal bytes alone would not show that a file was left alone, as it could have been written
  // again with the same content; its modification time tells.
  for (const auto& [name, time] : times) {
    EXPECT_TRUE(sameTime(time, modificationTime(dir / "out" / name))) << name;
  }
}

// Headers large enough that another thread reads one of them; a run that
// finds them unchanged ends as any run does, with nothing to say (and no
// leak reported of that thread's pool, which no run waits for).
TEST(UnchangedRun, LargeHeadersAreReadOnSeveralThreads) {
  std::string model, variables;
  // Each pass adds one status type and one variable of it: for 7, the lines status S7 : int; and
  // S7 v7;.
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    model += "status S" + n + " : int;\n";
    variables += " S" + n + " v" + n + ";\n";
  }
  model += "component big { status {\n" + variables + "} }\n";
  TempDir dir;
  writeFiles(dir.path(), {{"big.mc", model}});
  ASSERT_EQ(0, mcgen({"-o", "out", "big.mc"}, dir.path()).exitStatus);
  const Folder before = wholeFolder(dir / "out");
  // Guards the size that the test depends on. If the header became much shorter, the runs below
  // would still pass but no longer try what the test is for.
  ASSERT_LT(2000000u, before.at("big_status_type_refinement.H").size());
  EXPECT_EQ(-1, mcgen({"-o", "out", "big.mc"}, dir.path(), true).exitStatus);
  const ProcessResult again = mcgen({"-o", "out", "big.mc"}, dir.path());
  EXPECT_EQ(0, again.exitStatus);
  EXPECT_EQ("", again.out + again.err);
  EXPECT_EQ(before, wholeFolder(dir / "out"));
}

// One row of the test below: a first run with the arguments in FIRST, then the change, then a
// second run with the row's own arguments. Where the arguments are the change, the function does
// nothing.
struct ChangeCase {
  const char* name;
  std::vector<std::string> arguments;  // of the second run, after "-o DIR"
  std::function<void(const fs::path& dir)> change;
  bool unchangedAfter = true;  // whether the run after the second finds it unchanged
};

// Also the second run's arguments in the rows that change a file, so that the file is the only
// difference there.
const std::vector<std::string> FIRST{"-I", "inc", "app.mc"};

// Each change is made after a first run; the second run must check again,
// and leave what a run into a fresh folder leaves.
TEST(UnchangedRun, ARunChecksAgainWhenWhatTheLastOneReadOrWroteHasChanged) {
  // A path spelled otherwise counts as a change although it leads to the same file, such as ./inc
  // for inc. A check made without need costs only time, while headers wrongly taken for unchanged
  // would be out of date.
  const ChangeCase cases[] = {
      {"a named file changed, in a comment only", FIRST,
       [](const fs::path& dir) { writeFile(dir / "app.mc", readFile((dir / "app.mc").string()) + "// x\n"); }},
      {"an imported file changed", FIRST,
       [](const fs::path& dir) { writeFile(dir / "lib.mc", "status T : char;\nstatus U : long;\n"); }},
      {"the import is found in the import folder, as the file beside its importer is gone", FIRST,
       [](const fs::path& dir) { fs::remove(dir / "lib.mc"); }},
      {"another option", {"-I", "inc", "--umbrella=all.h", "app.mc"}, [](const fs::path&) {}},
      {"another import folder first", {"-I", "none", "-I", "inc", "app.mc"},
       [](const fs::path&) {}},
      {"the import folder named otherwise", {"-I", "./inc", "app.mc"}, [](const fs::path&) {}},
      {"the model named otherwise", {"-I", "inc", "./app.mc"}, [](const fs::path&) {}},
      {"mocks too", {"-I", "inc", "--mocks", "app.mc"}, [](const fs::path&) {}},
      {"doc comments in the headers", {"-I", "inc", "--doc-comments", "app.mc"},
       [](const fs::path&) {}},
      {"a warning turned off", {"-I", "inc", "-Wno-bottom-service", "app.mc"},
       [](const fs::path&) {}},
      {"warnings made errors", {"-I", "inc", "--werror", "app.mc"}, [](const fs::path&) {}},
      {"another error limit", {"-I", "inc", "-fmax-errors=3", "app.mc"}, [](const fs::path&) {}},
      {"a header changed by hand", FIRST,
       [](const fs::path& dir) { writeFile(dir / "out/app.H", "// mine\n"); }},
      {"a header removed", FIRST, [](const fs::path& dir) { fs::remove(dir / "out/app.H"); }},
      {"a header replaced by a link to its own bytes", FIRST,
       [](const fs::path& dir) {
         // Moved away and then linked to, so that reading out/app.H still gives the very same
         // bytes. A comparison of bytes alone would miss this change.
         fs::rename(dir / "out/app.H", dir / "app.H.kept");
         fs::create_symlink(dir / "app.H.kept", dir / "out/app.H");
       },
       false},
      {"a file that a killed run left", FIRST,
       [](const fs::path& dir) { writeFile(dir / "out/.mcgen-0123456789abcdef.3.tmp", "part"); }},
      {"a line of the record that this version does not write", FIRST,
       [](const fs::path& dir) {
         // The lines before the added one stay as they were, so this one line has to be enough for
         // the record to be refused.
         writeFile(dir / "out/.mcgen-outputs",
                   readFile((dir / "out/.mcgen-outputs").string()) + "junk\n");
       }},
      {"the record's inputs of the run changed", FIRST,
       [](const fs::path& dir) {
         std::string record = readFile((dir / "out/.mcgen-outputs").string());
         // The text looked for is 9 characters long, so this is the first digit of the settings,
         // right after it.
         const std::size_t at = record.find(" /inputs ") + 9;
         // Any digit but 0 becomes 0, and 0 becomes 1. The line can still be parsed, so it is the
         // changed value that must be noticed and not a broken form.
         record[at] = record[at] == '0' ? '1' : '0';
         writeFile(dir / "out/.mcgen-outputs", record);
       }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFiles(dir.path(), MODELS);
    std::vector<std::string> first{"-o", "out"};
    first.insert(first.end(), FIRST.begin(), FIRST.end());
    ASSERT_EQ(0, mcgen(first, dir.path()).exitStatus);
    c.change(dir.path());
    // The second run goes to the folder of the first, and a run with the same arguments into an
    // empty folder shows what it should leave there.
    std::vector<std::string> second{"-o", "out"}, fresh{"-o", "fresh"};
    second.insert(second.end(), c.arguments.begin(), c.arguments.end());
    fresh.insert(fresh.end(), c.arguments.begin(), c.arguments.end());
    // The kill step is set, so a run that wrongly trusts the old headers dies and is caught by the
    // status -1 below.
    const ProcessResult run = mcgen(second, dir.path(), true);
    const ProcessResult expected = mcgen(fresh, dir.path());
    ASSERT_NE(-1, run.exitStatus) << "the run took its headers for unchanged";
    // The expectation comes from the fresh run and not from a fixed status, since the options
    // differ from row to row. The messages must agree byte for byte as well.
    EXPECT_EQ(expected.exitStatus, run.exitStatus);
    EXPECT_EQ(expected.err, run.err);
    Folder out = wholeFolder(dir / "out"), made = wholeFolder(dir / "fresh");
    // Without --prune, a header that the run no longer writes stays.
    for (auto file = out.begin(); file != out.end();) {
      // Both branches move on: next steps past a file that is kept, and erase returns the entry
      // after the one removed. Only the map loses the entry; the folder stays as it is.
      file = made.count(file->first) || file->first == ".mcgen-outputs" ? std::next(file)
                                                                        : out.erase(file);
    }
    // Compared before the loop, in which out[name] would add an empty entry for a header that is
    // missing. With equal sizes and each file of the fresh run matched, the two sets are the same.
    EXPECT_EQ(made.size(), out.size());
    for (const auto& [name, bytes] : made) {
      // The records are not compared, as one folder has seen two runs and the other a single one.
      if (name != ".mcgen-outputs") {
        EXPECT_EQ(bytes, out[name]) << name;
      }
    }
    // Once checked again, the next run finds the headers unchanged (but a
    // link, which a run leaves in place when it leads to the header's bytes).
    EXPECT_EQ(c.unchangedAfter ? -1 : 0, mcgen(second, dir.path(), true).exitStatus);
  }
}

// Where the last run did not leave the headers alone, or would not, the next
// one checks again: a warning is given again, and a run that writes
// more than headers writes it.
TEST(UnchangedRun, ARunThatReportsOrWritesMoreThanHeadersChecksEveryTime) {
  // A model that is accepted with a warning: the first run ends with status 0 and still has
  // something to say.
  const Files warned{
      {"w.mc",
       "status B : int;\ncomponent dimmer { top { void dim(int by); } }\n"
       "component lamp { status { B b; } }\nrefine lamp { demon B invokes dimmer.dim; }\n"}};
  TempDir dir;
  writeFiles(dir.path(), warned);
  const ProcessResult first = mcgen({"-o", "out", "w.mc"}, dir.path());
  ASSERT_EQ(0, first.exitStatus);
  ASSERT_NE(std::string::npos, first.err.find("warning:"));
  // The kill step is set, so status 0 shows that the run did not stop at the unchanged headers.
  // Had it done so, the warning would have been lost.
  const ProcessResult second = mcgen({"-o", "out", "w.mc"}, dir.path(), true);
  EXPECT_EQ(0, second.exitStatus);
  EXPECT_EQ(first.err, second.err);

  writeFiles(dir.path(), MODELS);
  // A plain run first, so that the runs below meet headers in gen that are already up to date.
  ASSERT_EQ(0, mcgen({"-o", "gen", "app.mc"}, dir.path()).exitStatus);
  const std::vector<std::vector<std::string>> more{
      {"--depfile", "app.d"},          {"--stamp", "app.stamp"},
      {"--outputs-file", "outputs.txt"}, {"--names-file", "names.txt"},
      {"--diagnostics-format=sarif"},  {"--list-outputs"},
      {"--ahead-of-build", "anchor"},  {"--graph=dot"},
      {"--describe=json"},             {"--doc=markdown"},
  };
  for (const std::vector<std::string>& options : more) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> arguments{"-o", "gen"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("app.mc");
    // Dying here would mean that the run took its headers for unchanged and might leave the file
    // or the output that the option asks for unwritten.
    const ProcessResult run = mcgen(arguments, dir.path(), true);
    EXPECT_EQ(0, run.exitStatus) << run.err;
  }
  // The options that name a file, and the one for the documentation, must have left it behind; a
  // status of 0 alone would not show that.
  EXPECT_TRUE(fs::exists(dir / "app.d") && fs::exists(dir / "app.stamp") &&
              fs::exists(dir / "outputs.txt") && fs::exists(dir / "names.txt") &&
              fs::exists(dir / "anchor") && fs::exists(dir / "gen/app.md"));
}

// A generator's files depend on more than the model (the generator, its
// options, whatever it reads): a run with one always checks and runs it.
TEST(UnchangedRun, ARunWithAGeneratorRunsItEveryTime) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  const std::vector<std::string> arguments{"-o", "out", "--generator-path", CANNED_GENERATOR_PATH,
                                           "--generator=canned=answer=answer.json", "app.mc"};
  // Neither the model nor the arguments change between the two passes, only answer.json. A run
  // that relied on the recorded inputs would leave the content 1 in found.txt on the second pass.
  for (const char* content : {"1", "2"}) {
    SCOPED_TRACE(content);
    // The pieces make one JSON object that asks for a single file, found.txt, whose content is the
    // digit of this pass.
    writeFile(dir / "answer.json",
              std::string(R"({"files": [{"name": "found.txt", "content": ")") + content + "\"}]}");
    const ProcessResult run = mcgen(arguments, dir.path(), true);
    ASSERT_EQ(0, run.exitStatus) << run.err;
    EXPECT_EQ(content, readFile((dir / "out/found.txt").string()));
  }
}

// The build's commands are merged whether or not the headers are found
// unchanged: a file of them that was removed is there again, as it was.
TEST(UnchangedRun, ARunThatFindsItsHeadersUnchangedStillMergesTheBuildsCommands) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  const std::vector<std::string> arguments{"-o", "out", "--commands-out", "commands.json", "-I",
                                           "inc", "app.mc"};
  ASSERT_EQ(0, mcgen(arguments, dir.path()).exitStatus);
  const std::string commands = readFile((dir / "commands.json").string());
  // Makes sure that the file compared at the end has the command for this model in it, and is not
  // just equal to another empty one.
  ASSERT_NE(std::string::npos, commands.find("app.mc"));
  fs::remove(dir / "commands.json");
  // The run dies at the step where it finds its headers unchanged, and yet commands.json must be
  // back. The merge therefore has to come before that step.
  EXPECT_EQ(-1, mcgen(arguments, dir.path(), true).exitStatus);
  EXPECT_EQ(commands, readFile((dir / "commands.json").string()));
}

// The NT_GNU_BUILD_ID note of an ELF program: its header (a name of 4
// bytes, a description of 20, type 3) and name, the description after it.
std::size_t buildIdAt(const std::string& program) {
  // The length is given because the bytes contain zeros, at which a string made from the literal
  // alone would end. Three numbers of 4 bytes, low byte first, and GNU with its zero make 16.
  const std::string note("\x04\0\0\0\x14\0\0\0\x03\0\0\0GNU\0", 16);
  const std::size_t at = program.find(note);
  // A failed search is handed on as it is: npos + 16 would wrap round to 15 and look like a real
  // position.
  return at == std::string::npos ? at : at + note.size();
}

// Another build of mcgen may write other headers: it checks again, once.
TEST(UnchangedRun, AnotherBuildOfMcgenChecksAgain) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  // The other build is a copy of the same program with one bit of its build ID turned over. Its
  // code is the same, so whatever it does differently comes from the ID.
  std::string program = readFile(MCGEN_KILLABLE_PATH);
  const std::size_t id = buildIdAt(program);
  ASSERT_NE(std::string::npos, id) << "mcgen has no build ID";
  // An exclusive or with 1 changes the byte whatever its value is, and the program keeps its
  // length.
  program[id] = static_cast<char>(program[id] ^ 1);
  const fs::path other = dir / "other-mcgen";
  writeFile(other, program);
  // A file written as plain data cannot be counted on to be executable, so the right to run it is
  // given here.
  fs::permissions(other, fs::perms::owner_all);

  const std::vector<std::string> arguments{"-o", "out", "-I", "inc", "app.mc"};
  ASSERT_EQ(0, mcgen(arguments, dir.path()).exitStatus);
  const Folder before = wholeFolder(dir / "out");
  ::setenv("MCGEN_KILL_AT", "found-unchanged:1", 1);
  // The helper mcgen runs a fixed program, so the kill step is set by hand around these two runs.
  // The first must check and end normally; the second must find what the first one recorded and
  // die.
  const ProcessResult byOther = runProcess(other.string(), arguments, dir.path());
  const ProcessResult again = runProcess(other.string(), arguments, dir.path());
  ::unsetenv("MCGEN_KILL_AT");
  EXPECT_EQ(0, byOther.exitStatus) << "the other build took the headers for unchanged";
  EXPECT_EQ(-1, again.exitStatus) << again.err;
  Folder after = wholeFolder(dir / "out");
  // Only the record's line of the run's inputs differs, by its settings.
  EXPECT_NE(before.at(".mcgen-outputs"), after.at(".mcgen-outputs"));
  // The record is taken out of both maps, so that the last comparison is of the headers alone.
  // They must be equal, as the copied program generates the same text.
  after.erase(".mcgen-outputs");
  Folder headers = before;
  headers.erase(".mcgen-outputs");
  EXPECT_EQ(headers, after);
}

}  // namespace
