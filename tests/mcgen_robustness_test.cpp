// mcgen under faults and limits: killed runs, leftovers of other runs, too
// little memory or stack, a standard output that cannot be written, and
// folders that refuse many headers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "Sanitizers.h"
#include "mcgen/FailureReport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

ProcessResult mcgen(const std::vector<std::string>& arguments, const TempDir& dir) {
  return runProcess(MCGEN_PATH, arguments, dir.path());
}

// Runs mcgen through the shell `prelude` (limits, redirections), which ends
// in `exec "$0" "$@"`.
ProcessResult mcgenAfter(const std::string& prelude, const std::vector<std::string>& arguments,
                         const TempDir& dir) {
  std::vector<std::string> all{"-c", prelude, MCGEN_PATH};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProcess("/bin/sh", all, dir.path());
}

// A model of `components` components, each with a status section, so that
// it gives twice as many headers; `service` names every top service, so
// that two values give different text in every header.
std::string manyHeadersModel(int components, const std::string& service) {
  std::string model;
  for (int i = 0; i < components; ++i) {
    const std::string n = std::to_string(i);
    model += "status S" + n + " : long;\ncomponent c" + n + " { status { S" + n +
             " v; } top { void " + service + "(int a" + n + "); } }\n";
  }
  return model;
}

using Folder = std::map<std::string, std::string>;  // file name -> text

// Without the record of what mcgen wrote, which names inodes that differ
// from folder to folder; it has tests of its own.
Folder readFolder(const fs::path& dir) {
  Folder files;
  for (const std::string& name : listFolder(dir)) {
    if (name != ".mcgen-outputs") files[name] = readFile((dir / name).string());
  }
  return files;
}

bool isRunFile(const std::string& name) { return name.rfind(".mcgen-", 0) == 0; }
bool endsInH(const std::string& name) {
  return name.size() >= 2 && name.compare(name.size() - 2, 2, ".H") == 0;
}

pid_t startMcgen(const std::vector<std::string>& arguments, const fs::path& workingDir) {
  std::vector<std::string> strings{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                   workingDir.string(), MCGEN_PATH};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A test run in the background ignores SIGINT, and a child would inherit that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &interrupt);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// mcgen is killed (SIGKILL, or SIGINT) at moments spread over the time a
