/*
 * Turns a rule's finding into a warning unless a comment allows it at either place.
 */
#include "findings/FindingReporter.h"

#include <utility>

Diagnostics::Report FindingReporter::report(DiagnosticKind kind, SourceRange where,
                                            std::string message,
                                            const std::optional<SourceLocation>& alsoAllowedAt) {
  if (allowed.allows(where.start, kind) || (alsoAllowedAt && allowed.allows(*alsoAllowedAt, kind))) {
    return diagnostics.none();
  }
  Diagnostics::Report made = diagnostics.warning(kind, where, std::move(message));
  // Allowed findings and those not kept leave count() unchanged.
  if (made.kept()) ++reported;
  return made;
}
