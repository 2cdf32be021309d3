#ifndef FINDINGS_FINDINGREPORTER_H
#define FINDINGS_FINDINGREPORTER_H

#include <cstddef>
#include <optional>
#include <string>

#include "findings/AllowComments.h"
#include "language/diagnostics/Diagnostics.h"

// Reports the findings of the rules as warnings of their kinds, each unless
// its rule is turned off or a comment allows it, and counts those reported:
// a run with any finding exits with its own status.
class FindingReporter {
 public:
  // The diagnostics' files are those that the findings' places refer to.
  explicit FindingReporter(Diagnostics& diagnostics)
      : diagnostics(diagnostics), allowed(diagnostics.sourceFiles()) {}

  // A finding at `where`. One whose place is in an earlier version of the
  // model, where no comment can now be added, may be allowed at `alsoAllowedAt`
  // too: the declaration of the model that held what is gone.
  Diagnostics::Report report(DiagnosticKind kind, SourceRange where, std::string message,
                             const std::optional<SourceLocation>& alsoAllowedAt = std::nullopt);

  // A report that adds nothing, for a finding not looked for.
  Diagnostics::Report none() { return diagnostics.none(); }

  std::size_t count() const { return reported; }

 private:
  Diagnostics& diagnostics;
  AllowComments allowed;
  std::size_t reported = 0;
};

#endif
