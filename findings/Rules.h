#ifndef FINDINGS_RULES_H
#define FINDINGS_RULES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/diagnostics/DiagnosticKind.h"

// The named rules whose findings mcgen reports besides the checks: those
// that compare a model with an earlier version of it, in four categories of
// what a change breaks, and those of lint, in sets from the fewest to the
// most. Each rule is a warning kind (language/diagnostics/DiagnosticKind.h): its id is
// its name, and -Wno-NAME turns it off.

enum class BreakingCategory : std::uint8_t {
  Source,     // code that uses the headers no longer compiles or means something else
  Provider,   // classes that implement a component's services must follow
  Build,      // the set of headers a run writes changes
  Behaviour,  // it compiles and does something else
};
constexpr std::size_t BREAKING_CATEGORY_COUNT = 4;

// Each set holds the ones before it.
enum class LintSet : std::uint8_t { Minimal, Standard, Comments };

struct BreakingRule {
  DiagnosticKind kind;
  BreakingCategory category;
};
struct LintRule {
  DiagnosticKind kind;
  LintSet set;  // the smallest set that holds it
};

const std::vector<BreakingRule>& breakingRules();
const std::vector<LintRule>& lintRules();

// The categories as the command line names them ("source", "provider",
// "build", "behaviour"), and the sets ("minimal", "standard", "comments").
std::string_view nameOf(BreakingCategory category);
std::string_view nameOf(LintSet set);
std::optional<BreakingCategory> breakingCategoryNamed(std::string_view name);
std::optional<LintSet> lintSetNamed(std::string_view name);
std::vector<std::string_view> breakingCategoryNames();
std::vector<std::string_view> lintSetNames();

// Which categories a comparison reports, by category.
struct BreakingSelection {
  bool categories[BREAKING_CATEGORY_COUNT] = {true, false, false, false};
  bool has(BreakingCategory category) const {
    return categories[static_cast<std::size_t>(category)];
  }
};

// Whether the kind is one of these rules (not a check's warning).
bool isRule(DiagnosticKind kind);

#endif
