#include "JsonSchema.h"

#include <gtest/gtest.h>

#include "Process.h"

namespace fs = std::filesystem;

namespace {

const char* const VALIDATE =
    "import json, sys\n"
    "import jsonschema\n"
    "schema = json.load(open(sys.argv[1]))\n"
    "jsonschema.validators.validator_for(schema).check_schema(schema)\n"
    "for path in sys.argv[2:]:\n"
    "    try:\n"
    "        jsonschema.validate(json.load(open(path)), schema)\n"
    "    except Exception as error:\n"
    "        print(path + ': ' + str(error)[:2000])\n"
    "        sys.exit(1)\n";

}  // namespace

std::string pythonWithJsonSchema() {
  const TempDir dir;
  for (const std::string python : {"python3", "/usr/bin/python3"}) {
    if (runProcess(python, {"-c", "import jsonschema"}, dir.path()).exitStatus == 0) return python;
  }
  return {};
}

void expectValidAgainstSchema(const fs::path& schema, const std::vector<std::string>& documents,
                              const fs::path& dir) {
  ASSERT_TRUE(fs::exists(schema)) << "no schema at " << schema;
  ASSERT_FALSE(documents.empty());
  static const std::string python = pythonWithJsonSchema();
  if (python.empty()) {
    if (integrationsRequired()) FAIL() << "no python3 with jsonschema (python3-jsonschema)";
    GTEST_SKIP() << "no python3 with jsonschema (python3-jsonschema)";
  }
  std::vector<std::string> arguments{"-c", VALIDATE, schema.string()};
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  const ProcessResult run = runProcess(python, arguments, dir);
  EXPECT_EQ(0, run.exitStatus) << run.out << run.err;
}
