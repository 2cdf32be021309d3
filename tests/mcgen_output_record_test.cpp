// The record of what mcgen wrote in an output folder: the same bytes for the
// same models in any folder, correct in a copy of the folder, and kept whole
// by runs at once, by killed runs and by model sets that share a header.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "mcgen/OutputRecord.h"

namespace fs = std::filesystem;

namespace {

ProcessResult mcgen(const std::vector<std::string>& arguments, const fs::path& dir) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

using Folder = std::map<std::string, std::string>;  // file name -> bytes

// Every file of a folder, hidden ones included.
Folder wholeFolder(const fs::path& dir) {
  Folder files;
  for (const std::string& name : listFolder(dir)) files[name] = readFile((dir / name).string());
  return files;
}

// The folders' differences, one line each; empty when they are the same.
std::string differences(const Folder& expected, const Folder& actual) {
  std::string text;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      text += "missing: " + name + "\n";
    } else if (found->second != bytes) {
      text += "differs: " + name + "\n" + bytes + "---- but is\n" + found->second;
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) text += "unexpected: " + name + "\n";
  }
  return text;
}

void setTimes(const fs::path& path, long seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

// Runs and names of the record's lines, for a failure's message.
std::string recordOf(const fs::path& dir) {
  return readFile((dir / ".mcgen-outputs").string());
}

const std::vector<std::pair<std::string, std::string>> IMPORTING_MODELS{
    {"models/app.mc",
     "import \"base.mc\";\nrefine sensor { demon S invokes display.show; }\n"
     "component app { status { S s; } }\n"},
    {"models/base.mc",
     "status S : int;\ncomponent sensor { status { S s; } }\n"
     "component display { top { void show(); } }\n"},
    {"other.mc", "component other { }\n"},
};

TEST(OutputRecord, TwoFreshRunsLeaveTheSameBytesInAnyFolder) {
  TempDir dir;
  writeFiles(dir.path(), IMPORTING_MODELS);
  // Folders at other depths, named relatively and absolutely, from other
  // working folders; a second model set before or after the first.
  const fs::path first = dir / "one/gen", second = dir / "two/deep/er/gen";
  ASSERT_EQ(0, mcgen({"-o", "one/gen", "--depfile", "app.d", "--stamp", "app.stamp",
                      "models/app.mc"},
                     dir.path())
                   .exitStatus);
  ASSERT_EQ(0, mcgen({"-o", "one/gen", "other.mc"}, dir.path()).exitStatus);
  fs::create_directories(dir / "two");
  ASSERT_EQ(0, mcgen({"-o", second.string(), "other.mc"}, dir.path()).exitStatus);
  ASSERT_EQ(0, mcgen({"-o", second.string(), "--prune", "models/app.mc"}, dir.path()).exitStatus);

  const Folder one = wholeFolder(first), two = wholeFolder(second);
  EXPECT_EQ("", differences(one, two));
  ASSERT_TRUE(one.count(".mcgen-outputs"));
  const std::vector<RecordedFile> record = parseOutputRecord(one.at(".mcgen-outputs"));
  EXPECT_EQ(one.size() - 1, record.size()) << one.at(".mcgen-outputs");
  for (const RecordedFile& file : record) {
    ASSERT_TRUE(one.count(std::string(file.name))) << file.name;
    EXPECT_TRUE(file.digest == digestOf(one.at(std::string(file.name)))) << file.name;
  }
}

const std::string THREE_COMPONENTS = "component a { }\ncomponent b { }\ncomponent c { }\n";

// A folder copied, cloned or restored has new inodes and times: what mcgen
// wrote is told by its bytes alone.
TEST(OutputRecord, ACopiedFolderPrunesAsTheOriginalWould) {
  TempDir dir;
  writeFiles(dir.path(), {{"m.mc", THREE_COMPONENTS}});
  ASSERT_EQ(0, mcgen({"-o", "gen", "m.mc"}, dir.path()).exitStatus);
  writeFiles(dir.path(), {{"gen/user.H", "// mine\n"}, {"gen/notes.txt", "mine\n"}});
  writeFile(dir / "gen/c.H", readFile((dir / "gen/c.H").string()) + "// edited\n");

  fs::copy(dir / "gen", dir / "copy");
  for (const std::string& name : listFolder(dir / "copy")) setTimes(dir / "copy" / name, 1000);
  // a.H left unchanged by the next run, but another file now.
  const std::string a = readFile((dir / "copy/a.H").string());
  fs::remove(dir / "copy/a.H");
  writeFile(dir / "copy/a.H", a);
  fs::remove_all(dir / "gen");

  writeFile(dir / "m.mc", "component a { }\n");
  auto run = mcgen({"-o", "copy", "--prune", "m.mc"}, dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "a.H", "c.H", "notes.txt", "user.H"}),
            listFolder(dir / "copy"))
      << "b.H is pruned; the edited c.H and the user's files stay";

  // Copied once more, and a.H dropped from the model: the header that was
  // found unchanged is still mcgen's.
  fs::copy(dir / "copy", dir / "again");
  for (const std::string& name : listFolder(dir / "again")) setTimes(dir / "again" / name, 2000);
  writeFile(dir / "m.mc", "component z { }\n");
  run = mcgen({"-o", "again", "--prune", "m.mc"}, dir.path());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "c.H", "notes.txt", "user.H", "z.H"}),
            listFolder(dir / "again"));
}

