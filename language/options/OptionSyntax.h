#ifndef LANGUAGE_OPTIONS_OPTIONSYNTAX_H
#define LANGUAGE_OPTIONS_OPTIONSYNTAX_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How the command lines of mcgen and mcgen-lsp are written and described:
// one form of option for both, read the same way and laid out alike in their
// help. An option with a value takes it as the next argument, or after '='
// (long form), or right after the letter (short form): "-o DIR", "-oDIR",
// "--out-dir DIR", "--out-dir=DIR".

// What an option's value is.
enum class OptionValue : std::uint8_t {
  None,     // the option takes no value
  Folder,
  File,
  FileName,  // the name of a file of the output folder, without a folder
  Generator,  // a generator's name, with '=' and its options after it
  Number,   // a count, in digits
  Choice,   // one of a fixed set
  OptionalChoice,  // one of a fixed set after '=', or none ("--lint", "--lint=minimal")
  ChoiceList,      // some of a fixed set, separated by commas
  Revision,        // a git revision or a folder
  Warning,  // a warning's name, with what may stand before it ("no-", "error=")
};

// An option as a command line spells it and its help describes it.
struct OptionForm {
  const char* longName;   // null: none
  const char* shortName;  // null: none
  OptionValue value;
  const char* metavar;    // the value's name in the help ("DIR"); null without a value
  std::vector<std::string_view> choices;  // with OptionValue::Choice, the values it takes
  const char* synopsis;   // how the help writes it; null: from the names and the metavar
  const char* help;       // one paragraph, unwrapped

  // The short name first.
  std::vector<std::string> names() const;
  std::string synopsisText() const;
};

// The option of `forms` that the argument at `at` (which starts with "-")
// names, into `form`, with its value, the next argument's when the argument
// holds none (`at` then moves on to it); an optional value stands after '='
// only, so that "--lint app.mc" lints app.mc. False, with `error` saying
// what is wrong, for an argument that names no option of `forms` or gives
// one a value it does not take: none for an option that takes none, one of
// its choices for a choice, some of them for a list.
bool readOption(const std::vector<const OptionForm*>& forms,
                const std::vector<std::string>& arguments, std::size_t& at, std::size_t& form,
                std::string& value, std::string& error);

// "a,b" as "a" and "b"; "a," as "a" and "".
std::vector<std::string> commaSeparated(const std::string& text);

// "; did you mean 'NAME'?", or nothing without a name.
std::string didYouMean(const std::optional<std::string>& name);

// The width of a help's lines.
constexpr std::size_t HELP_WIDTH = 79;

// `text` cut into lines of at most `width` bytes at blanks.
std::vector<std::string> wrappedText(const std::string& text, std::size_t width);
// The lines of one entry of a help: the synopsis, and the help wrapped in a
// column beside it, or below it for a long synopsis.
void writeHelpEntry(std::ostream& out, const std::string& synopsis, const std::string& help);

#endif
