#ifndef LANGUAGE_CHECKER_H
#define LANGUAGE_CHECKER_H

#include <string>

#include "language/Ast.h"
#include "language/Diagnostics.h"
#include "language/ModelResolution.h"

// Checks everything the generators assume of a model and everything that
// would make its headers clash or fail to compile: names, duplicates,
// unknown names, collisions inside generated classes and between headers.
// Reports each problem; the model may be built when no error was reported,
// by what the names refer to, as the checker resolved them. With an
// `umbrellaFileName` (which umbrellaNameProblem accepts), the umbrella header
// of that name is one of the model's headers, and what it defines is checked.
ModelResolution checkModel(const ModelAst& model, Diagnostics& diagnostics,
                           const std::string& umbrellaFileName = "");

#endif
