#include "lsp/ServerFlags.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

const char* const FLAGS_FILE = "mcgen_flags.txt";

}  // namespace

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
