/*
 * Checks the names of generators, and derives such a name from the file name of a program by
 * cutting off the prefix and the extension; a derived name has to pass the same check.
 */
#include "mcgen/GeneratorNames.h"

#include <algorithm>
#include <filesystem>

const char* const GENERATOR_PROGRAM_PREFIX = "mcgen-gen-";

namespace {

constexpr std::size_t MOST_NAME_BYTES = 64;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string generatorNameProblem(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.size() > MOST_NAME_BYTES) {
    return "is " + std::to_string(name.size()) + " bytes long; a generator's name has at most " +
           std::to_string(MOST_NAME_BYTES);
  }
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  // name[0] exists, as an empty name has returned above.
  if (!plain || !isLetter(name[0])) {
    return "is not a generator's name: letters, digits, '_' and '-', starting with a letter";
  }
  return "";
}

bool generatorNameOfPath(const std::string& path, std::string& name, std::string& problem) {
  const std::string file = std::filesystem::path(path).filename().string();
  const std::string prefix = GENERATOR_PROGRAM_PREFIX;
  if (file.compare(0, prefix.size(), prefix) != 0) {
    problem = "is not named " + prefix + "NAME";
    return false;
  }
  // For `mcgen-gen-registry.py` the first dot is at 18 and the prefix has 10 characters, so 8 are
  // taken: `registry`. The prefix holds no dot, so the difference cannot fall below zero. The
  // first dot counts: `mcgen-gen-a.b.py` gives `a`.
  name = file.substr(prefix.size(), file.find('.') == std::string::npos
                                        ? std::string::npos
                                        : file.find('.') - prefix.size());
  problem = generatorNameProblem(name);
  if (problem.empty()) return true;
  problem = "names the generator '" + name + "', which " + problem;
  return false;
}
