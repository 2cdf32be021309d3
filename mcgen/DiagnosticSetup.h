#ifndef MCGEN_DIAGNOSTICSETUP_H
#define MCGEN_DIAGNOSTICSETUP_H

#include <string>

#include "language/diagnostics/Diagnostics.h"
#include "mcgen/CommandLine.h"

// How mcgen prints diagnostics, as the command line and the terminal decide.
DiagnosticOutput diagnosticOutputFor(const CommandLine& line, std::string toolVersion);

// Whether "--color=auto" colours, as gcc decides it: standard error is a
// terminal and TERM is set and not "dumb"; and NO_COLOR is not set.
bool terminalWantsColour();

#endif