// Two model sets that both write common.H: the header stays while either
// still writes it, and goes once neither does, whichever stops first.
TEST(OutputRecord, AHeaderThatAnotherModelSetWritesIsNeverPruned) {
  for (const bool xStopsFirst : {true, false}) {
    SCOPED_TRACE(xStopsFirst ? "x stops first" : "y stops first");
    TempDir dir;
    writeFiles(dir.path(), {{"x.mc", "component common { }\ncomponent x { }\n"},
                            {"y.mc", "component common { }\ncomponent y { }\n"}});
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "x.mc"}, dir.path()).exitStatus);
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "y.mc"}, dir.path()).exitStatus);
    const std::string first = xStopsFirst ? "x" : "y", second = xStopsFirst ? "y" : "x";

    writeFile(dir / (first + ".mc"), "component " + first + " { }\n");
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", first + ".mc"}, dir.path()).exitStatus);
    EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "common.H", "x.H", "y.H"}),
              listFolder(dir / "out"))
        << recordOf(dir / "out");
    // The run that still writes it finds it unchanged.
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", second + ".mc"}, dir.path()).exitStatus);
    EXPECT_TRUE(fs::exists(dir / "out/common.H"));

    writeFile(dir / (second + ".mc"), "component " + second + " { }\n");
    ASSERT_EQ(0, mcgen({"-o", "out", "--prune", second + ".mc"}, dir.path()).exitStatus);
    EXPECT_EQ((std::vector<std::string>{".mcgen-outputs", "x.H", "y.H"}), listFolder(dir / "out"))
        << recordOf(dir / "out");
  }
}

constexpr int MODEL_SETS = 8;

// Model set `set` in round `round`: a header of its own that stays, and one
// that changes its name every round, so that each run prunes.
std::string modelOfSet(int set, int round) {
  const std::string s = std::to_string(set);
  return "component keep" + s + " { }\ncomponent round" + s + "_" + std::to_string(round) +
         " { }\n";
}

