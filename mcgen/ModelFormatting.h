#ifndef MCGEN_MODELFORMATTING_H
#define MCGEN_MODELFORMATTING_H

#include <ostream>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"
#include "mcgen/CommandLine.h"

// A `--format` run over `line.modelFiles`, each file on its own ("-" is
// standard input, named "<stdin>"): prints each formatted file to standard
// output, or with `line.inPlace` rewrites each that is not formatted in
// place (see InPlaceRewrite.h; a file already formatted is not touched, nor
// its time), or with `line.check` prints a unified diff for each that is not
// formatted. A file that does not parse is reported into `diagnostics` and
// left alone. What cannot be read or written is reported on `errors`.
// Returns the exit status: 1 when a file could not be read, parsed or
// written, or, checking, is not formatted; else 0.
int formatModelFiles(const CommandLine& line, SourceFiles& sources, Diagnostics& diagnostics,
                     std::ostream& errors);

#endif
