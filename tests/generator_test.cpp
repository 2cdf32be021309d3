// Generators of the user's own, run by mcgen --generator: a table of what a
// generator answers (files, diagnostics at places, a failure, what is no
// answer, names that may not be written, files of the folder that may not be
// replaced) against what mcgen writes and prints; the request it reads; the
// output record, the dependency file and pruning with a generator's files
// across runs; what a run that ends early leaves running. The generator is
// mcgen-gen-canned (tests/support/CannedGenerator.cpp), which answers what
// each case wrote for it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Golden.h"
#include "JsonSchema.h"
#include "Process.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// The quick start's model: four headers.
const char* const LAMP_MODEL =
    "status LEVEL : int;\n"
    "\n"
    "component lamp {\n"
    "  top {\n"
    "    void shine();\n"
    "  }\n"
    "}\n"
    "\n"
    "component dimmer {\n"
    "  status {\n"
    "    LEVEL level;\n"
    "  }\n"
    "}\n"
    "\n"
    "refine dimmer {\n"
    "  demon LEVEL invokes lamp.shine;\n"
    "}\n";

const std::vector<std::string> LAMP_HEADERS = {
    "dimmer.H", "dimmer_status_constraint_LEVEL_updates_lamp.H",
    "dimmer_status_type_refinement.H", "lamp.H"};

// A folder with the model, the canned generator under the names the cases
// use (links to it), and an output folder that holds one file already.
struct Project {
  TempDir dir;
  Project() {
    writeFile(dir / "lamp.mc", LAMP_MODEL);
    for (const char* name : {"mcgen-gen-canned", "mcgen-gen-other", "mcgen-gen-unread"}) {
      fs::create_symlink(CANNED_GENERATOR_PATH, dir / name);
    }
    fs::create_directory(dir / "out");
    writeFile(dir / "out/kept.txt", "kept\n");
  }
};

// Every regular file under `folder`, by its path there, sorted.
std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

ProcessResult mcgen(const std::vector<std::string>& arguments, const fs::path& dir) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

// The canned generator, answering `answer` (or as its options say).
std::vector<std::string> canned(const std::string& options) {
  return {"--generator-path=./mcgen-gen-canned",
          "--generator=canned=answer=answer.json " + options};
}

// Prepares a case's folder with a run before, whose generator wrote a.txt,
// "before\n", into it, then `edit` (when not empty) written over it by
// hand; with `killAt`, that run is killed at that step (MCGEN_KILL_AT), after
// it wrote its files and before its record.
std::function<void(const fs::path&)> writtenBefore(std::string edit, std::string killAt = "") {
  return [edit, killAt](const fs::path& dir) {
    writeFile(dir / "before.json", R"({"files": [{"name": "a.txt", "content": "before\n"}]})");
    const std::vector<std::string> arguments{"-o", "out", "--generator-path=./mcgen-gen-canned",
                                             "--generator=canned=answer=before.json", "lamp.mc"};
    if (killAt.empty()) {
      ASSERT_EQ(0, mcgen(arguments, dir).exitStatus);
    } else {
      ASSERT_EQ(0, ::setenv("MCGEN_KILL_AT", killAt.c_str(), 1));
      const ProcessResult killed = runProcess(MCGEN_KILLABLE_PATH, arguments, dir);
      ::unsetenv("MCGEN_KILL_AT");
      ASSERT_EQ(-1, killed.exitStatus) << "not killed: " << killed.err;
      ASSERT_FALSE(fs::exists(dir / "out/.mcgen-outputs"));
    }
    ASSERT_EQ("before\n", readFile((dir / "out/a.txt").string()));
    if (!edit.empty()) writeFile(dir / "out/a.txt", edit);
  };
}

struct Case {
  const char* name;  // its expected standard error: tests/data/generator/NAME.err
  const char* answer;
  std::vector<std::string> generators;  // the generator options of the run
  std::vector<std::string> arguments;   // more options
  int exitStatus;
  std::vector<std::string> files;  // that the generators write, when the run succeeds
  std::function<void(const fs::path&)> prepare = nullptr;
};

