#ifndef LANGUAGE_DIAGNOSTICS_WARNINGSETTINGS_H
#define LANGUAGE_DIAGNOSTICS_WARNINGSETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "language/diagnostics/DiagnosticKind.h"

// Which warnings are given and which of them count as errors, as the
// command line sets them: every warning is on by default; "-Wno-NAME" turns
// one off and "-WNAME" on again; "-Werror=NAME" turns one on as an error,
// "-Wno-error=NAME" keeps one a warning whatever "--werror" says.
class WarningSettings {
 public:
  enum class Outcome : std::uint8_t { Dropped, Warning, Error };

  void setAllAreErrors(bool allAreErrors) { allErrors = allAreErrors; }
  // Takes one "-W" option without its "-W" ("no-trigger-arguments",
  // "error=bottom-service", "error"); false when it names no warning.
  bool apply(const std::string& option);

  Outcome outcomeOf(DiagnosticKind kind) const;

  // Options that give these settings to a WarningSettings of their own,
  // however the settings were given: "--werror" first, where it is on, then
  // for each warning set otherwise than by default, in the order of the
  // kinds, its "-Werror=NAME" or "-Wno-error=NAME" and then its "-Wno-NAME".
  std::vector<std::string> options() const;

 private:
  enum class AsError : std::uint8_t { AsAll, Yes, No };
  struct Setting {
    bool enabled = true;
    AsError asError = AsError::AsAll;
  };
  Setting& settingOf(DiagnosticKind kind);

  bool allErrors = false;
  std::vector<Setting> settings;  // by kind; grown on demand
};

#endif
