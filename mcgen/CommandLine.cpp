#include "mcgen/CommandLine.h"

#include <iterator>

const char* const USAGE =
    "usage: mcgen [options] MODEL...\n"
    "Reads the model files and the files they import as one model, checks it,\n"
    "and writes the headers of the components and refinements that the named\n"
    "files declare.\n"
    "\n"
    "options:\n"
    "  -o DIR, --out-dir DIR  write the headers into DIR (created if missing;\n"
    "                         default: the current folder)\n"
    "  -I DIR, --import-dir DIR\n"
    "                         look for imported files in DIR, after the\n"
    "                         importing file's folder; repeatable, searched in\n"
    "                         order\n"
    "  --depfile FILE         after a successful run, write FILE, a Make rule:\n"
    "                         the stamp and every header depend on every model\n"
    "                         file read, imports included\n"
    "  --stamp FILE           after a successful run, create FILE or set its\n"
    "                         modification time to now\n"
    "  --list-outputs         print the paths of the headers, one a line, and\n"
    "                         write nothing (no dependency file, no stamp)\n"
    "  --graph=FORMAT         print a graph of the model's components and\n"
    "                         triggers, FORMAT dot or mermaid, and write no\n"
    "                         header\n"
    "  --graph-out FILE       write the graph into FILE instead\n"
    "  --werror               treat warnings as errors\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "  --                     end of options: what follows are model files\n"
    "\n"
    "exit status: 0 on success, 1 on errors in the model or a failed write,\n"
    "2 on a usage error\n";

namespace {

// One option of the command line. An option with a value takes it as the
// next argument or after '=' (long form) or directly after the letter
// (short form): "-o DIR", "-oDIR", "--out-dir DIR", "--out-dir=DIR".
struct Option {
  const char* longName;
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
    {"--depfile", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.depfile = value;
       return true;
     }},
    {"--stamp", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.stamp = value;
       return true;
     }},
    {"--list-outputs", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.listOutputs = true;
       return true;
     }},
    {"--graph", nullptr, "a format, dot or mermaid",
     [](CommandLine& line, const std::string& value, std::string& error) {
       if (value == "dot") {
         line.graph = GraphFormat::Dot;
       } else if (value == "mermaid") {
         line.graph = GraphFormat::Mermaid;
       } else {
         error = "option '--graph' needs dot or mermaid, not '" + value + "'";
         return false;
       }
       return true;
     }},
    {"--graph-out", nullptr, "a file",
     [](CommandLine& line, const std::string& value, std::string&) {
       line.graphOut = value;
       return true;
     }},
    {"--werror", nullptr, nullptr,
     [](CommandLine& line, const std::string&, std::string&) {
       line.warningsAreErrors = true;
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

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The option that `argument` names, with its value when the argument holds
// one ("--out-dir=DIR", "-oDIR"); null when it names none.
const Option* optionOf(const std::string& argument, std::string& attached, bool& hasAttached) {
  hasAttached = false;
  for (const Option& option : OPTIONS) {
    const std::string longName = option.longName;
    if (argument == longName || (option.shortName && argument == option.shortName)) {
      return &option;
    }
    if (startsWith(argument, longName + "=")) {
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
    names.emplace_back(option.longName);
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
      error = "unknown option '" + argument + "'";
      return false;
    }
    // The name as the user wrote it, for messages: "-o" or "--out-dir".
    const std::string written = startsWith(argument, "--") ? option->longName : option->shortName;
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
  if (!line.graphOut.empty() && !line.graph) {
    error = "option '--graph-out' needs '--graph'";
    return false;
  }
  if (line.graph && line.listOutputs) {
    error = "options '--graph' and '--list-outputs' cannot be given together";
    return false;
  }
  return true;
}