TEST(Generator, WhatAGeneratorAnswersAgainstWhatMcgenWritesAndPrints) {
  const char* const A_FILE = R"({"files": [{"name": "a.txt", "content": "a\n"}]})";
  const Case cases[] = {
      {"files",
       R"({"files": [{"name": "registry.json", "content": "{\"components\": 2}\n"},
                     {"name": "py/lamp_names.py", "content": "LAMP = \"lamp\"\n"}]})",
       canned(""), {}, 0, {"py/lamp_names.py", "registry.json"}},
      {"error_at_a_place",
       R"({"files": [{"name": "a.txt", "content": "a\n"}],
           "diagnostics": [{"severity": "error", "message": "lamp has no status",
                            "file": "lamp.mc", "line": 3, "column": 11, "end_column": 15}]})",
       canned(""), {}, 1, {}},
      {"warning_with_a_note",
       R"({"files": [{"name": "a.txt", "content": "a\n"}],
           "diagnostics": [{"severity": "warning", "message": "dimmer is dim",
                            "file": 0, "line": 9, "column": 11, "end_column": 17,
                            "notes": [{"message": "its lamp", "file": "lamp.mc", "line": 3,
                                       "column": 11}]}]})",
       canned(""), {}, 0, {"a.txt"}},
      {"a_range_over_lines",
       R"({"diagnostics": [{"severity": "warning", "message": "lamp is long", "file": 0,
                            "line": 3, "column": 11, "end_line": 7, "end_column": 2}]})",
       canned(""), {}, 0, {}},
      {"warning_made_an_error",
       R"({"files": [{"name": "a.txt", "content": "a\n"}],
           "diagnostics": [{"severity": "warning", "message": "dimmer is dim",
                            "file": 0, "line": 9, "column": 11}]})",
       canned(""), {"-Werror=generator-warning"}, 1, {}},
      {"warning_turned_off",
       R"({"files": [{"name": "a.txt", "content": "a\n"}],
           "diagnostics": [{"severity": "warning", "message": "dimmer is dim"}]})",
       canned(""), {"-Wno-generator-warning"}, 0, {"a.txt"}},
      {"error_at_no_place", R"({"diagnostics": [{"severity": "error", "message": "no option x"}]})",
       canned(""), {}, 1, {}},
      {"error_at_a_place_the_model_does_not_have",
       R"({"diagnostics": [{"severity": "error", "message": "far away",
                            "file": "lamp.mc", "line": 99, "column": 1}]})",
       canned(""), {}, 1, {}},
      {"exit_status_one", A_FILE, canned("stderr=giving-up exit=1"), {}, 1, {}},
      {"killed_by_a_signal", A_FILE, canned("signal"), {}, 1, {}},
      {"no_json", "files: a.txt\n", canned(""), {}, 1, {}},
      {"no_content", R"({"files": [{"name": "a.txt"}]})", canned(""), {}, 1, {}},
      {"unknown_member", R"({"files": [], "diagnostic": []})", canned(""), {}, 1, {}},
      {"hang", A_FILE, canned("hang"), {"--generator-timeout=1"}, 1, {}},
      {"absolute_path", R"({"files": [{"name": "/tmp/evil", "content": ""}]})", canned(""), {},
       1, {}},
      {"dot_dot", R"({"files": [{"name": "py/../../evil", "content": ""}]})", canned(""), {}, 1,
       {}},
      {"mcgens_own_record", R"({"files": [{"name": ".mcgen-outputs", "content": ""}]})",
       canned(""), {}, 1, {}},
      {"a_header", R"({"files": [{"name": "lamp.H", "content": "// mine\n"}]})", canned(""), {},
       1, {}},
      {"named_twice", R"({"files": [{"name": "a.txt", "content": "1"},
                                    {"name": "a.txt", "content": "2"}]})",
       canned(""), {}, 1, {}},
      {"another_generators_file", A_FILE,
       {"--generator-path=./mcgen-gen-canned", "--generator=canned=answer=answer.json",
        "--generator-path=./mcgen-gen-other", "--generator=other=answer=answer.json"},
       {}, 1, {}},
      {"a_file_as_a_folder", R"({"files": [{"name": "a.txt", "content": "1"},
                                           {"name": "a.txt/b.txt", "content": "2"}]})",
       canned(""), {}, 1, {}},
      {"a_folder_that_is_a_link", R"({"files": [{"name": "elsewhere/a.txt", "content": "1"}]})",
       canned(""), {}, 1, {},
       [](const fs::path& dir) { fs::create_directory_symlink("/tmp", dir / "out/elsewhere"); }},
      {"a_model_file", R"({"files": [{"name": "lamp.mc", "content": "1"}]})", canned(""),
       {"-o", "."}, 1, {}},
      {"large", nullptr, canned("large=8000000"), {}, 0, {"large.txt"}},
      {"not_on_the_path", nullptr, {"--generator=nosuch"}, {}, 1, {}},
      // A file of the folder that mcgen did not write is not replaced, but
      // by the same bytes; one that it wrote is, unless it has changed
      // since, as --prune removes it.
      {"a_file_that_mcgen_did_not_write",
       R"({"files": [{"name": "a.txt", "content": "a\n"},
                     {"name": "kept.txt", "content": "mine\n"}]})",
       canned(""), {}, 1, {}},
      {"a_file_that_mcgen_did_not_write_with_the_same_bytes",
       R"({"files": [{"name": "kept.txt", "content": "kept\n"}]})", canned(""), {}, 0, {}},
      {"a_file_that_mcgen_did_not_write_in_a_folder",
       R"({"files": [{"name": "py/names.py", "content": "LAMP = 1\n"}]})", canned(""), {}, 1, {},
       [](const fs::path& dir) { writeFiles(dir / "out", {{"py/names.py", "mine\n"}}); }},
      {"a_link_that_mcgen_did_not_make", A_FILE, canned(""), {}, 1, {},
       [](const fs::path& dir) { fs::create_symlink("kept.txt", dir / "out/a.txt"); }},
      {"a_file_that_mcgen_wrote", A_FILE, canned(""), {}, 0, {"a.txt"}, writtenBefore("")},
      {"a_file_that_mcgen_wrote_changed_since", A_FILE, canned(""), {}, 1, {},
       writtenBefore("edited\n")},
      {"a_file_that_a_killed_run_wrote", A_FILE, canned(""), {}, 0, {"a.txt"},
       writtenBefore("", "record-locked:1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project project;
    const fs::path& dir = project.dir.path();
    if (c.answer) writeFile(dir / "answer.json", c.answer);
    if (c.prepare) c.prepare(dir);
    const std::vector<std::string> before = filesUnder(dir / "out");
    std::vector<std::string> arguments{"-o", "out"};
    arguments.insert(arguments.end(), c.generators.begin(), c.generators.end());
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("lamp.mc");
    const ProcessResult run = mcgen(arguments, dir);
    EXPECT_EQ(c.exitStatus, run.exitStatus) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_TRUE(matchesGolden(run.err, std::string("generator/") + c.name + ".err"));
    EXPECT_EQ("kept\n", readFile((dir / "out/kept.txt").string()));
    if (c.exitStatus != 0) {
      // Nothing is written: not a header, not the record.
      EXPECT_EQ(before, filesUnder(dir / "out"));
      continue;
    }
    std::vector<std::string> expected = LAMP_HEADERS;
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    expected.insert(expected.end(), {".mcgen-outputs", "kept.txt"});
    EXPECT_EQ(sorted(expected), filesUnder(dir / "out"));
    if (c.answer && std::string(c.answer) == A_FILE) {
      EXPECT_EQ("a\n", readFile((dir / "out/a.txt").string()));
    }
  }
}

