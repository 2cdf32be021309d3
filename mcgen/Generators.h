#ifndef MCGEN_GENERATORS_H
#define MCGEN_GENERATORS_H

#include <ostream>
#include <string>
#include <vector>

#include "language/Workspace.h"
#include "mcgen/CommandLine.h"

// A file that a generator asked for, checked, to be written with the
// headers.
struct GeneratedFile {
  std::string name;  // in the output folder; may hold '/'
  std::string content;
  std::string generator;  // which asked for it, for messages: "generator 'NAME'"
};

// What the generators of a run gave.
struct GeneratorResults {
  std::vector<GeneratedFile> files;   // each generator's in the order of its answer
  std::vector<std::string> programs;  // the program of each generator, as run
};

// The largest answer that a generator may give, in bytes.
constexpr std::size_t MOST_GENERATOR_ANSWER_BYTES = std::size_t{512} << 20;

// Runs the generators of `line`, one after the other, on the model of
// `check`, a check that succeeded and whose resolution still holds every
// header: each reads the model's JSON and what it is asked for (with
// line.listOutputs only the names of its files) on its standard input, and
// answers on its standard output. The diagnostics of an answer go into
// check.diagnostics; those about no place of the model, a generator that
// fails (exits with another status than 0, is killed, takes longer than
// line.generatorTimeout, answers with what is no answer) and each file that
// may not be written (a name that generatorFileNameProblem refuses, one
// that a header or another file of the run takes, one whose folders in the
// output folder are no plain folders) are reported on `errors`, each naming
// the generator. Returns false on any error; nothing has been written then.
// (Whether a file of the folder may be replaced is told once the folder is
// listed: generatorReplacementProblem.)
bool runGenerators(const CommandLine& line, ModelCheck& check, std::ostream& errors,
                   GeneratorResults& results);

#endif
