#ifndef MCGEN_FINDINGSRUN_H
#define MCGEN_FINDINGSRUN_H

#include <memory>
#include <string>

#include "language/Diagnostics.h"
#include "language/Workspace.h"
#include "mcgen/CommandLine.h"
#include "mcgen/EarlierVersion.h"

// The exit status of a run that found something (--against, --lint), apart
// from 1 for a model that cannot be read or checked and 0 for nothing found.
constexpr int EXIT_FINDINGS = 3;

// A run that reports findings and writes nothing: lint of the model
// (--lint), its comparison with an earlier version (--against), or both.
// Returns 0 when nothing is found, EXIT_FINDINGS when something is, 1 when
// the model, as it is or in the earlier version, cannot be read or checked.
// The earlier version is checked with the headers of `choice`, as the model
// in `workspace` is.
int runFindings(const CommandLine& line, Workspace& workspace, const DiagnosticOutput& output,
                const HeaderChoice& choice);

// The earlier version that `against` names: the folder of that path when
// there is one, else a revision of the git repository that holds `anyModel`.
// Null when it names neither, with the reason.
std::unique_ptr<EarlierVersion> earlierVersion(const std::string& against,
                                               const std::string& anyModel, std::string& error);

#endif
