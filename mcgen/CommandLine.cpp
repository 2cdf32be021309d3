#include "mcgen/CommandLine.h"

#include <initializer_list>
#include <iterator>
#include <utility>
#include <string_view>

#include "language/DiagnosticKind.h"
#include "language/HeaderNames.h"
#include "language/Suggestions.h"

const char* const USAGE =
    "usage: mcgen [options] MODEL...\n"
    "       mcgen --format [-i | --check] MODEL...\n"
    "Reads the model files and the files they import as one model, checks it,\n"
    "and writes the headers of the components and refinements that the named\n"
    "files declare. With --format, lays each model file out in the canonical\n"
    "layout instead.\n"
    "\n"
    "options:\n"
    "  -o DIR, --out-dir DIR  write the headers into DIR (created if missing;\n"
    "                         default: the current folder)\n"
    "  -I DIR, --import-dir DIR\n"
    "                         look for imported files in DIR, after the\n"
    "                         importing file's folder; repeatable, searched in\n"
    "                         order\n"
    "  --model=FILE           a model file, as if named after the options (for a\n"
    "                         build system that takes every argument naming a\n"
    "                         file for a file that its configuration reads)\n"
    "  --depfile FILE         after a successful run, write FILE, a Make rule:\n"
    "                         the stamp and every header depend on every model\n"
    "                         file read, imports included\n"
    "  --depfile-target FILE  the dependency file's one target is FILE, in place\n"
    "                         of the stamp and the headers (Ninja accepts only\n"
    "                         targets that its build declares)\n"
    "  --stamp FILE           after a successful run, create FILE or set its\n"
    "                         modification time to now\n"
    "  --ahead-of-build FILE  run as a build's early check: exit with 0 whatever\n"
    "                         happens; on an error print nothing, remove the\n"
    "                         stamp, and without a dependency file yet write one\n"
    "                         that names the model files; create FILE, an\n"
    "                         anchor for the build, when it is missing\n"
    "  --if-unstamped         do nothing when the stamp is there: the build's own\n"
    "                         run after a run ahead of it, which removes the\n"
    "                         stamp on errors\n"
    "  --umbrella NAME        also write NAME into the output folder: one header\n"
    "                         that includes the support header and every header\n"
    "                         of the model in an order that compiles, and\n"
    "                         defines each refined component's layer stack\n"
    "  --prune                after a successful run, remove the headers that\n"
    "                         earlier runs on the same model files wrote into\n"
    "                         the output folder and this one no longer writes\n"
    "  --list-outputs         print the paths of the headers, one a line, and\n"
    "                         write nothing (no dependency file, no stamp)\n"
    "  --outputs-file FILE    after a successful run, or with --list-outputs,\n"
    "                         write the paths of the headers into FILE, one a\n"
    "                         line; a FILE that holds them already is left alone\n"
    "  --graph=FORMAT         print a graph of the model's components and\n"
    "                         triggers, FORMAT dot or mermaid, and write no\n"
    "                         header (so not with --list-outputs, --depfile,\n"
    "                         --stamp or --prune)\n"
    "  --graph-out FILE       write the graph into FILE instead\n"
    "  --werror, -Werror      treat warnings as errors\n"
    "  -Wno-NAME              do not give the warning NAME; -WNAME gives it again\n"
    "  -Werror=NAME           make the warning NAME an error; -Wno-error=NAME\n"
    "                         keeps it a warning despite --werror\n"
    "                         (warnings: trigger-arguments, bottom-service)\n"
    "  --color=WHEN           colour diagnostics: auto (the default: when standard\n"
    "                         error is a terminal, TERM is not 'dumb' and NO_COLOR\n"
    "                         is not set), always or never\n"
    "  --no-source            print only the first line of each diagnostic and\n"
    "                         note, without the source line and caret\n"
    "  -fmax-errors=N         stop reading the model after N errors (default:\n"
    "                         20; 0: no limit)\n"
    "  --diagnostics-format=FORMAT\n"
    "                         text (the default) or sarif: one SARIF 2.1.0 log\n"
    "                         on standard error\n"
    "  --format               print each model file formatted ('-': standard\n"
    "                         input), and write no header; a file that does not\n"
    "                         parse is reported and not printed\n"
    "  -i, --in-place         with --format: rewrite the files that are not\n"
    "                         formatted, each in place as a header is written\n"
    "  --check                with --format: change nothing, print a unified diff\n"
    "                         of what formatting would change, and exit with 1\n"
    "                         when a file is not formatted\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "  --                     end of options: what follows are model files\n"
    "\n"
    "exit status: 0 on success, 1 on errors in the model or a failed write,\n"
    "2 on a usage error\n";

