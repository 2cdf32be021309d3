#ifndef PLAYGROUND_ENGINE_H
#define PLAYGROUND_ENGINE_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "graph/GraphFormat.h"
#include "graph/ModelGraph.h"

// mcgen run in memory, as the playground runs it: the model files are texts
// given by path, the arguments are mcgen's own, and the answer is what mcgen
// prints and writes (the same bytes), with what a page shows beside it: the
// diagnostics as data, which declaration each stretch of a header comes
// from, and the model's graph as data.
//
// What reads or writes the disk or runs a program has no place here (-o,
// --depfile, --stamp, --prune, --format -i, --generator, ...): such an
// option is a usage error. With --graph the headers are written too, beside
// the graph, which is one more file; --describe=json prints the model's JSON
// as mcgen does, and writes no header.

struct EngineFile {
  std::string name;
  std::string text;
};

struct EngineRequest {
  std::vector<EngineFile> files;
  std::vector<std::string> arguments;  // after the program's name
};

// A place in a model file, as a diagnostic or a note points at it.
struct EnginePlace {
  std::string file;
  int line = 0;
  int column = 0;  // in bytes, from 1
  std::size_t offset = 0;  // of the place in the file's bytes
  std::size_t length = 0;  // in bytes, on the place's line
};

struct EngineNote {
  EnginePlace place;
  std::string message;
  std::string fix;  // when not empty: the text to put in place of the range
};

struct EngineDiagnostic {
  bool error = true;  // as it counts: a warning made an error is one
  std::string name;   // the warning's option ("-Wbottom-service"); empty for an error
  EngineNote body;
  std::vector<EngineNote> notes;
};

// A stretch [begin, end) of a generated file's bytes and the declaration
// its text comes from: its bytes [declarationBegin, declarationEnd) in the
// model file `file`. Stretches nest: an inner one is listed before the one
// around it.
struct EngineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string file;
  std::size_t declarationBegin = 0;
  std::size_t declarationEnd = 0;
};

struct EngineOutput {
  std::string name;
  std::string text;
  std::vector<EngineSpan> spans;
};

struct EngineResult {
  int exitCode = 0;
  std::string out;     // standard output: --format's text
  std::string errors;  // standard error: the diagnostics as text or as a SARIF log
  std::vector<EngineOutput> outputs;  // the headers in mcgen's order, then the graph
  std::vector<EngineDiagnostic> diagnostics;  // in the order of their places
  std::optional<ModelGraph> graph;            // with --graph
};

// The file name of the graph among the outputs: "graph.dot", "graph.mmd".
std::string graphFileName(GraphFormat format);

EngineResult runEngine(const EngineRequest& request);

#endif
