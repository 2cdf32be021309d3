/*
 * Scans the generated .H headers of a folder line by line and returns C++ source that exercises
 * them. Each header accepted as an interface yields two structs, one overriding its services and
 * one checking its status types. The text relies on the headers' exact spacing, so a change in
 * their layout must be matched here.
 */
#include "ProviderProgram.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string providerProgram(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".H") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps the numbering of the structs
  // repeatable.
  std::sort(files.begin(), files.end());
  std::ostringstream program, made;
  std::size_t count = 0;
  for (const std::filesystem::path& file : files) {
    const std::vector<std::string> lines = linesOf(file);
    // An interface header: "class NAME { ", then its typedefs, then the
    // nested class "  class UPPER { " with a line for each top service.
    if (lines.size() < 7 || !startsWith(lines[3], "class ")) continue;
    const std::string component = lines[3].substr(6, lines[3].find(" { ") - 6);
    std::string nested;
    std::vector<std::string> services;
    std::vector<std::pair<std::string, std::string>> statusTypes;  // name, wrapped
    for (const std::string& line : lines) {
      if (startsWith(line, "  typedef status < ")) {
        // The last " > " is the closing one, since the wrapped type may hold others. In "  typedef
        // status < int > a;" close is 22, giving "int" and "a".
        const auto close = line.rfind(" > ");
        statusTypes.emplace_back(line.substr(close + 3, line.size() - close - 4),
                                 line.substr(19, close - 19));
      } else if (startsWith(line, "  class ")) {
        nested = line.substr(8, line.find(" { ") - 8);
      } else if (startsWith(line, "    virtual ")) {
        // "    virtual R NAME(PARAMETERS) = 0;"
        services.push_back(line.substr(12, line.rfind(" = 0;") - 12));
      }
    }
    const std::string id = std::to_string(count++);
    // Derived from the interface class too, so that the types of the
    // services name what they name in the header.
    program << "struct modegen_provider_" << id << " : ::" << component << ", ::" << component
            << "::" << nested << " {\n";
    // Throwing lets one body serve every return type, and override makes the compiler reject a
    // signature that matches no virtual function of the bases.
    for (const std::string& service : services) {
      program << "  " << service << " override { throw 0; }\n";
    }
    program << "};\n";
    made << "  modegen_provider_" << id << " provider_" << id << ";\n  (void)provider_" << id
         << ";\n";
    program << "struct modegen_types_" << id << " : ::" << component << " {\n";
    // The const follows the wrapped type so that it applies to the whole of it: "int *" becomes
    // "int * const*", where a leading const would qualify the int.
    for (std::size_t t = 0; t < statusTypes.size(); ++t) {
      program << "  static void check" << t << "(const " << statusTypes[t].first
              << "& status) { " << statusTypes[t].second
              << " const* value = &status.get(); (void)value; }\n";
    }
    program << "};\n";
  }
  program << "void modegen_makeProviders() {\n" << made.str() << "}\n";
  return program.str();
}