// whole run takes, while it replaces a folder of headers by others. Each
// time, every header holds its old or its new text in full and nothing else
// ends in ".H"; the next run that completes leaves nothing but the headers.
TEST(McgenRobustness, KilledRunsLeaveEveryHeaderOldOrNewAndTheNextRunRemovesTheRest) {
  TempDir dir;
  writeFile(dir / "a.mc", manyHeadersModel(1500, "apply"));
  writeFile(dir / "b.mc", manyHeadersModel(1500, "bypass"));
  ASSERT_EQ(0, mcgen({"-o", "ref_a", "a.mc"}, dir).exitStatus);
  ASSERT_EQ(0, mcgen({"-o", "ref_b", "b.mc"}, dir).exitStatus);
  const Folder oldHeaders = readFolder(dir / "ref_a");
  const Folder newHeaders = readFolder(dir / "ref_b");
  ASSERT_EQ(3000u, oldHeaders.size());

  ASSERT_EQ(0, mcgen({"-o", "out", "a.mc"}, dir).exitStatus);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(0, mcgen({"-o", "out", "b.mc"}, dir).exitStatus);
  const auto wholeRun = std::chrono::steady_clock::now() - start;

  constexpr int KILLS = 40;
  std::set<std::string> leftBehind;  // files of the killed runs
  for (int kill = 0; kill < KILLS; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    // Every run replaces all the headers: the models take turns.
    const pid_t pid = startMcgen({"-o", "out", kill % 2 == 0 ? "a.mc" : "b.mc"}, dir.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(wholeRun * (kill + 1) / KILLS);
    // SIGKILL, or SIGINT as from Ctrl-C, in turn.
    ::kill(pid, kill % 4 < 2 ? SIGKILL : SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);

    for (const auto& [name, text] : readFolder(dir / "out")) {
      if (isRunFile(name)) {
        EXPECT_FALSE(endsInH(name)) << name;
        leftBehind.insert(name);
        continue;
      }
      ASSERT_TRUE(oldHeaders.count(name)) << "unexpected file " << name;
      EXPECT_TRUE(text == oldHeaders.at(name) || text == newHeaders.at(name))
          << name << " is neither old nor new";
    }
  }
  std::cout << "the killed runs left " << leftBehind.size() << " files\n";

  const auto run = mcgen({"-o", "out", "b.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_TRUE(readFolder(dir / "out") == newHeaders) << "only the new headers are left";
}

// What a run leaves is removed by the next run only once the run is over: a
// run is over when the lock file that it holds can be locked, or is gone. A
// run still in progress (here this test, holding a lock file) keeps its files;
// files that only look like a run's are never touched.
TEST(McgenRobustness, LeftoversOfRunsThatAreOverAreRemovedAndThoseOfLiveRunsKept) {
  TempDir dir;
  fs::copy_file(dataPath("models/example.mc"), dir / "example.mc");
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  const Folder headers = readFolder(dir / "out");

  const std::vector<std::string> overRun{".mcgen-0123456789abcdef.lock",
                                         ".mcgen-0123456789abcdef.3.tmp",
                                         ".mcgen-0123456789abcdef.12.tmp"};
  const std::string lockless = ".mcgen-fedcba9876543210.7.tmp";
  const std::vector<std::string> liveRun{".mcgen-00000000000000aa.lock",
                                         ".mcgen-00000000000000aa.0.tmp"};
  const std::vector<std::string> lookalikes{".mcgen-notes", ".mcgen-0123456789abcdef.x.tmp",
                                            ".mcgen-0123456789abcdef.lock.H", "vp.H.tmp"};
  for (const auto& name : overRun) writeFile(dir / "out" / name, "half a header");
  writeFile(dir / "out" / lockless, "half a header");
  for (const auto& name : liveRun) writeFile(dir / "out" / name, "half a header");
  for (const auto& name : lookalikes) writeFile(dir / "out" / name, "kept");
  const int liveLock = ::open((dir / "out" / liveRun[0]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveLock, 0);
  ASSERT_EQ(0, ::flock(liveLock, LOCK_EX));

  // Replacing a header makes mcgen take a lock of its own, which it removes.
  writeFile(dir / "out/vp.H", "an older vp.H\n");
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  Folder expected = headers;
  for (const auto& name : liveRun) expected[name] = "half a header";
  for (const auto& name : lookalikes) expected[name] = "kept";
  EXPECT_TRUE(readFolder(dir / "out") == expected) << "only the live run's files are left";

  ::close(liveLock);
  ASSERT_EQ(0, mcgen({"-o", "out", "example.mc"}, dir).exitStatus);
  for (const auto& name : liveRun) expected.erase(name);
  EXPECT_TRUE(readFolder(dir / "out") == expected) << "the run that ended is cleared away";
}

// A run stopped (SIGSTOP) while it replaces headers is a run in progress: a
// run into the same folder meanwhile leaves its lock file and temporaries
// alone, and once continued it puts every header in place.
TEST(McgenRobustness, ARunInProgressKeepsItsFilesWhileAnotherRunEnds) {
  TempDir dir;
  writeFile(dir / "a.mc", manyHeadersModel(1500, "apply"));
  writeFile(dir / "b.mc", manyHeadersModel(1500, "bypass"));
  ASSERT_EQ(0, mcgen({"-o", "ref_b", "b.mc"}, dir).exitStatus);
  const Folder newHeaders = readFolder(dir / "ref_b");
  writeFile(dir / "small.mc", "component small { }\n");
  ASSERT_EQ(0, mcgen({"-o", "ref_small", "small.mc"}, dir).exitStatus);

  const auto runFiles = [&] {
    std::vector<std::string> names;
    for (const std::string& name : listFolder(dir / "out")) {
      if (isRunFile(name)) names.push_back(name);
    }
    return names;
  };
  // The run must be stopped while it replaces headers, and a fast run may
  // end before the stop takes effect: then the folder is made anew and the
  // run tried again.
  pid_t live = -1;
  std::vector<std::string> liveFiles;
  for (int attempt = 0; attempt < 50 && liveFiles.empty(); ++attempt) {
    fs::remove_all(dir / "out");
    ASSERT_EQ(0, mcgen({"-o", "out", "a.mc"}, dir).exitStatus);
    writeFile(dir / "out/small.H", "an older small.H\n");
    live = startMcgen({"-o", "out", "b.mc"}, dir.path());
    ASSERT_GT(live, 0);
    // Stopped once it has taken its lock, which it holds until it ends.
    for (int wait = 0; wait < 20000 && runFiles().empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Stopping takes effect a moment later; waitpid tells when.
    ::kill(live, SIGSTOP);
    int status = 0;
    ASSERT_EQ(live, ::waitpid(live, &status, WUNTRACED));
    if (!WIFSTOPPED(status)) continue;  // it ended first
    liveFiles = runFiles();
    if (liveFiles.empty()) {  // stopped after its last file was gone
      ::kill(live, SIGCONT);
      ASSERT_EQ(live, ::waitpid(live, &status, 0));
    }
  }
  ASSERT_FALSE(liveFiles.empty()) << "no run could be stopped while it replaced headers";

  const auto other = mcgen({"-o", "out", "small.mc"}, dir);
  EXPECT_EQ(0, other.exitStatus) << other.err;
  EXPECT_EQ(liveFiles, runFiles()) << "the stopped run's files are kept";

  ::kill(live, SIGCONT);
  int status = 0;
  ASSERT_EQ(live, ::waitpid(live, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the stopped run failed";
  Folder expected = newHeaders;
  expected["small.H"] = readFile((dir / "ref_small/small.H").string());
  EXPECT_TRUE(readFolder(dir / "out") == expected) << "only the headers are left";
}

// Under an address-space limit, mcgen either does the whole job or says that
// it ran out of memory and exits with 1; it never aborts, whichever of its
// threads runs out (reading, listing the folder, rendering, writing).
TEST(McgenRobustness, RunningOutOfMemoryIsReportedOnAnyThread) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more address space than the limits leave";
#endif
  TempDir dir;
  writeFile(dir / "m.mc", manyHeadersModel(1500, "apply"));
  ASSERT_EQ(0, mcgen({"-o", "full", "m.mc"}, dir).exitStatus);
  const auto limited = [&](int megabytes, const std::vector<std::string>& arguments) {
    return mcgenAfter("ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                      arguments, dir);
  };
  // Below what the process needs to reach main (more when it is linked
  // with shared libraries), no program can say anything: the limits start
  // where mcgen can at least tell its version.
  int least = 6;
  while (least < 100 && limited(least, {"--version"}).exitStatus != 0) ++least;
  int outOfMemory = 0, completed = 0;
  for (const bool folderHoldsHeaders : {true, false}) {
    for (int megabytes = least; megabytes <= 100; megabytes += megabytes < 16 ? 2 : 8) {
      SCOPED_TRACE(std::to_string(megabytes) + " MB" +
                   (folderHoldsHeaders ? ", into a folder of headers" : ", into a new folder"));
      fs::remove_all(dir / "out");
      if (folderHoldsHeaders) fs::copy(dir / "full", dir / "out");
      const auto run = limited(megabytes, {"-o", "out", "m.mc"});
      if (run.exitStatus == 0) {
        ++completed;
        EXPECT_EQ("", run.err);
        EXPECT_EQ(3001u, listFolder(dir / "out").size()) << "the headers and the record";
      } else {
        ++outOfMemory;
        EXPECT_EQ(1, run.exitStatus) << run.err;
        EXPECT_EQ("mcgen: out of memory\n", run.err);
      }
    }
  }
  EXPECT_GT(outOfMemory, 0) << "the smallest limit leaves too much memory to show anything";
  EXPECT_GT(completed, 0) << "the largest limit leaves too little memory to do the job";
}

// What mcgen prints is read by builds: output that is lost is an error.
// A model file that never ends (a device, a pipe never closed) is read only
// up to a bound, well within memory, and then refused.
TEST(McgenRobustness, AModelFileThatNeverEndsIsRefused) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
#endif
  TempDir dir;
  const auto run = mcgenAfter("ulimit -v 3000000 && exec \"$0\" \"$@\"",
                              {"--list-outputs", "/dev/zero"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ("mcgen: cannot read /dev/zero: larger than 1 GiB, the most that mcgen reads of a "
            "file\n",
            run.err);
  EXPECT_EQ("", run.out);
}

TEST(McgenRobustness, StandardOutputThatCannotBeWrittenIsAnError) {
  TempDir dir;
  fs::copy_file(dataPath("models/order.mc"), dir / "order.mc");
  struct Case {
    const char* redirection;
    const char* reason;
  };
  const Case outputs[] = {{"> /dev/full", "No space left on device"},
                          {">&-", "Bad file descriptor"}};
  const std::vector<std::string> printing[] = {
      {"--help"}, {"--version"}, {"--list-outputs", "order.mc"}};
  for (const Case& output : outputs) {
    for (const auto& arguments : printing) {
      SCOPED_TRACE(arguments[0] + " " + output.redirection);
      const auto run = mcgenAfter(std::string("exec \"$0\" \"$@\" ") + output.redirection,
                                  arguments, dir);
      EXPECT_EQ(1, run.exitStatus);
      EXPECT_EQ(std::string("mcgen: cannot write standard output: ") + output.reason + "\n",
                run.err);
    }
  }
  EXPECT_EQ(std::vector<std::string>{"order.mc"}, listFolder(dir.path()));
}

// Threads take stacks of the stack limit's size too. A model file larger
// than any block it is read in, headers compared with their files, new ones
// and replaced ones: all of it runs within a small stack.
TEST(McgenRobustness, ASmallStackIsEnough) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more stack than the limits leave";
#endif
  TempDir dir;
  const std::string model = manyHeadersModel(1500, "apply");
  ASSERT_GT(model.size(), 100000u);
  writeFile(dir / "m.mc", model);
  ASSERT_EQ(0, mcgen({"-o", "ref", "m.mc"}, dir).exitStatus);
  const Folder expected = readFolder(dir / "ref");
  for (const int kilobytes : {76, 64, 32}) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KiB");
    fs::remove_all(dir / "out");
    const std::string prelude = "ulimit -s " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"";
    for (const char* round : {"new", "unchanged", "replaced"}) {
      SCOPED_TRACE(round);
      if (std::string(round) == "replaced") writeFile(dir / "out/c7.H", "an older c7.H\n");
      const auto run = mcgenAfter(prelude, {"-o", "out", "m.mc"}, dir);
      EXPECT_EQ(0, run.exitStatus) << run.err;
      EXPECT_TRUE(readFolder(dir / "out") == expected);
    }
  }
}

// A stack limit below what any run needs bounds only the process's first
// thread: mcgen goes on on a thread with a stack of its own, and its header
// threads take stacks large enough too. The kernel puts the first stack at
// a random offset of up to 8 KiB; the runs are made without it (setarch -R)
// and with 8 KiB of environment in its place, so that they see the worst of
// it every time. Where mcgen cannot even reach main so (to print its
// version), no program of it could help it, and the test is skipped.
TEST(McgenRobustness, AStackLimitTooSmallForARunIsOvercome) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more stack than the limits leave";
#endif
  TempDir dir;
  const auto setarch = runProcess("/bin/sh", {"-c", "command -v setarch"}, dir.path());
  const std::string setarchPath = setarch.out.substr(0, setarch.out.find('\n'));
  if (setarch.exitStatus != 0) GTEST_SKIP() << "needs setarch";
  const auto limited = [&](int kilobytes, const std::string& program,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-i", "PAD=" + std::string(8192, 'x'), setarchPath, "-R",
                                 "/bin/sh", "-c",
                                 "ulimit -s " + std::to_string(kilobytes) +
                                     " && exec \"$0\" \"$@\"",
                                 program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProcess("/usr/bin/env", all, dir.path());
  };
  writeFile(dir / "m.mc", manyHeadersModel(1500, "apply"));
  writeFile(dir / "small.mc", "component small { }\n");
  for (const char* model : {"m.mc", "small.mc"}) {
    fs::remove_all(dir / "ref");
    ASSERT_EQ(0, mcgen({"-o", "ref", model}, dir).exitStatus);
    const Folder expected = readFolder(dir / "ref");
    for (const int kilobytes : {12, 16}) {
      SCOPED_TRACE(std::string(model) + ", " + std::to_string(kilobytes) + " KiB");
      if (limited(kilobytes, MCGEN_PATH, {"--version"}).exitStatus != 0) {
        GTEST_SKIP() << "the C library cannot start with so small a stack here";
      }
      fs::remove_all(dir / "out");
      const auto run = limited(kilobytes, MCGEN_PATH, {"-o", "out", model});
      EXPECT_EQ(0, run.exitStatus) << run.err;
      EXPECT_TRUE(readFolder(dir / "out") == expected);
    }
  }
}

// Input that is plainly no model, or one line the size of the file, gives a
// few lines of diagnostics, and takes memory of a small multiple of its
// size: each byte once showed as up to eight columns, whole.
TEST(McgenRobustness, InputThatIsNoModelGivesAFewLinesWithinAFewTimesItsSize) {
#ifdef MCGEN_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
#endif
  constexpr std::size_t SIZE = std::size_t{64} << 20;
  TempDir dir;
  writeFile(dir / "nul.mc", std::string(SIZE, '\0'));
  writeFile(dir / "tabs.mc", std::string(SIZE, '\t') + "x\n");
  fs::copy_file(MCGEN_PATH, dir / "program.mc");
  // On one CPU (the first that the test may use), so that the threads that
  // mcgen starts for a large model are one: the folder's listing, with its
  // stack (8 MiB) and the C library's arena of memory for it (64 MiB).
  const auto limited = [&](int megabytes, const std::vector<std::string>& arguments) {
    return mcgenAfter("ulimit -v " + std::to_string(megabytes * 1024) +
                          " && cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')"
                          " && exec taskset -c \"$cpu\" \"$0\" \"$@\"",
                      arguments, dir);
  };
  int least = 6;
  while (least < 100 && limited(least, {"--version"}).exitStatus != 0) ++least;
  const int megabytes = least + 3 * static_cast<int>(SIZE >> 20) + 8 + 64;
  const std::pair<const char*, const char*> cases[] = {
      {"nul.mc", "nul.mc:1:1: error: this does not look like a model file\n"},
      {"tabs.mc",
       "tabs.mc:1:67108865: error: expected 'status', 'component', 'refine' or 'import', found "
       "'x'\n"},
      {"program.mc", "program.mc:1:1: error: this does not look like a model file\n"},
  };
  for (const auto& [model, firstLine] : cases) {
    SCOPED_TRACE(std::string(model) + " within " + std::to_string(megabytes) + " MB");
    const auto run = limited(megabytes, {"-o", "out", model});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ(firstLine, run.err.substr(0, run.err.find('\n') + 1));
    EXPECT_LT(run.err.size(), 2048u);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// A folder that refuses every header gives 20 lines and one that counts the
// rest, not a line for each header.
TEST(McgenRobustness, PastTwentyFailedHeadersOneLineCountsTheRest) {
  TempDir dir;
  std::string model;
  for (int i = 0; i < 26; ++i) {
    model += "component c" + std::to_string(i) + " { }\n";
    fs::create_directories(dir / "out" / ("c" + std::to_string(i) + ".H"));
  }
  writeFile(dir / "m.mc", model);
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    expected += "mcgen: cannot write out/c" + std::to_string(i) + ".H: Is a directory\n";
  }
  expected += "mcgen: cannot write 6 more headers: Is a directory\n";
  const auto run = mcgen({"-o", "out", "m.mc"}, dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_TRUE(sameText(expected, run.err));
}

// The count line names each reason with its count once there are several,
// in the order the reasons first came; successes count for nothing.
TEST(McgenRobustness, TheCountLineSaysHowManyFailedForWhichReason) {
  struct Case {
    const char* name;
    std::vector<const char*> reasons;  // one a header; empty: written
    const char* countLine;             // after the 20 lines
  };
  const std::vector<const char*> twenty(20, "Is a directory");
  const auto with = [&](std::vector<const char*> more) {
    std::vector<const char*> all = twenty;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Case cases[] = {
      {"twenty failures, no count", with({"", ""}), ""},
      {"one more", with({"", "Permission denied", ""}),
       "mcgen: cannot write 1 more header: Permission denied\n"},
      {"several reasons",
       with({"No space left on device", "Is a directory", "", "No space left on device",
             "No space left on device"}),
       "mcgen: cannot write 4 more headers: No space left on device (3), Is a directory (1)\n"},
  };
  const HeaderFolder folder("out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    std::vector<HeaderOutcome> outcomes;
    std::string expected;
    for (const char* reason : c.reasons) {
      names.push_back("h" + std::to_string(names.size()) + ".H");
      outcomes.push_back({*reason ? HeaderWrite::Failed : HeaderWrite::Written, reason, {}});
      if (*reason && names.size() <= 20) {
        expected += "mcgen: cannot write out/" + names.back() + ": " + reason + "\n";
      }
    }
    expected += c.countLine;
    std::ostringstream out;
    const std::vector<std::string_view> files(names.begin(), names.end());
    EXPECT_TRUE(reportFailedHeaders(out, files, outcomes, folder));
    EXPECT_TRUE(sameText(expected, out.str()));
  }
}

}  // namespace
