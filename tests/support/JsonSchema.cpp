#include "JsonSchema.h"

#include <gtest/gtest.h>

#include "Process.h"

namespace {

constexpr int SKIPPED = 77;
constexpr int NOT_FOUND = 127;

}  // namespace

void expectValidJson(const std::string& schema, const std::vector<std::string>& documents,
                     const std::filesystem::path& dir, JsonCheck check) {
  std::vector<std::string> arguments{std::string(MODEGEN_TEST_SOURCE_DIR) +
                                     "/support/validate_json.py"};
  if (check == JsonCheck::Described) arguments.push_back("--described");
  if (check == JsonCheck::Invalid) arguments.push_back("--invalid");
  arguments.push_back(schema);
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  const ProcessResult run = runProcess("python3", arguments, dir);
  if (run.exitStatus == SKIPPED || run.exitStatus == NOT_FOUND) {
    if (integrationsRequired()) {
      ADD_FAILURE() << "no python3 with jsonschema (Debian: python3-jsonschema)";
      return;
    }
    GTEST_SKIP() << "no python3 with jsonschema (Debian: python3-jsonschema)";
  }
  EXPECT_EQ(0, run.exitStatus) << run.out << run.err;
}