TEST(OutputRecord, EightRunsAtOnceIntoOneFolderLoseNoLine) {
  TempDir dir;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int set = 0; set < MODEL_SETS; ++set) {
      writeFile(dir / ("s" + std::to_string(set) + ".mc"), modelOfSet(set, round));
    }
    std::vector<std::thread> runs;
    std::vector<ProcessResult> results(MODEL_SETS);
    for (int set = 0; set < MODEL_SETS; ++set) {
      runs.emplace_back([&, set] {
        results[set] =
            mcgen({"-o", "out", "--prune", "s" + std::to_string(set) + ".mc"}, dir.path());
      });
    }
    for (std::thread& run : runs) run.join();
    for (const ProcessResult& result : results) ASSERT_EQ(0, result.exitStatus) << result.err;

    // As the same runs one after the other into a fresh folder leave it.
    const fs::path alone = dir / ("alone" + std::to_string(round));
    for (int set = MODEL_SETS; set-- > 0;) {
      ASSERT_EQ(0, mcgen({"-o", alone.string(), "s" + std::to_string(set) + ".mc"}, dir.path())
                       .exitStatus);
    }
    ASSERT_EQ(2u * MODEL_SETS + 1, wholeFolder(alone).size());
    ASSERT_EQ("", differences(wholeFolder(alone), wholeFolder(dir / "out")));
  }
}

// Components a to f; the run that is killed changes a, drops d, e and f and
// adds g and h; the next run keeps a and g.
const std::string BEFORE =
    "component a { top { void run(); } }\ncomponent b { }\ncomponent c { }\n"
    "component d { }\ncomponent e { }\ncomponent f { }\n";
const std::string KILLED =
    "component a { top { void stop(); } }\ncomponent b { }\ncomponent c { }\n"
    "component g { }\ncomponent h { }\n";
const std::string AFTER = "component a { top { void stop(); } }\ncomponent g { }\n";

// A run killed at any step, from the first header it journals to its
// record in place, leaves a folder from which the next run with --prune
// removes every stale header and every file of the killed run: the folder
// is then what a fresh run leaves.
TEST(OutputRecord, ARunKilledAtAnyStepLeavesWhatTheNextRunPrunes) {
  struct Step {
    const char* step;
    int reached;  // the time it is reached that kills
  };
  const Step steps[] = {
      {"journaled", 1}, {"journaled", 2}, {"journaled", 3},     {"rename", 1},
      {"rename", 2},    {"record-locked", 1}, {"pruned", 1},    {"pruned", 3},
      {"record-placed", 1},
  };
  TempDir fresh;
  writeFile(fresh / "m.mc", AFTER);
  ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, fresh.path()).exitStatus);
  const Folder expected = wholeFolder(fresh / "out");

  for (const bool pruneAfter : {true, false}) {
    for (const Step& step : steps) {
      const std::string at = std::string(step.step) + ":" + std::to_string(step.reached);
      SCOPED_TRACE(at + (pruneAfter ? ", the next run on other models" : ", the same models"));
      TempDir dir;
      writeFile(dir / "m.mc", BEFORE);
      ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, dir.path()).exitStatus);
      writeFile(dir / "m.mc", KILLED);
      ASSERT_EQ(0, ::setenv("MCGEN_KILL_AT", at.c_str(), 1));
      const ProcessResult killed =
          runProcess(MCGEN_KILLABLE_PATH, {"-o", "out", "--prune", "m.mc"}, dir.path());
      ::unsetenv("MCGEN_KILL_AT");
      ASSERT_EQ(-1, killed.exitStatus) << "not killed: " << killed.err;

      if (pruneAfter) {
        writeFile(dir / "m.mc", AFTER);
        const ProcessResult next = mcgen({"-o", "out", "--prune", "m.mc"}, dir.path());
        ASSERT_EQ(0, next.exitStatus) << next.err;
        EXPECT_EQ("", differences(expected, wholeFolder(dir / "out")));
      } else {
        // Without --prune first: the record keeps what is stale, and the
        // run with --prune on other models still finds it.
        ASSERT_EQ(0, mcgen({"-o", "out", "m.mc"}, dir.path()).exitStatus);
        writeFile(dir / "m.mc", AFTER);
        ASSERT_EQ(0, mcgen({"-o", "out", "--prune", "m.mc"}, dir.path()).exitStatus);
        EXPECT_EQ("", differences(expected, wholeFolder(dir / "out")));
      }
    }
  }
}

}  // namespace
