#ifndef FINDINGS_LINT_H
#define FINDINGS_LINT_H

#include "findings/FindingReporter.h"
#include "findings/Rules.h"
#include "language/Workspace.h"

// The lint rules of `set` and the sets before it, over the declarations of
// the files named in a check that succeeded (imported files are another
// library's to lint): names that do not follow the conventions of the
// language's documentation, declarations that nothing uses, imports that
// the file does not need.
void lintModel(const ModelCheck& check, LintSet set, FindingReporter& findings);

#endif
