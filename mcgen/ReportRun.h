#ifndef MCGEN_REPORTRUN_H
#define MCGEN_REPORTRUN_H

#include <sstream>
#include <streambuf>
#include <string>

#include "language/diagnostics/Diagnostics.h"
#include "language/diagnostics/GithubAnnotations.h"

// A run that reports in a format for machines (a SARIF log, GitHub
// annotations): standard error must carry the report and nothing else, so
// what mcgen would write there itself ("mcgen: cannot write ...") is kept
// while the run lasts and goes into the report, written at the end.
class ReportRun {
 public:
  ReportRun();  // from here on, std::cerr is kept
  ~ReportRun();  // a run that did not finish gives back what was kept, as text
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // Writes the report of the run to standard error, in the output's format.
  void finish(const Diagnostics& diagnostics, const DiagnosticOutput& output, int exitCode,
              const AnnotatedFileOf& annotatedFile = nullptr);

 private:
  std::string release();

  std::ostringstream kept;
  std::streambuf* standardError;
  bool finished = false;
};

#endif
