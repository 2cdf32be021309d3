/*
 * Runs the validation script with a Python that can import jsonschema and turns its exit status
 * into a test result; the script's output becomes the failure text.
 */
#include "JsonSchema.h"

#include <gtest/gtest.h>

#include "Process.h"

namespace fs = std::filesystem;

std::string pythonWithJsonSchema() {
  const TempDir dir;
  for (const std::string python : {"python3", "/usr/bin/python3"}) {
    // A missing interpreter also gives a nonzero status, from the shell that `runProcess` goes
    // through, so the loop moves on to the next.
    if (runProcess(python, {"-c", "import jsonschema"}, dir.path()).exitStatus == 0) return python;
  }
  return {};
}

void expectValidAgainstSchema(const fs::path& schema, const std::vector<std::string>& documents,
                              const fs::path& dir, JsonCheck check) {
  ASSERT_TRUE(fs::exists(schema)) << "no schema at " << schema;
  ASSERT_TRUE(check == JsonCheck::Described || !documents.empty());
  // Looked up once per process, as each probe starts an interpreter; an empty result is kept as
  // well.
  static const std::string python = pythonWithJsonSchema();
  if (python.empty()) {
    if (integrationsRequired()) FAIL() << "no python3 with jsonschema (python3-jsonschema)";
    GTEST_SKIP() << "no python3 with jsonschema (python3-jsonschema)";
  }
  std::vector<std::string> arguments{std::string(MODEGEN_TEST_SOURCE_DIR) +
                                     "/support/validate_json.py"};
  if (check == JsonCheck::Described) arguments.push_back("--described");
  if (check == JsonCheck::Invalid) arguments.push_back("--invalid");
  arguments.push_back(schema.string());
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  const ProcessResult run = runProcess(python, arguments, dir);
  EXPECT_EQ(0, run.exitStatus) << run.out << run.err;
}
