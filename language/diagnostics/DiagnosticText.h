#ifndef LANGUAGE_DIAGNOSTICS_DIAGNOSTICTEXT_H
#define LANGUAGE_DIAGNOSTICS_DIAGNOSTICTEXT_H

#include <ostream>
#include <vector>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"

// Writes diagnostics in the form gcc and clang print them: for each one and
// each of its notes a line "FILE:LINE:COLUMN: error: MESSAGE", then, with
// `showSource`, the source line in a gutter with its line number (a long
// one in a window of some 200 columns around the caret, cut with "..."), a
// caret under the column with '~' under the rest of the range, and a
// suggested fix under that, as long as the source shown stays under 16 MiB.
// `colour` adds the escape codes gcc uses on a terminal.
void writeDiagnosticText(std::ostream& out, const std::vector<const Diagnostic*>& diagnostics,
                         const SourceFiles& files, bool colour, bool showSource);

#endif
