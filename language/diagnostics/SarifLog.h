#ifndef LANGUAGE_DIAGNOSTICS_SARIFLOG_H
#define LANGUAGE_DIAGNOSTICS_SARIFLOG_H

#include <ostream>
#include <string>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"

// How a run ended, for the log: its exit status and the messages it gave
// that are about no place in a model ("cannot write out/a.H: ...").
struct SarifInvocation {
  int exitCode = 0;
  std::vector<std::string> messages;
};

// Writes diagnostics as one SARIF 2.1.0 log of one run of mcgen: a rule for
// each kind of diagnostic that occurs, and a result for each diagnostic with
// its level, message and region, its notes as related locations and its
// suggestion as a fix; with an invocation, how the run ended. Columns count
// code points.
void writeSarifLog(std::ostream& out, const std::vector<const Diagnostic*>& diagnostics,
                   const SourceFiles& files, const std::string& toolVersion,
                   const SarifInvocation* invocation = nullptr);

#endif
