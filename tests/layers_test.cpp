// No folder of code includes one above it: the layers of the architecture, as
// the includes of every source file show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Layer {
  const char* folder;
  std::set<std::string> mayInclude;  // folders, its own among them
};

// The checks of the language render nothing and know no generator, no
// command line and no editor; the generators read the model only, and the
// checked syntax through the language; the rules of findings/ read checked
// models, and know no more of the generated code than the checks.
const Layer LAYERS[] = {
    {"model", {"model"}},
    {"emit", {"emit"}},
    {"language", {"language", "model"}},
    {"generators", {"generators", "language", "model", "emit"}},
    {"graph", {"graph", "language"}},
    // The rules over checked models: neither files nor processes.
    {"findings", {"findings", "language"}},
    {"lsp", {"lsp", "language", "generators", "findings"}},
    {"mcgen", {"mcgen", "language", "generators", "graph", "findings"}},
    // mcgen run in memory: its command line and rendering, over the
    // workspace; the model objects and the generators' origins to tell
    // where each part of a header comes from.
    {"playground",
     {"playground", "mcgen", "findings", "generators", "graph", "language", "emit", "model"}},
};

// The folders that the quoted includes of a file name: "language" for
// #include "language/Ast.h".
std::set<std::string> includedFolders(const std::filesystem::path& file) {
  std::set<std::string> folders;
  std::ifstream in(file);
  const std::string directive = "#include \"";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, directive.size(), directive) != 0) continue;
    const std::size_t slash = line.find('/', directive.size());
    if (slash != std::string::npos) {
      folders.insert(line.substr(directive.size(), slash - directive.size()));
    }
  }
  return folders;
}

TEST(Layers, NoFolderIncludesOneAboveIt) {
  const std::filesystem::path root = std::filesystem::path(MODEGEN_TEST_SOURCE_DIR).parent_path();
  for (const Layer& layer : LAYERS) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer.folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      ++files;
      for (const std::string& folder : includedFolders(entry.path())) {
        EXPECT_TRUE(layer.mayInclude.count(folder))
            << entry.path().lexically_relative(root).string() << " includes " << folder << "/";
      }
    }
    EXPECT_GT(files, 0u) << layer.folder;
  }
}

}  // namespace
