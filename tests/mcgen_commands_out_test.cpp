/*
 * Runs mcgen with --commands-out in temporary folders and compares the commands file it leaves, as
 * text, with what buildCommandsText gives for the expected commands. The cases go from runs one
 * after another, through runs side by side and a run kept waiting by a held lock, to files that
 * are refused and the examples of the docs. Expected paths start from the canonical form of the
 * temporary folder, and the arguments stay relative to the folder that the run starts in.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Golden.h"
#include "Markdown.h"
#include "Process.h"
#include "language/options/BuildCommands.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

ProcessResult mcgen(const Strings& arguments, const fs::path& dir) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

// A library model and one that imports it from an import folder.
const std::vector<std::pair<std::string, std::string>> MODELS{
    {"lib/units.mc", "status S : int;\ncomponent display { top { void show(); } }\n"},
    {"app/panel.mc", "import \"units.mc\";\ncomponent panel { status { S s; } }\n"},
};

// Whole seconds, or -1 when stat fails, so that a missing file cannot pass for one with the time a
// test has set.
long mtimeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : -1;
}

// The commands of the file, as its reader takes them.
std::vector<BuildCommand> commandsIn(const fs::path& file) {
  std::vector<BuildCommand> commands;
  std::string problem;
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does not
  // compile in a function that returns one. After a failure the caller still gets whatever was
  // read.
  EXPECT_TRUE(readBuildCommands(readFile(file.string()), commands, problem)) << problem;
  return commands;
}

TEST(McgenCommandsOut, RunsOfTwoModelsLeaveTheCommandsOfBothAndARunAgainReplacesItsOwn) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  // Recorded paths have their symbolic links resolved, so a temporary folder reached through a
  // link must be resolved here too.
  const std::string here = fs::canonical(dir.path()).string();
  // The folder build/ does not exist yet, so this run has to make it. The two runs also give the
  // option in both spellings, with '=' and as a separate argument.
  ProcessResult run = mcgen({"-o", "gen", "-I", "lib", "--werror", "-Wno-trigger-arguments",
                             "--commands-out=build/mcgen_commands.json", "app/panel.mc"},
                            dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  run = mcgen({"--commands-out", "build/mcgen_commands.json", "-o", "gen", "lib/units.mc"},
              dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const fs::path file = dir / "build/mcgen_commands.json";
  // (The bytes of the file are those of the docs' example, checked below.)
  const std::vector<BuildCommand> both = {
      {here,
       here + "/app/panel.mc",
       {"mcgen", "-I", "lib", "--werror", "-Wno-trigger-arguments", "app/panel.mc"}},
      {here, here + "/lib/units.mc", {"mcgen", "lib/units.mc"}},
  };
  EXPECT_TRUE(sameText(buildCommandsText(both), readFile(file.string())));

  // The same run again leaves the file as it was, its time too.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  // A time long past, in 2001: a rewrite would set the present time even if it wrote the same
  // bytes, and the comparison below would show it.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  run =
      mcgen({"--commands-out=build/mcgen_commands.json", "-o", "gen", "lib/units.mc"}, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(mtimeOf(file), 1000000000);

  // From another folder, with other options: the model's one command is
  // the new one, the other model's stays.
  run = mcgen({"--commands-out=../build/mcgen_commands.json", "-o", "../gen", "-I", "../lib",
               "../app/panel.mc"},
              dir / "lib");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // A command is replaced by the absolute path of its model: ../app/panel.mc seen from lib is the
  // same file as app/panel.mc seen from the top. The new command takes over the directory and the
  // arguments as this run had them, and keeps the first place.
  const std::vector<BuildCommand> expected = {
      {here + "/lib", here + "/app/panel.mc", {"mcgen", "-I", "../lib", "../app/panel.mc"}},
      {here, here + "/lib/units.mc", {"mcgen", "lib/units.mc"}},
  };
  EXPECT_TRUE(sameText(buildCommandsText(expected), readFile(file.string())));
}

// Each run has to read the file, add its command and write the file back. If two runs did this at
// once, the later write would drop the command of the earlier, and fewer than 24 would be left.
TEST(McgenCommandsOut, EveryRunOfManySideBySideKeepsItsCommand) {
  TempDir dir;
  constexpr int RUNS = 24;
  for (int model = 0; model < RUNS; ++model) {
    writeFile(dir / ("m" + std::to_string(model) + ".mc"),
              "component c" + std::to_string(model) + " { }\n");
  }
  std::vector<std::thread> runs;
  // Sized before the threads start, so that each thread writes an element of its own and nothing
  // moves the elements meanwhile.
  std::vector<ProcessResult> results(RUNS);
  for (int model = 0; model < RUNS; ++model) {
    // The model number is captured by value, since the loop goes on changing its variable while
    // the threads run. What is captured by reference outlives them, as they are joined below.
    runs.emplace_back([&, model] {
      results[model] = mcgen(
          {"-o", "gen", "--commands-out=mcgen_commands.json", "m" + std::to_string(model) + ".mc"},
          dir.path());
    });
  }
  // All threads are joined before the first ASSERT: it may return from the test, and destroying a
  // thread that is still joinable ends the whole program.
  for (std::thread& run : runs) run.join();
  for (const ProcessResult& result : results) ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<BuildCommand> commands = commandsIn(dir / "mcgen_commands.json");
  EXPECT_EQ(commands.size(), static_cast<std::size_t>(RUNS));
  // The models, the headers' folder, the commands file and its lock: no
  // temporary is left.
  EXPECT_EQ(listFolder(dir.path()).size(), RUNS + 3u);
}

TEST(McgenCommandsOut, ARunWaitsForTheLockAndMergesWhatTheHolderWrote) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  const fs::path file = dir / "mcgen_commands.json";
  // The test plays another run by taking the lock on FILE.lock itself. A flock belongs to the open
  // file description, so without O_CLOEXEC the mcgen process would inherit a copy of the
  // descriptor, and closing it here would not release the lock.
  const int lock = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // The async policy forces a thread of its own. A deferred call would not start before get(), and
  // wait_for would report deferred instead of timeout.
  std::future<ProcessResult> run = std::async(std::launch::async, [&] {
    return mcgen({"-o", "gen", "--commands-out=mcgen_commands.json", "lib/units.mc"}, dir.path());
  });
  // While the lock is held, the run writes nothing; what the holder writes
  // meanwhile is kept.
  EXPECT_EQ(run.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_FALSE(fs::exists(file));
  const BuildCommand holders{"/elsewhere", "/elsewhere/other.mc", {"mcgen", "other.mc"}};
  // Written while the run is waiting, so the run keeps this command only if it reads the file
  // after it has got the lock.
  writeFile(file, buildCommandsText({holders}));
  // Closing the only descriptor releases the lock. This must come before run.get(), which would
  // otherwise wait for a run that waits for the lock.
  ASSERT_EQ(::close(lock), 0);
  const ProcessResult result = run.get();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string here = fs::canonical(dir.path()).string();
  const std::vector<BuildCommand> expected = {
      holders, {here, here + "/lib/units.mc", {"mcgen", "lib/units.mc"}}};
  EXPECT_TRUE(sameText(buildCommandsText(expected), readFile(file.string())));
}

struct KindOfRunCase {
  const char* name;
  Strings arguments;  // besides --commands-out and the model
  int exitStatus;
};

// Without an import folder, the import of app/panel.mc is not found.
const KindOfRunCase KINDS_OF_RUN[] = {
    {"a run whose model has an error", {"-o", "gen"}, 1},
    {"a run ahead of the build", {"-o", "gen", "--ahead-of-build", "anchor", "--stamp", "s"}, 0},
    {"a run that lists the headers", {"--list-outputs"}, 1},
    {"a lint run", {"--lint"}, 1},
    {"a description of the model", {"--describe=json"}, 1},
};

TEST(McgenCommandsOut, TheCommandIsMergedWhateverTheRunAndWhateverItsCheckFinds) {
  for (const KindOfRunCase& test : KINDS_OF_RUN) {
    TempDir dir;
    writeFiles(dir.path(), MODELS);
    // A copy, as the table is const and the shared arguments are added at the end.
    Strings arguments = test.arguments;
    arguments.insert(arguments.end(), {"--commands-out=mcgen_commands.json", "app/panel.mc"});
    const ProcessResult run = mcgen(arguments, dir.path());
    EXPECT_EQ(run.exitStatus, test.exitStatus) << test.name << ": " << run.err;
    // The failed import is reported by the run ahead of the build as well, although that one exits
    // with 0.
    EXPECT_NE(run.err.find("cannot find 'units.mc'"), std::string::npos) << test.name << run.err;
    const std::string here = fs::canonical(dir.path()).string();
    // The same command is expected for every kind of run: --ahead-of-build, --stamp,
    // --list-outputs, --lint and --describe are left out like -o, and only "mcgen app/panel.mc"
    // remains.
    EXPECT_EQ(readFile((dir / "mcgen_commands.json").string()),
              buildCommandsText({{here, here + "/app/panel.mc", {"mcgen", "app/panel.mc"}}}))
        << test.name;
    EXPECT_FALSE(fs::exists(dir / "gen")) << test.name;
  }
}

struct RefusedCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // beside the models
  const char* link;  // a symbolic link "NAME>TARGET" made first, or null
  const char* fifo;  // a FIFO of that name made first, or null
  const char* commandsOut;
  const char* message;  // after "mcgen: cannot merge the build's commands into FILE: "
};

// The position in the first message is where the text stops. In the second line the brace is at
// column 3, "directory" with its quotes takes 4 to 14, the colon is at 15 and "/b" with its quotes
// takes 17 to 20, so the end is at column 21.
const RefusedCase REFUSED[] = {
    {"a file cut short",
     {{"mcgen_commands.json", "[\n  {\"directory\": \"/b\""}},
     nullptr,
     nullptr,
     "mcgen_commands.json",
     "it holds no build commands (line 2, column 21: the text ends early: expected ',' or '}' "
     "after a member), and is left as it is; once it is removed, the runs that name it write it "
     "afresh"},
    {"a Makefile",
     {{"Makefile", "all:\n\ttrue\n"}},
     nullptr,
     nullptr,
     "Makefile",
     "it holds no build commands (line 1, column 1: expected '[': a commands file is a JSON array "
     "of commands), and is left as it is; once it is removed, the runs that name it write it "
     "afresh"},
    {"an empty model file that the run reads",
     {{"empty.mc", ""}},
     nullptr,
     nullptr,
     "empty.mc",
     "is empty.mc, a model file that this run reads"},
    {"a folder", {{"commands/", ""}}, nullptr, nullptr, "commands", "is a folder"},
    {"a lock file that is a link",
     {},
     "mcgen_commands.json.lock>elsewhere",
     nullptr,
     "mcgen_commands.json",
     "cannot open its lock file mcgen_commands.json.lock: Too many levels of symbolic links"},
    {"a FIFO",
     {},
     nullptr,
     "commands.fifo",
     "commands.fifo",
     "is no regular file, which the commands are merged into"},
};

TEST(McgenCommandsOut, AFileThatIsNoCommandsFileIsLeftAsItIsAndTheRunWritesNothing) {
  for (const RefusedCase& test : REFUSED) {
    TempDir dir;
    writeFiles(dir.path(), MODELS);
    writeFiles(dir.path(), test.files);
    if (test.link) {
      const std::string link = test.link;
      // "mcgen_commands.json.lock>elsewhere" gives a link named mcgen_commands.json.lock to
      // elsewhere. The target comes first in the call and does not exist.
      fs::create_symlink(link.substr(link.find('>') + 1), dir / link.substr(0, link.find('>')));
    }
    if (test.fifo) {
      // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
      // run that did so would hang.
      ASSERT_EQ(::mkfifo((dir / test.fifo).c_str(), 0600), 0) << test.name;
    }
    const Strings before = listFolder(dir.path());
    // empty.mc is named in every case but exists in just one. As the error output is compared
    // whole, the refusal has to come before a missing model is reported.
    const ProcessResult run = mcgen({"--commands-out", test.commandsOut, "-o", "gen", "--depfile",
                                     "gen.d", "lib/units.mc", "empty.mc"},
                                    dir.path());
    EXPECT_EQ(run.exitStatus, 1) << test.name;
    EXPECT_EQ(run.err, std::string("mcgen: cannot merge the build's commands into ") +
                           test.commandsOut + ": " + test.message + "\n")
        << test.name;
    // Nothing else written, the files as they were (the lock file aside).
    Strings after = listFolder(dir.path());
    const std::string lock = std::string(test.commandsOut) + ".lock";
    // A lock file that the run itself made is disregarded. One that was there before, as in the
    // case of the link, must still be there.
    if (std::find(before.begin(), before.end(), lock) == before.end()) {
      after.erase(std::remove(after.begin(), after.end(), lock), after.end());
    }
    EXPECT_EQ(after, before) << test.name;
    for (const auto& [name, text] : test.files) {
      if (name.back() == '/') continue;
      EXPECT_EQ(readFile((dir / name).string()), text) << test.name;
    }
    if (test.link) {
      // Opening the lock through the link with O_CREAT would have made its target.
      EXPECT_FALSE(fs::exists(dir / "elsewhere")) << test.name;
    }
  }
}

TEST(McgenCommandsOut, TheDocumentsCommandsAndMessageAreWhatRunsLeaveAndSay) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  const Strings run{
      "-o", "gen", "-I", "lib", "--werror", "--commands-out=mcgen_commands.json", "app/panel.mc"};
  ProcessResult ran = mcgen(run, dir.path());
  ASSERT_EQ(ran.exitStatus, 0) << ran.err;
  std::string documented = snippetAfter("docs/command-line.md", "<!-- commands of a run:");
  const std::string home = "/home/me/panel";
  // The docs show a made-up home folder. Each mention becomes the real temporary folder, so that
  // /home/me/panel/app/panel.mc turns into the path that the run recorded.
  for (auto at = documented.find(home); at != std::string::npos; at = documented.find(home, at)) {
    documented.replace(at, home.size(), fs::canonical(dir.path()).string());
  }
  EXPECT_TRUE(sameText(documented, readFile((dir / "mcgen_commands.json").string())));

  // The good file of the first run is cut short, and the same arguments now give the documented
  // error.
  writeFile(dir / "mcgen_commands.json", "[\n  {\"directory\": \"/b\"");
  ran = mcgen(run, dir.path());
  EXPECT_EQ(ran.exitStatus, 1);
  EXPECT_TRUE(
      sameText(snippetAfter("docs/command-line.md", "<!-- a commands file cut short:"), ran.err));
}

TEST(McgenCommandsOut, IsNoOptionOfAFormatRun) {
  TempDir dir;
  writeFiles(dir.path(), MODELS);
  const ProcessResult run =
      mcgen({"--format", "--commands-out=mcgen_commands.json", "lib/units.mc"}, dir.path());
  // Status 2 marks a usage error, unlike the 1 of a refused commands file: the options clash
  // whatever the files hold.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err,
            "mcgen: options '--format' and '--commands-out' cannot be given together\n"
            "Try 'mcgen --help'.\n");
}

}  // namespace
