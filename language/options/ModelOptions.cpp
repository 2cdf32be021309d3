/*
 * Turns option arguments into a ModelOptions through one static table, whose rows pair an option's
 * spelling with a function that stores its value. readModelOptions lets readOption find the row
 * and its value, joins a relative folder to the base, then calls the row's function, so arguments
 * take effect in the order given. modelOptionsHelp and modelOptionNamed read the same rows, which
 * stay in place once built.
 */
#include "language/options/ModelOptions.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "language/diagnostics/DiagnosticKind.h"
#include "language/diagnostics/Suggestions.h"

namespace {

// The warning option closest to `-W` + `option`, written in the same form
// ("no-", "error=" or "no-error=" and a warning's name).
std::optional<std::string> closestWarning(const std::string& option) {
  std::string form;
  // "no-error=" has to be tried before "no-": otherwise "no-error=NAME" would be taken as "no-"
  // followed by the name "error=NAME", and the suggestion would have the wrong form.
  for (const char* prefix : {"no-error=", "error=", "no-"}) {
    if (option.rfind(prefix, 0) == 0) {
      form = prefix;
      break;
    }
  }
  std::vector<std::string> candidates;
  for (const std::string_view id : warningIds()) candidates.push_back("-W" + form + std::string(id));
  return closestName("-W" + option, candidates);
}

std::vector<const OptionForm*> formsOf(const std::vector<ModelOption>& table) {
  std::vector<const OptionForm*> forms;
  // The pointers lead into `table`, which must outlive them and not grow. Order is kept, so an
  // index into the result is also one into the table.
  for (const ModelOption& option : table) forms.push_back(&option.form);
  return forms;
}

}  // namespace

const std::vector<ModelOption>& modelOptionTable() {
  static const std::vector<ModelOption> table = {
      {{"--import-dir", "-I", OptionValue::Folder, "DIR", {}, nullptr,
        "look for imported files in DIR, after the importing file's folder; repeatable, "
        "searched in order"},
       [](ModelOptions& options, const std::string& value, std::string&) {
         options.importDirs.push_back(value);
         return true;
       }},
      {{"--werror", nullptr, OptionValue::None, nullptr, {}, "--werror, -Werror",
        "treat warnings as errors"},
       [](ModelOptions& options, const std::string&, std::string&) {
         options.warnings.setAllAreErrors(true);
         return true;
       }},
      // "-Wno-NAME", "-Werror=NAME", "-Werror"...: the value follows the "-W".
      {{nullptr, "-W", OptionValue::Warning, "NAME", {},
        "-Wno-NAME, -WNAME, -Werror=NAME, -Wno-error=NAME",
        "do not give the warning NAME, or give it again; make it an error, or keep it a "
        "warning despite --werror"},
       [](ModelOptions& options, const std::string& value, std::string& error) {
         if (options.warnings.apply(value)) return true;
         error = "unknown warning option '-W" + value + "'" + didYouMean(closestWarning(value));
         return false;
       }},
      {{"-fmax-errors", nullptr, OptionValue::Number, "N", {}, "-fmax-errors=N",
        "stop reading the model after N errors (default: 20; 0: no limit)"},
       [](ModelOptions& options, const std::string& value, std::string& error) {
         // Digits only, as a count is written; up to nine of them.
         if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
           error = "option '-fmax-errors' takes a number of errors, not '" + value + "'";
           return false;
         }
         // Nine digits at most fit an unsigned long of 32 bits, so std::stoul cannot overflow. An
         // empty value would make it throw; readOption refuses one before this runs.
         options.maxErrors = std::stoul(value);
         return true;
       }},
  };
  return table;
}

const ModelOption& modelOptionNamed(std::string_view name) {
  for (const ModelOption& option : modelOptionTable()) {
    // Either name may be null, and a string_view must not be compared with a null pointer.
    if ((option.form.longName && name == option.form.longName) ||
        (option.form.shortName && name == option.form.shortName)) {
      return option;
    }
  }
  throw std::logic_error("no model option " + std::string(name));
}

// Options are applied one by one, so on failure `options` already holds those that stood before
// the bad one.
bool readModelOptions(const std::vector<std::string>& arguments, const std::string& base,
                      ModelOptions& options, std::string& problem) {
  const std::vector<ModelOption>& table = modelOptionTable();
  static const std::vector<const OptionForm*> forms = formsOf(table);
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    if (arguments[at].size() < 2 || arguments[at][0] != '-') {
      problem = "'" + arguments[at] + "' is no option";
      return false;
    }
    std::size_t form = 0;
    std::string value;
    // readOption moves `at` on to a value it takes from the next argument, and the loop then steps
    // past it: in "-I inc --werror", `at` goes from 0 to 1, then to 2.
    if (!readOption(forms, arguments, at, form, value, problem)) return false;
    const ModelOption& option = table[form];
    // With the base "/work/app", "../lib" becomes "/work/lib". The ".." is resolved in the text
    // alone, without looking at the disk or following links.
    if (option.form.value == OptionValue::Folder && !base.empty() &&
        !std::filesystem::path(value).is_absolute()) {
      value = (std::filesystem::path(base) / value).lexically_normal().string();
    }
    if (!option.apply(options, value, problem)) return false;
  }
  return true;
}

std::string modelOptionsHelp() {
  std::ostringstream out;
  for (const ModelOption& option : modelOptionTable()) {
    writeHelpEntry(out, option.form.synopsisText(), option.form.help);
  }
  return out.str();
}
