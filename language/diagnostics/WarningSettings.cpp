/*
 * Keeps a setting for each warning in a vector indexed by the kind's number, beside one flag for
 * all warnings. Options change this state in the order they are applied, so a later one overrides
 * an earlier one on the same point. Reading it never grows the vector: a kind past its end has the
 * default setting.
 */
#include "language/diagnostics/WarningSettings.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

// The reference holds only until a later call grows the vector.
WarningSettings::Setting& WarningSettings::settingOf(DiagnosticKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (settings.size() <= index) settings.resize(index + 1);
  return settings[index];
}

bool WarningSettings::apply(const std::string& option) {
  if (option == "error") {
    allErrors = true;
    return true;
  }
  if (option == "no-error") {
    allErrors = false;
    return true;
  }
  const bool negated = startsWith(option, "no-");
  // "no-error=x" leaves "error=x" here, and then "x" as the name.
  const std::string rest = negated ? option.substr(3) : option;
  const bool error = startsWith(rest, "error=");
  const auto kind = warningNamed(error ? rest.substr(6) : rest);
  // An unknown name returns before settingOf, so no setting changes.
  if (!kind) return false;
  Setting& setting = settingOf(*kind);
  if (error) {
    setting.asError = negated ? AsError::No : AsError::Yes;
    // "no-error=" leaves a disabled warning disabled.
    if (!negated) setting.enabled = true;
  } else {
    setting.enabled = !negated;
  }
  return true;
}

std::vector<std::string> WarningSettings::options() const {
  std::vector<std::string> options;
  if (allErrors) options.emplace_back("--werror");
  // Kinds that resizing merely filled in have default settings and add no option.
  for (std::size_t index = 0; index < settings.size(); ++index) {
    const std::string name(infoOf(static_cast<DiagnosticKind>(index)).id);
    const Setting setting = settings[index];
    // "-Werror=NAME" also turns the warning on, so its "-Wno-NAME" comes after it.
    if (setting.asError == AsError::Yes) options.push_back("-Werror=" + name);
    if (setting.asError == AsError::No) options.push_back("-Wno-error=" + name);
    if (!setting.enabled) options.push_back("-Wno-" + name);
  }
  return options;
}

WarningSettings::Outcome WarningSettings::outcomeOf(DiagnosticKind kind) const {
  const auto index = static_cast<std::size_t>(kind);
  const Setting setting = index < settings.size() ? settings[index] : Setting{};
  // Being turned off outranks both ways of becoming an error.
  if (!setting.enabled) return Outcome::Dropped;
  const bool asError = setting.asError == AsError::Yes ||
                       (setting.asError == AsError::AsAll && allErrors);
  return asError ? Outcome::Error : Outcome::Warning;
}