// The schema of answers and mcgen agree on what an answer is: each answer
// that mcgen takes validates, each that it refuses as no answer does not.
// (A file without content, which an answer to a request for the names alone
// may have, validates; the table above shows it refused otherwise.)
TEST(Generator, TheSchemaOfAnswersTakesWhatMcgenTakes) {
  struct Case {
    const char* answer;
    bool taken;
  };
  const Case cases[] = {
      {"{}", true},
      {R"({"files": [], "diagnostics": []})", true},
      {R"({"files": [{"name": "py/names.py", "content": "A = 1\n"}]})", true},
      {R"({"diagnostics": [{"severity": "warning", "message": "m", "file": 0, "line": 3,
                            "column": 11, "end_column": 15,
                            "notes": [{"message": "n", "file": "lamp.mc", "line": 9,
                                       "column": 11}]}]})",
       true},
      {R"({"diagnostics": [{"severity": "warning", "message": "about no place"}]})", true},
      {"[]", false},
      {R"({"files": {"name": "a.txt", "content": ""}})", false},
      {R"({"files": [{"name": "a.txt", "content": 1}]})", false},
      {R"({"files": [], "diagnostic": []})", false},
      {R"({"diagnostics": [{"severity": "fatal", "message": "m"}]})", false},
      {R"({"diagnostics": [{"severity": "error"}]})", false},
      {R"({"diagnostics": [{"severity": "error", "message": "m", "line": 3}]})", false},
      {R"({"diagnostics": [{"severity": "error", "message": "m", "file": "lamp.mc", "line": 3}]})",
       false},
      {R"({"diagnostics": [{"severity": "error", "message": "m", "file": -1, "line": 1,
                            "column": 1}]})",
       false},
      {R"({"diagnostics": [{"severity": "warning", "message": "m",
                            "notes": [{"message": "n"}]}]})",
       false},
  };
  Project project;
  const fs::path& dir = project.dir.path();
  std::vector<std::string> taken, refused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string name = "answer" + std::to_string(taken.size() + refused.size()) + ".json";
    writeFile(dir / name, c.answer);
    const ProcessResult run =
        mcgen({"-o", "out", "--generator-path=./mcgen-gen-canned",
               "--generator=canned=answer=" + name, "lamp.mc"},
              dir);
    EXPECT_EQ(c.taken ? 0 : 1, run.exitStatus) << run.err;
    EXPECT_EQ(!c.taken, run.err.find("answered with what is no answer: ") != std::string::npos)
        << run.err;
    (c.taken ? taken : refused).push_back(name);
  }
  const std::string schema =
      std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/generator-answer.schema.json";
  expectValidAgainstSchema(schema, taken, dir, JsonCheck::Described);
  expectValidAgainstSchema(schema, refused, dir, JsonCheck::Invalid);
}

