// Validation of JSON files against a JSON Schema, with Python's jsonschema
// (Debian's python3-jsonschema).
#ifndef MODEGEN_TESTS_JSON_SCHEMA_H
#define MODEGEN_TESTS_JSON_SCHEMA_H

#include <filesystem>
#include <string>
#include <vector>

// A Python interpreter that imports jsonschema: `python3` on the PATH, else
// Debian's /usr/bin/python3 (a Python of its own on the PATH does not see
// Debian's packages); empty where neither does.
std::string pythonWithJsonSchema();

// What is checked of the documents.
enum class JsonCheck {
  Valid,      // each validates
  Described,  // each validates, and every member that the schema lists has a description
  Invalid,    // none validates
};

// Validates each of `documents` (paths, relative to `dir` or absolute)
// against the schema at `schema`, as `check` says, and the schema itself.
// The calling test is skipped where no Python has jsonschema, and fails
// instead under MODEGEN_REQUIRE_INTEGRATIONS=1.
void expectValidAgainstSchema(const std::filesystem::path& schema,
                              const std::vector<std::string>& documents,
                              const std::filesystem::path& dir,
                              JsonCheck check = JsonCheck::Valid);

#endif
