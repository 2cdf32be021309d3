/*
 * Reads one option at a time against a list of OptionForm rows, and lays out the help for such
 * rows. readOption has optionOf find the row and any value held in the argument itself, fetches
 * the next argument where one is needed, and checks the value against the row's choices; storing
 * it is left to the caller. Failures come back as false with a message, to which didYouMean may
 * add a near spelling. writeHelpEntry sets a synopsis beside or above the lines that wrappedText
 * cuts.
 */
#include "language/options/OptionSyntax.h"

#include <algorithm>
#include <sstream>

#include "language/diagnostics/Suggestions.h"
#include "language/diagnostics/WordLists.h"

namespace {

const std::size_t HELP_COLUMN = 25;  // where an option's help starts

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// What a message says that an option needs.
std::string neededValue(const OptionForm& option) {
  switch (option.value) {
    case OptionValue::Folder: return "a folder";
    case OptionValue::File: return "a file";
    case OptionValue::FileName: return "a file name";
    case OptionValue::Generator: return "a generator's name";
    case OptionValue::Warning: return "a warning name";
    case OptionValue::Number: return "a number";
    case OptionValue::Revision: return "a git revision or a folder";
    case OptionValue::Choice:
    case OptionValue::OptionalChoice:
    case OptionValue::ChoiceList: return quotedList(option.choices);
    case OptionValue::None: break;
  }
  return "";
}

// The option that `argument` names, with its value when the argument holds
// one ("--out-dir=DIR", "-oDIR"); none when it names none.
std::optional<std::size_t> optionOf(const std::vector<const OptionForm*>& forms,
                                    const std::string& argument, std::string& attached,
                                    bool& hasAttached) {
  hasAttached = false;
  // The first row that matches wins, so order matters: a row with the short name "-f" and a value,
  // placed ahead of "-fmax-errors", would take "-fmax-errors=5" as its own, with the value
  // "max-errors=5".
  for (std::size_t index = 0; index < forms.size(); ++index) {
    const OptionForm& option = *forms[index];
    const std::string longName = option.longName ? option.longName : "";
    if ((option.longName && argument == longName) ||
        (option.shortName && argument == option.shortName)) {
      return index;
    }
    // An option without a value matches here too, so that "--werror=x" is told that it takes no
    // value and not that it is unknown. "--out-dir=" counts as holding a value, an empty one,
    // which keeps readOption from taking the next argument instead.
    if (option.longName && startsWith(argument, longName + "=")) {
      attached = argument.substr(longName.size() + 1);
      hasAttached = true;
      return index;
    }
    if (option.shortName && option.value != OptionValue::None &&
        startsWith(argument, option.shortName)) {
      attached = argument.substr(std::string(option.shortName).size());
      hasAttached = true;
      return index;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> OptionForm::names() const {
  std::vector<std::string> all;
  if (shortName) all.emplace_back(shortName);
  if (longName) all.emplace_back(longName);
  return all;
}

std::string OptionForm::synopsisText() const {
  if (synopsis) return synopsis;
  std::string text;
  for (const std::string& name : names()) {
    if (!text.empty()) text += ", ";
    // The metavar follows each name: "-I DIR, --import-dir DIR".
    text += name + (metavar ? " " + std::string(metavar) : "");
  }
  return text;
}

bool readOption(const std::vector<const OptionForm*>& forms,
                const std::vector<std::string>& arguments, std::size_t& at, std::size_t& form,
                std::string& value, std::string& error) {
  const std::string& argument = arguments[at];
  bool hasAttached = false;
  // optionOf writes the value only when the argument holds one; without this, one left from an
  // earlier call would pass the test for an empty value below.
  value.clear();
  const std::optional<std::size_t> found = optionOf(forms, argument, value, hasAttached);
  if (!found) {
    std::vector<std::string> names;
    for (const OptionForm* option : forms) {
      for (std::string& name : option->names()) names.push_back(std::move(name));
    }
    // Only the part before '=' is compared with the names, so a long value does not hide a near
    // match: "--imprt-dir=inc" is looked up as "--imprt-dir".
    const std::string name = argument.substr(0, argument.find('='));
    error = "unknown option '" + argument + "'" + didYouMean(closestName(name, names));
    return false;
  }
  form = *found;
  // An argument that does not start with the long name was matched by the short one, so shortName
  // is not null where it is used below.
  const OptionForm& option = *forms[form];
  // The name as the user wrote it, for messages: "-o" or "--out-dir".
  const std::string written = option.longName && startsWith(argument, option.longName)
                                  ? option.longName
                                  : option.shortName;
  const bool optional = option.value == OptionValue::OptionalChoice;
  const bool takesValue = option.value != OptionValue::None && (!optional || hasAttached);
  if (!takesValue && hasAttached) {
    error = "option '" + written + "' takes no value";
    return false;
  }
  // The next argument is taken whatever it starts with. When there is none, the value stays empty
  // and the test below reports it. `argument` still refers to the option itself after `at` moves.
  if (takesValue && !hasAttached && at + 1 < arguments.size()) value = arguments[++at];
  if (takesValue && value.empty()) {
    error = "option '" + written + "' needs " + neededValue(option);
    return false;
  }
  std::vector<std::string> chosen;
  // For the other kinds of value `chosen` stays empty, and the loop below has nothing to check.
  if (option.value == OptionValue::ChoiceList) {
    chosen = commaSeparated(value);
  } else if (option.value == OptionValue::Choice || (optional && takesValue)) {
    chosen.push_back(value);
  }
  for (const std::string& choice : chosen) {
    bool known = false;
    for (const std::string_view each : option.choices) known = known || each == choice;
    if (known) continue;
    error = "option '" + written + "' takes " + quotedList(option.choices) + ", not '" + choice +
            "'" + didYouMean(closestName(choice, option.choices));
    return false;
  }
  return true;
}

std::vector<std::string> commaSeparated(const std::string& text) {
  std::vector<std::string> items;
  // `<=` lets a trailing comma give its empty item: for "a,", start goes 0, 2, 3, and the round at
  // 2 adds "". An empty text gives one empty item.
  for (std::string::size_type start = 0; start <= text.size();) {
    const auto end = std::min(text.find(',', start), text.size());
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string didYouMean(const std::optional<std::string>& name) {
  return name ? "; did you mean '" + *name + "'?" : "";
}

std::vector<std::string> wrappedText(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    // The 1 is the blank before the word. A word longer than `width` is not cut but gets a line of
    // its own, and the test for an empty line keeps a blank one from being added ahead of it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void writeHelpEntry(std::ostream& out, const std::string& synopsis, const std::string& help) {
  const std::string head = "  " + synopsis;
  const auto lines = wrappedText(help, HELP_WIDTH - HELP_COLUMN);
  std::size_t first = 0;
  // At least two blanks must part the synopsis from its help, so it may have 21 bytes after the
  // indentation: "--werror, -Werror" (17) has its help beside it, "-I DIR, --import-dir DIR" (24)
  // below. Beside it, `help` must hold at least one word, or at(0) throws.
  if (head.size() + 2 <= HELP_COLUMN) {
    out << head << std::string(HELP_COLUMN - head.size(), ' ') << lines.at(0) << '\n';
    first = 1;
  } else {
    out << head << '\n';
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    out << std::string(HELP_COLUMN, ' ') << lines[i] << '\n';
  }
}
