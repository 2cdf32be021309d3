#ifndef LANGUAGE_SARIFLOG_H
#define LANGUAGE_SARIFLOG_H

#include <ostream>
#include <string>
#include <vector>

#include "language/Diagnostics.h"
#include "language/SourceFiles.h"

// Writes diagnostics as one SARIF 2.1.0 log of one run of mcgen: a rule for
// each kind of diagnostic that occurs, and a result for each diagnostic with
// its level, message and region, its notes as related locations and its
// suggestion as a fix. Columns count code points.
void writeSarifLog(std::ostream& out, const std::vector<const Diagnostic*>& diagnostics,
                   const SourceFiles& files, const std::string& toolVersion);

#endif
