/*
 * Holds the tables of the breaking and lint rules and turns categories and sets into their names
 * and back. Both directions use the same name arrays, where a name's position is the value of its
 * enumerator. The rule tables are built once and handed out by reference, and isRule() searches
 * them both.
 */
#include "findings/Rules.h"

#include <iterator>

namespace {

// The order must follow BreakingCategory. The assertion below catches a missing name, not two that
// are swapped.
constexpr std::string_view CATEGORY_NAMES[] = {"source", "provider", "build", "behaviour"};
static_assert(std::size(CATEGORY_NAMES) == BREAKING_CATEGORY_COUNT, "one name per category");
constexpr std::string_view SET_NAMES[] = {"minimal", "standard", "comments"};

// N is deduced from the array itself, so the loop's bound follows the table. The match is exact:
// "Build" is not found, while "build" gives 2.
template <std::size_t N>
std::optional<std::size_t> indexNamed(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<BreakingRule>& breakingRules() {
  using K = DiagnosticKind;
  using C = BreakingCategory;
  // A local static is built on the first call and lives to the program's end, so callers may keep
  // the reference.
  static const std::vector<BreakingRule> rules{
      {K::BreakingComponentRemoved, C::Source},
      {K::BreakingStatusVariableRemoved, C::Source},
      {K::BreakingStatusTypeChanged, C::Source},
      {K::BreakingServiceRemoved, C::Source},
      {K::BreakingServiceChanged, C::Source},
      {K::BreakingHeaderRemoved, C::Source},
      {K::BreakingHeaderRenamed, C::Source},
      {K::BreakingDemonProviderChanged, C::Source},
      {K::BreakingFileRemoved, C::Source},
      {K::BreakingTopServiceAdded, C::Provider},
      {K::BreakingBottomServiceAdded, C::Provider},
      {K::BreakingBottomServiceChanged, C::Provider},
      {K::BreakingOutputsAdded, C::Build},
      {K::BreakingOutputsRemoved, C::Build},
      {K::BreakingDemonServiceChanged, C::Behaviour},
      {K::BreakingDemonOrderChanged, C::Behaviour},
  };
  return rules;
}

const std::vector<LintRule>& lintRules() {
  using K = DiagnosticKind;
  // Each rule stands once, with its smallest set. As larger sets include smaller ones, Minimal
  // covers 2 rules, Standard 8 and Comments 9.
  static const std::vector<LintRule> rules{
      {K::LintUnusedImport, LintSet::Minimal},      {K::LintUnusedStatusType, LintSet::Minimal},
      {K::LintStatusTypeName, LintSet::Standard},   {K::LintComponentName, LintSet::Standard},
      {K::LintServiceName, LintSet::Standard},      {K::LintVariableName, LintSet::Standard},
      {K::LintParameterName, LintSet::Standard},    {K::LintUnusedComponent, LintSet::Standard},
      {K::LintMissingDocComment, LintSet::Comments},
  };
  return rules;
}

// The index is not checked, so the value must be one of the enumerators.
std::string_view nameOf(BreakingCategory category) {
  return CATEGORY_NAMES[static_cast<std::size_t>(category)];
}

std::string_view nameOf(LintSet set) { return SET_NAMES[static_cast<std::size_t>(set)]; }

// The cast is valid because the index comes from the array that is ordered like the enum.
std::optional<BreakingCategory> breakingCategoryNamed(std::string_view name) {
  const auto index = indexNamed(CATEGORY_NAMES, name);
  if (!index) return std::nullopt;
  return static_cast<BreakingCategory>(*index);
}

std::optional<LintSet> lintSetNamed(std::string_view name) {
  const auto index = indexNamed(SET_NAMES, name);
  if (!index) return std::nullopt;
  return static_cast<LintSet>(*index);
}

std::vector<std::string_view> breakingCategoryNames() {
  return {std::begin(CATEGORY_NAMES), std::end(CATEGORY_NAMES)};
}

std::vector<std::string_view> lintSetNames() { return {std::begin(SET_NAMES), std::end(SET_NAMES)}; }

// A new rule must have a row in one of the two tables to be recognised here.
bool isRule(DiagnosticKind kind) {
  for (const BreakingRule& rule : breakingRules()) {
    if (rule.kind == kind) return true;
  }
  for (const LintRule& rule : lintRules()) {
    if (rule.kind == kind) return true;
  }
  return false;
}
