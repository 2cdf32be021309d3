// SARIF logs validate against the official SARIF 2.1.0 schema (a copy in
// tests/data/schemas/), checked with Python's jsonschema. What the
// logs hold is shown by the cases of diagnostics_test.cpp that ask for SARIF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "JsonSchema.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

// Validates the logs against the schema.
void expectValid(const std::vector<std::string>& logs, const fs::path& dir) {
  expectValidAgainstSchema(MODEGEN_SARIF_SCHEMA, logs, dir);
}

TEST(Sarif, TheExpectedLogsValidate) {
  const fs::path cases = fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics";
  std::vector<std::string> logs;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.path().extension() != ".args") continue;
    if (readFile(entry.path().string()).find("--diagnostics-format=sarif") == std::string::npos)
      continue;
    fs::path log = entry.path();
    logs.push_back(log.replace_extension(".err").string());
  }
  ASSERT_FALSE(logs.empty());
  TempDir dir;
  expectValid(logs, dir.path());
}

// Errors, warnings with notes, a failed write and an unreadable file in one
// run: the log holds them all and nothing else is written to standard error.
TEST(Sarif, ARunWithEveryKindOfMessageGivesOneValidLog) {
  TempDir dir;
  fs::copy(fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics/files", dir.path(),
           fs::copy_options::recursive);
  fs::create_directories(dir / "out/lamp.H");
  const ProcessResult failedWrite = runProcess(
      MCGEN_PATH, {"--diagnostics-format=sarif", "-o", "out", "lamp.mc"}, dir.path());
  EXPECT_EQ(1, failedWrite.exitStatus);
  writeFile(dir / "write.sarif", failedWrite.err);
  EXPECT_NE(std::string::npos, failedWrite.err.find("\"text\": \"cannot write out/lamp.H: Is a "
                                                    "directory\"}"));
  EXPECT_NE(std::string::npos, failedWrite.err.find("\"exitCode\": 1"));

  const ProcessResult warningAsError = runProcess(
      MCGEN_PATH, {"--diagnostics-format=sarif", "-Werror=bottom-service", "lamp.mc"}, dir.path());
  EXPECT_EQ(1, warningAsError.exitStatus);
  writeFile(dir / "error.sarif", warningAsError.err);
  EXPECT_NE(std::string::npos, warningAsError.err.find("\"ruleId\": \"bottom-service\", "
                                                       "\"ruleIndex\": 1, \"level\": \"error\""));

  const ProcessResult unreadable =
      runProcess(MCGEN_PATH, {"--diagnostics-format=sarif", "missing.mc", "lamp.mc"}, dir.path());
  EXPECT_EQ(1, unreadable.exitStatus);
  writeFile(dir / "read.sarif", unreadable.err);
  EXPECT_EQ(0u, unreadable.err.rfind("{\n", 0));
  EXPECT_NE(std::string::npos, unreadable.err.find("cannot read missing.mc: No such file"));
  expectValid({"write.sarif", "error.sarif", "read.sarif"}, dir.path());
}

// The findings of a comparison with an earlier version, with their notes
// in the earlier version's files, and of lint: one valid log each.
TEST(Sarif, FindingsGiveValidLogs) {
  TempDir dir;
  writeFiles(dir.path(), {{"old/app.mc", "status LEVEL : int;\ncomponent lamp { top { void light(); } }\n"},
                          {"app.mc", "status LEVEL : long;\ncomponent Lamp { top { void light(); } }\n"}});
  const ProcessResult compared = runProcess(
      MCGEN_PATH, {"--diagnostics-format=sarif", "--against=old", "--lint", "app.mc"}, dir.path());
  EXPECT_EQ(3, compared.exitStatus);
  writeFile(dir / "compared.sarif", compared.err);
  for (const char* rule : {"breaking-component-removed", "lint-component-name", "lint-unused-status-type"}) {
    EXPECT_NE(std::string::npos, compared.err.find(std::string("\"ruleId\": \"") + rule + "\""))
        << rule;
  }
  EXPECT_NE(std::string::npos, compared.err.find("\"exitCode\": 3"));
  expectValid({"compared.sarif"}, dir.path());
}

}  // namespace