namespace {

std::string didYouMean(const std::optional<std::string>& name) {
  return name ? "; did you mean '" + *name + "'?" : "";
}

// The warning option closest to `-W` + `option`, written in the same form
// ("no-", "error=" or "no-error=" and a warning's name).
std::optional<std::string> closestWarning(const std::string& option) {
  std::string form;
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

// The index of `value` among the values an option takes; -1 with `error`
// set when it is none of them.
int oneOf(const char* option, const std::string& value,
          std::initializer_list<std::string_view> values, std::string& error) {
  int index = 0;
  std::string listed;
  for (const std::string_view candidate : values) {
    if (candidate == value) return index;
    const bool last = index + 1 == static_cast<int>(values.size());
    listed += std::string(index == 0 ? "" : last ? " or " : ", ") + "'" + std::string(candidate) +
              "'";
    ++index;
  }
  error = "option '" + std::string(option) + "' takes " + listed + ", not '" + value + "'" +
          didYouMean(closestName(value, values));
  return -1;
}

// One option of the command line. An option with a value takes it as the
// next argument or after '=' (long form) or directly after the letter
// (short form): "-o DIR", "-oDIR", "--out-dir DIR", "--out-dir=DIR".
struct Option {
  const char* longName;   // null: none
  const char* shortName;  // null: none
  const char* valueName;  // null: the option takes no value; else what it needs
  // Takes the option into `line`; on a bad value, false with `error` set.
  bool (*apply)(CommandLine& line, const std::string& value, std::string& error);
};

const Option OPTIONS[] = {
    {"--out-dir", "-o", "a folder",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.outDir = value;
       return true;
     }},
    {"--import-dir", "-I", "a folder",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.importDirs.push_back(value);
       return true;
     }},
    {"--model", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.modelFiles.push_back(value);
       return true;
     }},
    {"--depfile", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.depfile = value;
       return true;
     }},
    {"--depfile-target", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.depfileTarget = value;
       return true;
     }},
    {"--outputs-file", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.outputsFile = value;
       return true;
     }},
    {"--ahead-of-build", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.aheadOfBuild = value;
       return true;
     }},
    {"--if-unstamped", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.ifUnstamped = true;
       return true;
     }},
    {"--stamp", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.stamp = value;
       return true;
     }},
    {"--umbrella", nullptr, "a file name",
     [](CommandLine& line, const std::string& value, std::string& error) {
       const std::string problem = umbrellaNameProblem(value);
       if (!problem.empty()) {
         error = "option '--umbrella': '" + value + "' " + problem;
         return false;
       }
       line.umbrella = value;
       return true;
     }},
    {"--prune", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.prune = true;
       return true;
     }},
    {"--list-outputs", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.listOutputs = true;
       return true;
     }},
    {"--graph", nullptr, "'dot' or 'mermaid'",
     [](CommandLine& line, const std::string& value, std::string& error) {
       const int format = oneOf("--graph", value, {"dot", "mermaid"}, error);
       if (format < 0) return false;
       line.graph = format == 0 ? GraphFormat::Dot : GraphFormat::Mermaid;
       return true;
     }},
    {"--graph-out", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.graphOut = value;
       return true;
     }},
    {"--werror", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.warnings.setAllAreErrors(true);
       return true;
     }},
    // "-Wno-NAME", "-Werror=NAME", "-Werror"...: the value follows the "-W".
    {nullptr, "-W", "a warning name",
     [](CommandLine& line, const std::string& value, std::string& error) {
       if (line.warnings.apply(value)) return true;
       error = "unknown warning option '-W" + value + "'" + didYouMean(closestWarning(value));
       return false;
     }},
    {"--color", nullptr, "'auto', 'always' or 'never'",
     [](CommandLine& line, const std::string& value, std::string& error) {
       const int choice = oneOf("--color", value, {"auto", "always", "never"}, error);
       if (choice < 0) return false;
       line.colour = static_cast<ColourChoice>(choice);
       return true;
     }},
    {"--no-source", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.showSource = false;
       return true;
     }},
    {"-fmax-errors", nullptr, "a number",
     [](CommandLine& line, const std::string& value, std::string& error) {
       // Digits only, as a count is written; up to nine of them.
       if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
         error = "option '-fmax-errors' takes a number of errors, not '" + value + "'";
         return false;
       }
       line.maxErrors = std::stoul(value);
       return true;
     }},
    {"--diagnostics-format", nullptr, "'text' or 'sarif'",
     [](CommandLine& line, const std::string& value, std::string& error) {
       const int format = oneOf("--diagnostics-format", value, {"text", "sarif"}, error);
       if (format < 0) return false;
       line.diagnosticsFormat = static_cast<DiagnosticOutput::Format>(format);
       return true;
     }},
    {"--format", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.format = true;
       return true;
     }},
    {"--in-place", "-i", nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.inPlace = true;
       return true;
     }},
    {"--check", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.check = true;
       return true;
     }},
    {"--help", "-h", nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.help = true;
       return true;
     }},
    {"--version", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.version = true;
       return true;
     }},
};

