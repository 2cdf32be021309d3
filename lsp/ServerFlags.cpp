#include "lsp/ServerFlags.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

const char* const FLAGS_FILE = "mcgen_flags.txt";

}  // namespace

bool applyModelFlags(const std::vector<std::string>& arguments, const std::string& base,
                     ModelFlags& flags, std::string& problem) {
  const auto folder = [&](const std::string& dir) {
    if (base.empty() || std::filesystem::path(dir).is_absolute()) return dir;
    return (std::filesystem::path(base) / dir).lexically_normal().string();
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-I" || argument == "--import-dir") {
      if (i + 1 == arguments.size()) {
        problem = "option '" + argument + "' needs a folder";
        return false;
      }
      flags.importDirs.push_back(folder(arguments[++i]));
    } else if (startsWith(argument, "--import-dir=")) {
      flags.importDirs.push_back(folder(argument.substr(sizeof "--import-dir=" - 1)));
    } else if (startsWith(argument, "-I")) {
      flags.importDirs.push_back(folder(argument.substr(2)));
    } else if (startsWith(argument, "-fmax-errors=")) {
      const std::string value = argument.substr(sizeof "-fmax-errors=" - 1);
      if (value.empty() || value.size() > 9 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        problem = "option '-fmax-errors' takes a number of errors, not '" + value + "'";
        return false;
      }
      flags.maxErrors = std::stoul(value);
    } else if (argument == "--werror") {
      flags.warnings.setAllAreErrors(true);
    } else if (startsWith(argument, "-W") && argument.size() > 2) {
      if (!flags.warnings.apply(argument.substr(2))) {
        problem = "unknown warning option '" + argument + "'";
        return false;
      }
    } else {
      problem = "unknown option '" + argument + "' (only -I, --import-dir, -W and -fmax-errors are taken)";
      return false;
    }
  }
  return true;
}

std::optional<std::string> flagsFileFor(const std::string& modelPath) {
  std::filesystem::path folder = std::filesystem::path(modelPath).parent_path();
  while (true) {
    const std::string candidate = (folder / FLAGS_FILE).string();
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return candidate;
    if (!folder.has_relative_path()) return std::nullopt;
    folder = folder.parent_path();
  }
}

std::vector<std::string> argumentsOfFlagsFile(const std::string& text) {
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    if (!line.empty()) arguments.push_back(line);
    start = end + 1;
  }
  return arguments;
}
