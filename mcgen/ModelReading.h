#ifndef MCGEN_MODELREADING_H
#define MCGEN_MODELREADING_H

#include <ostream>
#include <string>
#include <vector>

#include "language/Ast.h"
#include "language/Diagnostics.h"
#include "language/SourceFiles.h"

// Reads the files named on the command line, in that order, and then every
// file that they import, directly or not, into one model. Each file is read
// once, however many paths reach it (a file is its device and inode), and
// keeps the name by which it was first reached: a named file its path as
// given, an imported one the path it was found at (the importing file's
// folder or an import folder, joined with the import's path). Named files
// take the first indices in `sources`; a file named and also imported counts
// as named.
//
// An import is looked for beside the importing file, then in each of
// `importDirs` in order; only a regular file counts. An import that cannot be
// found or read is a diagnostic at the import. A named file that cannot be
// read is reported on `errors` ("mcgen: cannot read ..."), and then the
// result is false.
bool readModel(const std::vector<std::string>& namedFiles,
               const std::vector<std::string>& importDirs, SourceFiles& sources, ModelAst& model,
               Diagnostics& diagnostics, std::ostream& errors);

#endif