// The request is the model's document, as --describe=json prints it, with
// what the generator is asked for; --list-outputs asks for the names alone
// and lists the generator's files after the headers.
TEST(Generator, TheRequestIsTheModelsDocumentWithWhatIsAsked) {
  Project project;
  const fs::path& dir = project.dir.path();
  writeFile(dir / "answer.json", R"({"files": [{"name": "py/names.py", "content": "A = 1\n"}]})");
  const ProcessResult run =
      mcgen({"-o", "out", "--generator-path=./mcgen-gen-canned",
             "--generator=canned=answer=answer.json request=request.json", "lamp.mc"},
            dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
  const std::string request = readFile((dir / "request.json").string());
  const std::string asked =
      "  \"request\": {\n"
      "    \"generator\": \"canned\",\n"
      "    \"options\": \"answer=answer.json request=request.json\",\n"
      "    \"output_dir\": \"out\",\n"
      "    \"list_only\": false\n"
      "  },\n";
  const std::size_t at = request.find(asked);
  ASSERT_NE(std::string::npos, at) << request;
  const ProcessResult described = mcgen({"--describe=json", "lamp.mc"}, dir);
  EXPECT_TRUE(sameText(described.out,
                       request.substr(0, at) + request.substr(at + asked.size())));

  writeFile(dir / "answer.json", R"({"files": [{"name": "py/names.py"}]})");
  const ProcessResult listed =
      mcgen({"-o", "out", "--list-outputs", "--generator-path=./mcgen-gen-canned",
             "--generator=canned=answer=answer.json request=listing.json", "lamp.mc"},
            dir);
  ASSERT_EQ(0, listed.exitStatus) << listed.err;
  EXPECT_EQ(
      "out/lamp.H\nout/dimmer.H\nout/dimmer_status_type_refinement.H\n"
      "out/dimmer_status_constraint_LEVEL_updates_lamp.H\nout/py/names.py\n",
      listed.out);
  EXPECT_NE(std::string::npos,
            readFile((dir / "listing.json").string()).find("    \"list_only\": true\n"));
  expectValidAgainstSchema(std::string(MODEGEN_TEST_SOURCE_DIR) + "/../docs/model.schema.json",
                  {"request.json", "listing.json"}, dir);
}

// A generator's files across two runs: the first writes them, lists them in
// the output record and the dependency file (with the generator's program
// as a prerequisite); the second leaves the unchanged one alone, and
// --prune removes the one no longer answered.
TEST(Generator, TheOutputRecordTheDependencyFileAndPruningTakeAGeneratorsFiles) {
  Project project;
  const fs::path& dir = project.dir.path();
  const std::vector<std::string> arguments{
      "-o", "out", "--prune", "--depfile=out.d", "--stamp=out.stamp",
      "--generator-path=./mcgen-gen-canned", "--generator=canned=answer=answer.json", "lamp.mc"};
  writeFile(dir / "answer.json", R"({"files": [{"name": "a.txt", "content": "a\n"},
                                              {"name": "sub/b.txt", "content": "b\n"}]})");
  const ProcessResult first = mcgen(arguments, dir);
  ASSERT_EQ(0, first.exitStatus) << first.err;
  EXPECT_EQ("a\n", readFile((dir / "out/a.txt").string()));
  EXPECT_EQ("b\n", readFile((dir / "out/sub/b.txt").string()));
  EXPECT_TRUE(matchesGolden(readFile((dir / "out.d").string()), "generator/two_runs_first.d"));
  const std::string record = readFile((dir / "out/.mcgen-outputs").string());
  EXPECT_NE(std::string::npos, record.find(" a.txt 2 ")) << record;
  EXPECT_NE(std::string::npos, record.find(" sub/b.txt 2 ")) << record;

  // An hour ago, so that a rewrite cannot go unseen.
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / "out/a.txt").c_str(), old, 0));
  const timespec before = modificationTime(dir / "out/a.txt");
  writeFile(dir / "answer.json", R"({"files": [{"name": "a.txt", "content": "a\n"}]})");
  const ProcessResult second = mcgen(arguments, dir);
  ASSERT_EQ(0, second.exitStatus) << second.err;
  EXPECT_TRUE(sameTime(before, modificationTime(dir / "out/a.txt")));
  EXPECT_FALSE(fs::exists(dir / "out/sub/b.txt"));
  EXPECT_TRUE(matchesGolden(readFile((dir / "out.d").string()), "generator/two_runs_second.d"));
  const std::string pruned = readFile((dir / "out/.mcgen-outputs").string());
  EXPECT_NE(std::string::npos, pruned.find(" a.txt 2 ")) << pruned;
  EXPECT_EQ(std::string::npos, pruned.find("b.txt")) << pruned;
}

