#include "mcgen/CommandLine.h"

const char* const USAGE =
    "usage: mcgen [options] MODEL...\n"
    "Reads the model files as one model, checks it, and writes the headers of\n"
    "its components and refinements.\n"
    "\n"
    "options:\n"
    "  -o DIR, --out-dir DIR  write the headers into DIR (created if missing;\n"
    "                         default: the current folder)\n"
    "  --list-outputs         print the paths of the headers, one a line, and\n"
    "                         write nothing\n"
    "  --werror               treat warnings as errors\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "\n"
    "exit status: 0 on success, 1 on errors in the model or a failed write,\n"
    "2 on a usage error\n";

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error) {
  const auto setOutDir = [&](const std::string& option, const std::string& dir) {
    if (dir.empty()) error = "option '" + option + "' needs a folder";
    line.outDir = dir;
    return !dir.empty();
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.modelFiles.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-o" || argument == "--out-dir") {
      if (!setOutDir(argument, i + 1 < arguments.size() ? arguments[++i] : "")) return false;
    } else if (argument.rfind("--out-dir=", 0) == 0) {
      if (!setOutDir("--out-dir", argument.substr(10))) return false;
    } else if (argument.rfind("-o", 0) == 0) {
      if (!setOutDir("-o", argument.substr(2))) return false;
    } else if (argument == "--list-outputs") {
      line.listOutputs = true;
    } else if (argument == "--werror") {
      line.warningsAreErrors = true;
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else {
      error = "unknown option '" + argument + "'";
      return false;
    }
  }
  if (line.modelFiles.empty() && !line.help && !line.version) {
    error = "no model file given";
    return false;
  }
  return true;
}
