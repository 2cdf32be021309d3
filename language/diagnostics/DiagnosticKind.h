#ifndef LANGUAGE_DIAGNOSTICS_DIAGNOSTICKIND_H
#define LANGUAGE_DIAGNOSTICS_DIAGNOSTICKIND_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What a diagnostic is about. Each kind has an id, which names the rule in a
// SARIF log and, for a warning, the warning on the command line
// (-Wno-trigger-arguments) and in its text ([-Wtrigger-arguments]).
enum class DiagnosticKind : std::uint8_t {
  // Errors.
  ModelError,  // an error of no more particular kind
  Lexical,
  Syntax,
  Import,
  UnknownName,
  Duplicate,
  ReservedName,
  NameClash,
  HeaderClash,
  InvalidType,
  InvalidRefinement,
  Generator,  // a generator of the user's own reports an error
  // Warnings.
  TriggerArguments,
  BottomService,
  GeneratorWarning,
  IgnoredQualifiers,
  UncheckedType,
  // Findings of the comparison of a model with an earlier version of it
  // (mcgen --against), and of lint (mcgen --lint): warnings too, so that
  // -Wno-NAME turns one off; the rules' categories and sets are in
  // findings/Rules.h.
  BreakingComponentRemoved,
  BreakingStatusVariableRemoved,
  BreakingStatusTypeChanged,
  BreakingServiceRemoved,
  BreakingServiceChanged,
  BreakingHeaderRemoved,
  BreakingHeaderRenamed,
  BreakingDemonProviderChanged,
  BreakingFileRemoved,
  BreakingTopServiceAdded,
  BreakingBottomServiceAdded,
  BreakingBottomServiceChanged,
  BreakingOutputsAdded,
  BreakingOutputsRemoved,
  BreakingDemonServiceChanged,
  BreakingDemonOrderChanged,
  LintUnusedImport,
  LintUnusedStatusType,
  LintStatusTypeName,
  LintComponentName,
  LintServiceName,
  LintVariableName,
  LintParameterName,
  LintUnusedComponent,
  LintMissingDocComment,
};

struct DiagnosticKindInfo {
  std::string_view id;
  bool warning;
  std::string_view description;  // one sentence, for the SARIF rule
};

const DiagnosticKindInfo& infoOf(DiagnosticKind kind);

// The warning of that id, if there is one.
std::optional<DiagnosticKind> warningNamed(std::string_view id);
// The ids of all warnings, for suggestions.
std::vector<std::string_view> warningIds();

#endif
