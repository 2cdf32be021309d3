#include "mcgen/GraphOutput.h"

#include <filesystem>
#include <sstream>

#include "mcgen/HeaderFolder.h"

std::string renderGraph(const ModelGraph& graph, GraphFormat format) {
  std::ostringstream text;
  writeGraph(graph, format, text);
  return text.str();
}

bool writeGraphFile(const std::string& file, const std::string& text, std::ostream& errors) {
  const std::filesystem::path path(file);
  HeaderFolder folder(path.parent_path().string());
  std::string reason;
  if (folder.write(path.filename().string(), text, reason) != HeaderWrite::Failed) return true;
  errors << "mcgen: cannot write " << file << ": " << reason << std::endl;
  return false;
}