// A generator that answers without reading a request larger than a pipe
// holds is heard out, and its closed input does not end mcgen.
TEST(Generator, AGeneratorThatReadsNoneOfALargeRequestIsHeardOut) {
  Project project;
  const fs::path& dir = project.dir.path();
  std::string model;
  for (int i = 0; i < 2000; ++i) model += "component c" + std::to_string(i) + " { }\n";
  writeFile(dir / "many.mc", model);
  const ProcessResult run =
      mcgen({"--list-outputs", "--generator-path=./mcgen-gen-unread", "many.mc"}, dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_NE(std::string::npos, run.out.find("c1999.H\n"));
}

// A generator that starts a process and then waits, in its folder: each
// says its process id in a file there.
const char* const SLEEPER =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$0\")\"\n"
    "sleep 1000 &\n"
    "echo $! > started.pid\n"
    "echo $$ > generator.pid\n"
    "exec sleep 1000\n";

// The process id that a file holds once the line is written; 0 when none
// comes within ten seconds.
pid_t pidIn(const fs::path& file) {
  for (int tries = 0; tries < 1000; ++tries) {
    std::ifstream in(file);
    std::string line;
    if (std::getline(in, line) && !in.eof()) return static_cast<pid_t>(std::stol(line));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// Whether the process has ended (as a zombie that nothing has reaped yet
// too), waiting for it up to five seconds.
bool ends(pid_t pid) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const auto name = stat.rfind(')');
    if (name != std::string::npos && stat.compare(name, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A run of mcgen that ends before its generator answers, by its time limit
// or by a signal (SIGINT to mcgen's process group, as a terminal's Ctrl-C
// sends it, or SIGTERM to mcgen alone, as kill and build tools send it),
// ends the generator with it, and what the generator started but for a
// background job of a shell script on SIGINT, which ignores it as it would
// without mcgen.
TEST(Generator, ARunThatEndsEarlyEndsTheGeneratorAndWhatItStarted) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int signal;  // 0: none, the run's time limit ends it
    bool toGroup;
    bool startedEnds;
  } cases[] = {
      {"past the time limit", {"--generator-timeout=1"}, 0, false, true},
      {"Ctrl-C", {}, SIGINT, true, false},
      {"SIGTERM to mcgen", {}, SIGTERM, false, true},
      {"SIGHUP to mcgen", {}, SIGHUP, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project project;
    const fs::path dir = fs::canonical(project.dir.path());
    writeFile(dir / "mcgen-gen-sleeper", SLEEPER);
    fs::permissions(dir / "mcgen-gen-sleeper", fs::perms::owner_all);
    std::vector<std::string> words{MCGEN_PATH, "-o", (dir / "out").string(),
                                   "--generator-path=" + (dir / "mcgen-gen-sleeper").string()};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    words.push_back((dir / "lamp.mc").string());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // mcgen leads a process group, as a shell runs a job, with the signals
    // at their defaults whatever this test was started with.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t run = 0;
    ASSERT_EQ(0, posix_spawn(&run, MCGEN_PATH, &actions, &attributes, argv.data(), environ));
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    const pid_t generator = pidIn(dir / "generator.pid");
    const pid_t started = pidIn(dir / "started.pid");
    EXPECT_NE(0, generator);
    EXPECT_NE(0, started);
    if (c.signal != 0) ::kill(c.toGroup ? -run : run, c.signal);
    int status = 0;
    ASSERT_EQ(run, ::waitpid(run, &status, 0));
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
    const bool generatorEnded = generator != 0 && ends(generator);
    EXPECT_TRUE(generatorEnded);
    const bool startedEnded = c.startedEnds && started != 0 && ends(started);
    if (c.startedEnds) {
      EXPECT_TRUE(startedEnded);
    }
    // Nothing is left running.
    if (generator != 0 && !generatorEnded) ::kill(generator, SIGKILL);
    if (started != 0 && !startedEnded) ::kill(started, SIGKILL);
  }
}

// Found on the PATH, as mcgen-gen-NAME; the first folder that has it wins.
TEST(Generator, AGeneratorIsFoundOnThePath) {
  Project project;
  const fs::path& dir = project.dir.path();
  fs::create_directories(dir / "first");
  fs::create_directories(dir / "second");
  writeFile(dir / "answer.json", R"({"files": [{"name": "found.txt", "content": "1"}]})");
  fs::create_symlink(CANNED_GENERATOR_PATH, dir / "second/mcgen-gen-canned");
  writeFile(dir / "first/mcgen-gen-canned", "not a program that may run\n");
  const ProcessResult run =
      runProcess("/usr/bin/env",
                 {"PATH=" + (dir / "first").string() + ":" + (dir / "second").string(), MCGEN_PATH,
                  "-o", "out", "--generator=canned=answer=answer.json", "lamp.mc"},
                 dir);
  EXPECT_EQ(0, run.exitStatus) << run.err;
  EXPECT_EQ("1", readFile((dir / "out/found.txt").string()));
}

// A generator's diagnostics in a SARIF log: results of the rule of
// generators, valid against the SARIF schema.
TEST(Generator, ADiagnosticOfAGeneratorIsAResultOfTheSarifLog) {
  Project project;
  const fs::path& dir = project.dir.path();
  writeFile(dir / "answer.json",
            R"({"diagnostics": [{"severity": "error", "message": "lamp has no status",
                                 "file": "lamp.mc", "line": 3, "column": 11}]})");
  const ProcessResult run = mcgen(
      {"--diagnostics-format=sarif", "-o", "out", "--generator-path=./mcgen-gen-canned",
       "--generator=canned=answer=answer.json", "lamp.mc"},
      dir);
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_NE(std::string::npos,
            run.err.find("{\"ruleId\": \"generator\", \"ruleIndex\": 0, \"level\": \"error\", "
                         "\"message\": {\"text\": \"generator 'canned': lamp has no status\"}"))
      << run.err;
  writeFile(dir / "log.sarif", run.err);
  expectValidAgainstSchema(MODEGEN_SARIF_SCHEMA, {"log.sarif"}, dir);
}

}  // namespace
