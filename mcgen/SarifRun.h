#ifndef MCGEN_SARIFRUN_H
#define MCGEN_SARIFRUN_H

#include <sstream>
#include <streambuf>
#include <string>

#include "language/Diagnostics.h"

// A run that reports in SARIF: standard error must carry the log and nothing
// else, so what mcgen would write there itself ("mcgen: cannot write ...")
// is kept while the run lasts and goes into the log, written at the end.
class SarifRun {
 public:
  SarifRun();  // from here on, std::cerr is kept
  ~SarifRun();  // a run that did not finish gives back what was kept, as text
  SarifRun(const SarifRun&) = delete;
  SarifRun& operator=(const SarifRun&) = delete;

  // Writes the log of the run to standard error.
  void finish(const Diagnostics& diagnostics, const std::string& toolVersion, int exitCode);

 private:
  std::string release();

  std::ostringstream kept;
  std::streambuf* standardError;
  bool finished = false;
};

#endif
