// No folder of code includes one above it: the layers of the architecture, as
// the includes of every source file show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The parts of the language, each a folder of language/, and the workspace
// (language/ itself, "") above them all: the system's files and processors;
// the sources of model files; JSON and XML text; the diagnostics and their
// words; what C++ says of names and types; the options that say how a model
// is checked; the syntax; the checks; the formatter.
const Layer LANGUAGE_PARTS[] = {
    {"system", {"system"}},
    {"sources", {"sources", "system"}},
    {"text", {"text"}},
    {"diagnostics", {"diagnostics", "sources", "text"}},
    {"cpp", {"cpp", "diagnostics"}},
    {"options", {"options", "diagnostics", "sources"}},
    {"syntax", {"syntax", "cpp", "diagnostics", "sources"}},
    {"checks", {"checks", "syntax", "cpp", "diagnostics", "sources"}},
    {"format", {"format", "syntax", "diagnostics", "sources"}},
};

// The folders that the quoted includes of a file name below `prefix`:
// "language" for #include "language/checks/Checker.h" and the prefix "", or
// "checks" for the prefix "language/"; "" for a file of the prefix itself.
std::set<std::string> includedFolders(const std::filesystem::path& file,
                                      const std::string& prefix = "") {
  std::set<std::string> folders;
  std::ifstream in(file);
  const std::string directive = "#include \"" + prefix;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, directive.size(), directive) != 0) continue;
    const std::size_t slash = line.find('/', directive.size());
    const std::size_t quote = line.find('"', directive.size());
    if (slash != std::string::npos && slash < quote) {
      folders.insert(line.substr(directive.size(), slash - directive.size()));
    } else if (!prefix.empty()) {
      folders.insert("");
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

// Within language/: each part includes the parts below it, and none includes
// the workspace's own files.
TEST(Layers, NoPartOfTheLanguageIncludesOneAboveIt) {
  const std::filesystem::path language =
      std::filesystem::path(MODEGEN_TEST_SOURCE_DIR).parent_path() / "language";
  std::size_t parts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(language)) {
    if (entry.is_directory()) ++parts;
  }
  EXPECT_EQ(parts, std::size(LANGUAGE_PARTS)) << "a folder of language/ that no row lists";
  for (const Layer& part : LANGUAGE_PARTS) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(language / part.folder)) {
      ++files;
      for (const std::string& folder : includedFolders(entry.path(), "language/")) {
        EXPECT_TRUE(part.mayInclude.count(folder))
            << "language/" << part.folder << "/" << entry.path().filename().string() << " includes language/"
            << folder << (folder.empty() ? "" : "/");
      }
    }
    EXPECT_GT(files, 0u) << part.folder;
  }
}

}  // namespace
