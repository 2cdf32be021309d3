#ifndef LANGUAGE_MODELJSON_H
#define LANGUAGE_MODELJSON_H

#include <ostream>
#include <string>

#include "language/Workspace.h"
#include "language/checks/GeneratedCode.h"

// The version of the document's format. Members are only ever added within
// a version; a reader ignores those it does not know. Anything else (a
// member removed, renamed or given another meaning) is a new version.
constexpr int MODEL_JSON_VERSION = 1;

// What a generator is asked for, beside the model.
struct GeneratorRequest {
  std::string generator;  // its name
  std::string options;    // as the command line gave them
  std::string outputDir;  // the output folder as given ("." for the current one)
  bool listOnly = false;  // the names of its files alone are wanted
};

// The name of a kind of header in the document: its name in diagnostics
// without "header", words joined by '_' ("status_type_refinement").
std::string headerKindName(const HeaderKindFacts& kind);

// Writes the model of a successful check as one JSON document: the files
// read, every declaration with its place and what it refers to (by its
// index among the declarations), and the headers that each one gives, of
// the kinds that `code` describes; with a request, also what a generator is
// asked for. docs/model.schema.json describes every member. The check's
// resolution must still hold every header of the model.
void writeModelJson(std::ostream& out, const ModelCheck& check, const GeneratedCode& code,
                    const GeneratorRequest* request = nullptr);

#endif
