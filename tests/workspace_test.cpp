#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generators/HeaderKinds.h"
#include "language/Workspace.h"
#include "language/sources/MemorySources.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// What a check printed, as mcgen prints it, with the files it read and the
// named files it could not.
std::string outcomeOf(const ModelCheck& check) {
  std::ostringstream out;
  for (std::size_t file = 0; file < check.sources.size(); ++file) {
    out << "read " << check.sources.name(file) << (check.sources.imported(file) ? " (imported)" : "")
        << "\n";
  }
  for (const ModelCheck::UnreadableFile& file : check.unreadable) {
    out << "unreadable " << file.path << ": " << file.reason << "\n";
  }
  check.diagnostics.print(out, DiagnosticOutput{DiagnosticOutput::Format::Text, false, false, ""});
  out << (check.resolved ? "resolved" : "not resolved") << "\n";
  return out.str();
}

struct WorkspaceCase {
  const char* name;
  Files files;
  std::vector<std::string> named;
  std::vector<std::string> importDirs;
  const char* outcome;
};

const WorkspaceCase WORKSPACE_CASES[] = {
    {"an import beside the importer, then the import folders",
     {{"m/app.mc", "import \"lib.mc\";\nimport \"util.mc\";\ncomponent app { status { T t; U u; } }\n"},
      {"m/lib.mc", "status T : int;\n"},
      {"inc/util.mc", "status U : long;\n"}},
     {"m/app.mc"},
     {"inc"},
     "read m/app.mc\nread m/lib.mc (imported)\nread inc/util.mc (imported)\nresolved\n"},
    {"a file reached by two paths is read once, by the first",
     {{"app.mc", "import \"lib.mc\";\nimport \"./lib.mc\";\ncomponent app { status { T t; } }\n"},
      {"lib.mc", "status T : int;\n"}},
     {"app.mc"},
     {},
     "read app.mc\nread lib.mc (imported)\nresolved\n"},
    {"a file named and imported counts as named",
     {{"a.mc", "import \"b.mc\";\ncomponent a { status { T t; } }\n"},
      {"b.mc", "status T : int;\n"}},
     {"a.mc", "b.mc"},
     {},
     "read a.mc\nread b.mc\nresolved\n"},
    {"an import found nowhere is a diagnostic at the import",
     {{"app.mc", "import \"gone.mc\";\n"}},
     {"app.mc"},
     {"inc"},
     "read app.mc\napp.mc:1:8: error: cannot find 'gone.mc'; looked in '.', 'inc'\nnot resolved\n"},
    {"a named file that cannot be read has no place, and names are not resolved",
     {{"a.mc", "status T : int;\n"}},
     {"missing.mc", "a.mc"},
     {},
     "read a.mc\nunreadable missing.mc: No such file or directory\nnot resolved\n"},
    {"names are resolved only in a model without a syntax error",
     {{"a.mc", "component a { status { Nope n; } }\ncomponent {\n"}},
     {"a.mc"},
     {},
     "read a.mc\na.mc:2:11: error: expected a name, found '{'\nnot resolved\n"},
    {"a cycle of imports reads each file once",
     {{"a.mc", "import \"b.mc\";\nstatus A : int;\n"}, {"b.mc", "import \"a.mc\";\nstatus B : int;\n"}},
     {"a.mc"},
     {},
     "read a.mc\nread b.mc (imported)\nresolved\n"},
};

void PrintTo(const WorkspaceCase& c, std::ostream* out) { *out << c.name; }

class WorkspaceCases : public ::testing::TestWithParam<WorkspaceCase> {};

TEST_P(WorkspaceCases, ReadsAndChecksAsMcgenDoes) {
  const WorkspaceCase& c = GetParam();
  MemorySources memory;
  for (const auto& [path, text] : c.files) memory.set(path, text);
  Workspace workspace(memory, generatedCode(), c.importDirs);
  EXPECT_EQ(outcomeOf(workspace.check(c.named)), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceCases, ::testing::ValuesIn(WORKSPACE_CASES),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// A long-lived workspace sees each change of a text, and where each import led.
TEST(Workspace, ChecksAgainAfterAChangeAndTellsWhereImportsLed) {
  MemorySources memory;
  memory.set("app.mc", "import \"lib.mc\";\ncomponent app { status { T t; } }\n");
  memory.set("lib.mc", "status U : int;\n");
  Workspace workspace(memory, generatedCode(), {});
  const ModelCheck& first = workspace.check({"app.mc"});
  EXPECT_FALSE(first.succeeded());
  ASSERT_EQ(first.importedFiles.size(), 1u);
  EXPECT_EQ(first.importedFiles[0], 1u);

  EXPECT_TRUE(memory.set("./lib.mc", "status T : int;\n"));
  EXPECT_FALSE(memory.set("lib.mc", "status T : int;\n"));
  const ModelCheck& second = workspace.check({"app.mc"});
  EXPECT_TRUE(second.succeeded()) << outcomeOf(second);
  EXPECT_EQ(&workspace.last(), &second);

  memory.remove("lib.mc");
  const ModelCheck& third = workspace.check({"app.mc"});
  ASSERT_EQ(third.importedFiles.size(), 1u);
  EXPECT_EQ(third.importedFiles[0], ModelCheck::NO_FILE);
}

}  // namespace