// A format run reads each file alone and writes no header, so nothing of a
// run that does applies; -i and --check say how to format.
bool formatOptionsFit(const CommandLine& line, std::string& error) {
  if (!line.format) {
    if (line.inPlace || line.check) {
      error = std::string("option '") + (line.inPlace ? "--in-place" : "--check") +
              "' needs '--format'";
      return false;
    }
    return true;
  }
  if (line.inPlace && line.check) {
    error = "options '--in-place' and '--check' cannot be given together";
    return false;
  }
  const std::pair<bool, const char*> headerRunOnly[] = {
      {!line.outDir.empty(), "--out-dir"},  {!line.importDirs.empty(), "--import-dir"},
      {!line.depfile.empty(), "--depfile"}, {!line.stamp.empty(), "--stamp"},
      {line.prune, "--prune"},              {line.listOutputs, "--list-outputs"},
      {line.graph.has_value(), "--graph"},  {!line.graphOut.empty(), "--graph-out"}};
  for (const auto& [given, name] : headerRunOnly) {
    if (given) {
      error = std::string("options '--format' and '") + name + "' cannot be given together";
      return false;
    }
  }
  for (const std::string& file : line.modelFiles) {
    if (line.inPlace && file == "-") {
      error = "standard input ('-') cannot be rewritten in place";
      return false;
    }
  }
  return true;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The option that `argument` names, with its value when the argument holds
// one ("--out-dir=DIR", "-oDIR"); null when it names none.
const Option* optionOf(const std::string& argument, std::string& attached, bool& hasAttached) {
  hasAttached = false;
  for (const Option& option : OPTIONS) {
    const std::string longName = option.longName ? option.longName : "";
    if ((option.longName && argument == longName) ||
        (option.shortName && argument == option.shortName)) {
      return &option;
    }
    if (option.longName && startsWith(argument, longName + "=")) {
      attached = argument.substr(longName.size() + 1);
      hasAttached = true;
      return &option;
    }
    if (option.shortName && option.valueName && startsWith(argument, option.shortName)) {
      attached = argument.substr(std::string(option.shortName).size());
      hasAttached = true;
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  for (const Option& option : OPTIONS) {
    if (option.longName) names.emplace_back(option.longName);
    if (option.shortName) names.emplace_back(option.shortName);
  }
  return names;
}

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.modelFiles.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string value;
    bool hasAttached = false;
    const Option* option = optionOf(argument, value, hasAttached);
    if (!option) {
      const std::string name = argument.substr(0, argument.find('='));
      error = "unknown option '" + argument + "'" + didYouMean(closestName(name, optionNames()));
      return false;
    }
    // The name as the user wrote it, for messages: "-o" or "--out-dir".
    const std::string written = option->longName && startsWith(argument, option->longName)
                                    ? option->longName
                                    : option->shortName;
    if (!option->valueName && hasAttached) {
      error = "option '" + written + "' takes no value";
      return false;
    }
    if (option->valueName && !hasAttached && i + 1 < arguments.size()) value = arguments[++i];
    if (option->valueName && value.empty()) {
      error = "option '" + written + "' needs " + option->valueName;
      return false;
    }
    if (!option->apply(line, value, error)) return false;
  }
  if (line.modelFiles.empty() && !line.help && !line.version) {
    error = "no model file given";
    return false;
  }
  if (line.ifUnstamped && line.stamp.empty()) {
    error = "option '--if-unstamped' needs '--stamp'";
    return false;
  }
  if (!line.depfileTarget.empty() && line.depfile.empty()) {
    error = "option '--depfile-target' needs '--depfile'";
    return false;
  }
  if (!formatOptionsFit(line, error)) return false;
  if (!line.graphOut.empty() && !line.graph) {
    error = "option '--graph-out' needs '--graph'";
    return false;
  }
  // A graph run writes no header, so nothing of a run that does applies.
  const std::pair<bool, const char*> headerRunOnly[] = {
      {line.listOutputs, "--list-outputs"}, {!line.depfile.empty(), "--depfile"},
      {!line.stamp.empty(), "--stamp"}, {line.prune, "--prune"},
      {!line.outputsFile.empty(), "--outputs-file"},
      {!line.aheadOfBuild.empty(), "--ahead-of-build"}};
  for (const auto& [given, name] : headerRunOnly) {
    if (line.graph && given) {
      error = std::string("options '--graph' and '") + name + "' cannot be given together";
      return false;
    }
  }
  return true;
}
