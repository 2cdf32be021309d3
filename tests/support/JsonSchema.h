#ifndef TESTS_SUPPORT_JSONSCHEMA_H
#define TESTS_SUPPORT_JSONSCHEMA_H

#include <filesystem>
#include <string>
#include <vector>

// What is checked of the documents.
enum class JsonCheck {
  Valid,      // each validates
  Described,  // each validates, and every member the schema lists has a description
  Invalid,    // none validates
};

// Validates the JSON documents at `documents` (relative to `dir`) against
// the JSON Schema at `schema` with Python's jsonschema, as a failure of the
// calling test, as `check` says. Skips the calling test where Python or
// jsonschema is missing, unless integrationsRequired(): it fails then.
void expectValidJson(const std::string& schema, const std::vector<std::string>& documents,
                     const std::filesystem::path& dir, JsonCheck check = JsonCheck::Valid);

#endif
