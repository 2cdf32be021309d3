#ifndef LANGUAGE_CHECKS_CHECKER_H
#define LANGUAGE_CHECKS_CHECKER_H

#include <string>

#include "language/checks/GeneratedCode.h"
#include "language/checks/ModelResolution.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/syntax/Ast.h"

// Checks everything the generators assume of a model and everything that
// would make its headers clash or fail to compile: names, duplicates,
// unknown names, collisions inside generated classes and between headers.
// Reports each problem; the model may be built when no error was reported,
// by what the names refer to, as the checker resolved them. The headers are
// those that `code` says the model gives for `choice`, which may name an
// umbrella header (of a name that the command line accepted); what each
// declares is checked.
ModelResolution checkModel(const ModelAst& model, Diagnostics& diagnostics,
                           const GeneratedCode& code, const HeaderChoice& choice = {});

#endif
