#include "LayerStackProgram.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string STATUS_LAYER_SUFFIX = "_status_type_refinement";

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text between `before` and `after` in `line`, or "" if either is missing.
std::string between(const std::string& line, const std::string& before, const std::string& after) {
  if (line.compare(0, before.size(), before) != 0) return "";
  const auto end = line.find(after, before.size());
  return end == std::string::npos ? "" : line.substr(before.size(), end - before.size());
}

// The templates of the standard library that random types name, and their headers.
const std::pair<std::string, std::string> STANDARD_HEADERS[] = {
    {"array", "array"},       {"function", "functional"},   {"integral_constant", "type_traits"},
    {"less", "functional"},   {"map", "map"},               {"pair", "utility"},
    {"set", "set"},           {"shared_ptr", "memory"},     {"tuple", "tuple"},
    {"unique_ptr", "memory"}, {"vector", "vector"},         {"optional", "optional"},
    {"variant", "variant"},   {"remove_const_t", "type_traits"},
    {"remove_reference_t", "type_traits"}, {"decay_t", "type_traits"},
    {"make_unsigned_t", "type_traits"},
};

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Interface {
  std::string file, component;
  std::vector<std::string> statusTypes;
};

struct Layer {
  std::string file, name;
  std::string triggered;  // the trigger class's status type; "" for a status type layer
};

}  // namespace

std::string layerStackProgram(const std::filesystem::path& folder, bool reversed,
                              bool withMocks) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Only the headers: mcgen keeps a record of what it wrote beside them.
    if (entry.path().extension() == ".H") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());

  std::vector<Interface> interfaces;
  std::vector<Layer> statusLayers, triggers;
  std::vector<Layer> mocks;
  for (const std::string& file : files) {
    const std::vector<std::string> lines = linesOf(folder / file);
    if (lines.size() < 7) continue;
    if (lines[3].rfind("template", 0) != 0 && lines[3].find(" :  public ") != std::string::npos) {
      mocks.push_back({file, between(lines[3], "class ", " :  public "), ""});
      continue;
    }
    if (lines[3].rfind("template", 0) != 0) {
      Interface interface {
        file, between(lines[3], "class ", " { "), {}
      };
      for (const std::string& line : lines) {
        if (line.rfind("  typedef status < ", 0) != 0) continue;
        const auto name = line.rfind(" > ") + 3;
        interface.statusTypes.push_back(line.substr(name, line.size() - 1 - name));
      }
      interfaces.push_back(interface);
      continue;
    }
    Layer layer{file, between(lines[4], "class ", " :  public "),
                between(lines[6], "  class ", " :  public ")};
    (layer.triggered.empty() ? statusLayers : triggers).push_back(layer);
  }

  if (reversed) std::reverse(interfaces.begin(), interfaces.end());
  std::ostringstream program;
  // The standard headers first, as the README's usage shows: their macros and
  // global types must not meet the model's names.
  if (withMocks) program << "#include <gmock/gmock.h>\n";
  program << "#include <cstdlib>\n#include <iostream>\n#include <string>\n";
  // And those that declare the standard library's templates the headers name.
  std::string headers;
  for (const std::string& file : files) headers += readText(folder / file);
  for (const auto& standard : STANDARD_HEADERS) {
    if (headers.find("std::" + standard.first + "<") != std::string::npos)
      program << "#include <" << standard.second << ">\n";
  }
  program << "#include \"mode_support.h\"\n";
  for (const Interface& interface : interfaces)
    program << "#include \"" << interface.file << "\"\n";
  for (const Layer& layer : statusLayers) program << "#include \"" << layer.file << "\"\n";
  for (const Layer& layer : triggers) program << "#include \"" << layer.file << "\"\n";
  if (withMocks) {
    for (const Layer& mock : mocks) program << "#include \"" << mock.file << "\"\n";
  }

  std::ostringstream assignments;
  program << "\nnamespace modegen_stack {\n";
  for (std::size_t i = 0; i < statusLayers.size(); ++i) {
    const std::string& layerName = statusLayers[i].name;
    const std::string component =
        layerName.substr(0, layerName.size() - STATUS_LAYER_SUFFIX.size());
    const auto interface =
        std::find_if(interfaces.begin(), interfaces.end(),
                     [&](const Interface& f) { return f.component == component; });
    if (interface == interfaces.end()) continue;
    const std::string id = std::to_string(i);
    program << "struct base_" << id << " : ::" << component << " { typedef ::" << component << ' '
            << component << "; };\n";
    program << "typedef ::" << layerName << "<base_" << id << "> layer_" << id << "_0;\n";
    std::size_t height = 0;
    std::set<std::string> triggered;
    for (const Layer& trigger : triggers) {
      const std::string prefix =
          component + "_status_constraint_" + trigger.triggered + "_updates_";
      if (trigger.name.compare(0, prefix.size(), prefix) != 0) continue;
      triggered.insert(trigger.triggered);
      program << "typedef ::" << trigger.name << "<layer_" << id << '_' << height << "> layer_"
              << id << '_' << height + 1 << ";\n";
      ++height;
    }
    const std::string top = "modegen_stack::layer_" + id + "_" + std::to_string(height);
    for (const std::string& type : interface->statusTypes) {
      const std::string value = top + "::" + type + "::DATATYPE{}";
      assignments << "  {\n    " << top << "::" << type << " v{" << value << "};\n";
      if (triggered.count(type)) assignments << "    v.initializeConstraint(nullptr);\n";
      assignments << "    v = " << value << ";\n  }\n";
    }
  }
  // A function, not main: a component may be named main, and g++ -Wshadow
  // reports that a function main hides the constructor of class main.
  program << "\nvoid assignEachStatusType() {\n" << assignments.str() << "}\n";
  if (withMocks) {
    program << "\nvoid makeEachMock() {\n";
    for (std::size_t i = 0; i < mocks.size(); ++i) {
      program << "  ::" << mocks[i].name << " mock_" << i << ";\n";
    }
    program << "}\n";
  }
  program << "}  // namespace modegen_stack\n";
  return program.str();
}
