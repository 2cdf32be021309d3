#include "mcgen/GraphOutput.h"

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "mcgen/HeaderFolder.h"
#include "mcgen/PosixFiles.h"

std::string renderGraph(const ModelGraph& graph, GraphFormat format) {
  std::ostringstream text;
  writeGraph(graph, format, text);
  return text.str();
}

bool writeGraphFile(const std::string& file, const std::string& text, std::ostream& errors) {
  const std::filesystem::path path(file);
  const std::string name = path.filename().string();
  std::string reason;
  // "dir/", "." and ".." name folders, which no file replaces.
  if (name.empty() || name == "." || name == "..") {
    reason = reasonOf(EISDIR);
  } else {
    HeaderFolder folder(path.parent_path().string());
    if (folder.write(name, text, reason) != HeaderWrite::Failed) return true;
  }
  errors << "mcgen: cannot write " << file << ": " << reason << std::endl;
  return false;
}
