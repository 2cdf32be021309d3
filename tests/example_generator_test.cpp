// The example generator, examples/generator/mcgen-gen-registry, run by mcgen
// as docs/generators.md shows: its registries of the thermostat and of a
// model that imports another, its diagnostics, and its answers, which
// validate against docs/generator-answer.schema.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "JsonSchema.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

// The tests drive the real mcgen binary with the example given by --generator-path, then judge its
// exit status, standard error and written files. Two of them compare against golden files; the
// last one runs the example directly on requests it builds itself. They share only these constant
// paths and the mcgen helper, and each writes into a temporary folder, so no test depends on
// another having run.
const fs::path SOURCE = fs::path(MODEGEN_TEST_SOURCE_DIR) / "..";
const std::string REGISTRY = (SOURCE / "examples/generator/mcgen-gen-registry").string();
const std::string ANSWER_SCHEMA = (SOURCE / "docs/generator-answer.schema.json").string();

// Skips the calling test without Python, which the example needs.
#define SKIP_WITHOUT_PYTHON()                                                   \
  do {                                                                          \
    if (!onPath("python3")) {                                                   \
      if (integrationsRequired()) FAIL() << "no python3 for the example generator"; \
      GTEST_SKIP() << "no python3 for the example generator";                   \
    }                                                                           \
  } while (false)

ProcessResult mcgen(const std::vector<std::string>& arguments, const fs::path& dir) {
  return runProcess(MCGEN_PATH, arguments, dir);
}

TEST(ExampleGenerator, TheRegistriesOfTheThermostatAndOfAModelThatImportsAnother) {
  // The macro has to stand in the test body itself: FAIL and GTEST_SKIP work by returning from the
  // function they expand in.
  SKIP_WITHOUT_PYTHON();
  struct Case {
    const char* golden;
    fs::path dir;
    std::vector<std::string> arguments;
    const char* file;
  };
  // The first case passes no --generator option, so it also shows that the path alone runs the
  // example and that the output is then registry.json. The second sends options after the
  // generator's name, where file= moves the output to alarm.json.
  const Case cases[] = {
      {"generator/thermostat_registry.json", SOURCE / "examples/thermostat",
       {"--generator-path=" + REGISTRY, "thermostat.mc"}, "registry.json"},
      // Only the named file's components: the imported ones are its own run's.
      {"generator/alarm_registry.json", SOURCE / "tests/consumer/project",
       {"--generator-path=" + REGISTRY, "--generator=registry=file=alarm.json,indent=1", "-I",
        "devices", "alarm/alarm.mc"},
       "alarm.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir out;
    // The working directory is a folder of the sources here, so the output is sent to the
    // temporary folder instead.
    std::vector<std::string> arguments{"-o", out.path().string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = mcgen(arguments, c.dir);
    EXPECT_EQ(0, run.exitStatus) << run.err;
    // Exit status 0 alone would let a warning through, as the next test shows.
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(matchesGolden(readFile((out / c.file).string()), c.golden));
  }
}

TEST(ExampleGenerator, WarnsAtAComponentThatGivesNothingAndRefusesAnUnknownOption) {
  SKIP_WITHOUT_PYTHON();
  TempDir dir;
  writeFile(dir / "idle.mc", "component busy { top { void work(); } }\ncomponent idle { }\n");
  const ProcessResult warned = mcgen({"-o", "out", "--generator-path=" + REGISTRY, "idle.mc"}, dir.path());
  EXPECT_EQ(0, warned.exitStatus) << warned.err;
  EXPECT_TRUE(matchesGolden(warned.err, "generator/registry_warning.err"));
  EXPECT_TRUE(fs::exists(dir / "out/registry.json"));

  // A folder name not used before is needed: the first run already made "out", so only a fresh
  // name can show that a refused run creates nothing.
  const ProcessResult refused =
      mcgen({"-o", "elsewhere", "--generator-path=" + REGISTRY, "--generator=registry=colour=red",
             "idle.mc"},
            dir.path());
  EXPECT_EQ(1, refused.exitStatus);
  EXPECT_TRUE(matchesGolden(refused.err, "generator/registry_unknown_option.err"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// The example read by hand: requests made from --describe=json as mcgen
// makes them, and its answers checked against the schema of answers.
TEST(ExampleGenerator, ItsAnswersValidateAgainstTheSchemaOfAnswers) {
  SKIP_WITHOUT_PYTHON();
  TempDir dir;
  writeFile(dir / "idle.mc", "component idle { }\n");
  const std::string described = mcgen({"--describe=json", "idle.mc"}, dir.path()).out;
  const std::string head = "{\n  \"modegen_model_version\": 1,\n";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // splice below cuts head.size() characters off and relies on it.
  ASSERT_EQ(0u, described.rfind(head, 0)) << described;
  std::vector<std::string> answers;
  for (const auto& [options, listOnly] :
       {std::pair<const char*, const char*>{"", "false"}, {"file=x.json", "true"}, {"nine", "false"}}) {
    // Numbered by the answers so far, giving answer0 to answer2; the checks after the loop count
    // on that order.
    const std::string name = "answer" + std::to_string(answers.size());
    writeFile(dir / (name + ".request"),
              head + "  \"request\": {\"generator\": \"registry\", \"options\": \"" + options +
                  "\", \"output_dir\": \"out\", \"list_only\": " + listOnly + "},\n" +
                  described.substr(head.size()));
    // The shell takes REGISTRY as $0, the request as $1 and the answer as $2; the quotes keep
    // paths with blanks whole.
    const ProcessResult run = runProcess(
        "/bin/sh", {"-c", "\"$0\" < \"$1\" > \"$2\"", REGISTRY, name + ".request", name + ".json"},
        dir.path());
    // This holds for the bad option "nine" too: the example reports it inside its answer, not by
    // its exit status.
    EXPECT_EQ(0, run.exitStatus) << run.err;
    answers.push_back(name + ".json");
  }
  EXPECT_NE(std::string::npos, readFile((dir / "answer1.json").string()).find("x.json"));
  EXPECT_NE(std::string::npos, readFile((dir / "answer2.json").string()).find("unknown option"));
  expectValidAgainstSchema(ANSWER_SCHEMA, answers, dir.path(), JsonCheck::Described);
}

}  // namespace
