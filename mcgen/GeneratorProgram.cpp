#include "mcgen/GeneratorProgram.h"

#include <sys/stat.h>
#include <unistd.h>

bool findGeneratorProgram(const std::string& name, const std::string& searchPath,
                          std::string& program, std::string& reason) {
  const std::string file = GENERATOR_PROGRAM_PREFIX + name;
  for (std::size_t start = 0; start <= searchPath.size();) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string folder = searchPath.substr(start, end - start);
    start = end + 1;
    const std::string candidate = folder.empty() ? file : folder + "/" + file;
    struct stat status {};
    if (::stat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    // A program found in the current folder is named as such, never by a
    // bare name that another search could take elsewhere.
    program = folder.empty() ? "./" + file : candidate;
    return true;
  }
  reason = "no program " + file + " on the PATH";
  return false;
}
