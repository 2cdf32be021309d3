#ifndef MCGEN_RUNINPUTS_H
#define MCGEN_RUNINPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/sources/ContentHash.h"
#include "mcgen/RecordedSources.h"

// What a run that wrote headers started from, kept in the output record
// beside its headers: the program and the options that shape the check and
// the headers, every question that its check asked of the files with the
// answer (the texts by their digests), and its lines of the record as it
// left them. A later run with the same settings, whose questions get the
// same answers, checks the same model and writes the same headers: if
// they are all still in the folder as recorded, it has nothing to do.
struct RunInputs {
  std::uint64_t settings = 0;
  std::size_t headers = 0;  // the run's own headers, the first of its lines
  std::uint64_t lines = 0;  // of the run's lines (see linesDigest)
  std::vector<SourceStep> steps;
};

// Of this program and of `settings`, the options as the command line gave
// them (see CommandLine::shaping); false without an identity of the
// program's build, whose headers may then differ from another build's.
bool settingsDigest(const std::vector<std::string>& settings, std::uint64_t& digest);

// Of the names and digests of a run's lines of the record, in order.
class LinesDigest {
 public:
  void add(std::string_view name, const ContentDigest& digest);
  std::uint64_t value() const { return hash.digest().hash; }

 private:
  ContentHash hash;
};

// "RUNS /inputs SETTINGS HEADERS LINES STEP...", its newline included: more
// fields than a line of a header has, so that a reader that knows none of
// this passes over it. Paths are written with each byte that is no
// printable character other than a blank, and '%', as "%XX". False, and
// nothing appended, when a step tells of a failure (no run that failed
// keeps its inputs).
bool appendInputsLine(std::string& text, std::string_view runs, const RunInputs& inputs);
// A line without its newline; false for one that is no inputs line.
bool parseInputsLine(std::string_view line, std::string_view& runs, RunInputs& inputs);

#endif
