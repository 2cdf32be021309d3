// Diagnostic cases as data: each tests/data/diagnostics/NAME.mc or NAME.args
// is a case, run as `mcgen -o out [ARGS] [NAME.mc]` in a fresh folder that
// holds NAME.mc and a copy of the folder files/ beside it. NAME.err holds the
// whole standard error expected; NAME.args, the arguments ARGS, one a line
// (NAME.mc is not added when they name it; they may name models in files/). A case whose expected output reports an
// error must exit with 1, leave the output folder exactly as it was, and
// give the same diagnostics and no graph when asked for one; any other must
// exit with 0. MODEGEN_REWRITE_EXPECTED=1 rewrites the .err files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

const fs::path CASES = fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics";

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CASES)) {
    const fs::path extension = entry.path().extension();
    if (extension == ".mc" || extension == ".args") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool reportsAnError(const std::string& diagnostics) {
  return diagnostics.find("error: ") != std::string::npos ||
         diagnostics.find("\"level\": \"error\"") != std::string::npos ||
         diagnostics.find("::error ") != std::string::npos;
}

struct FolderState {
  std::vector<std::string> names;
  std::string keptText;
  timespec keptTime;
};

FolderState stateOf(const fs::path& out) {
  struct stat info {};
  stat((out / "kept.H").c_str(), &info);
  return {listFolder(out), readFile((out / "kept.H").string()), info.st_mtim};
}

// One case; failures name it.
void runCase(const std::string& name) {
  SCOPED_TRACE("case " + name);
  const std::string model = name + ".mc";
  TempDir dir;
  const bool hasModel = fs::exists(CASES / model);
  if (hasModel) fs::copy_file(CASES / model, dir / model);
  fs::copy(CASES / "files", dir / "files", fs::copy_options::recursive);
  fs::create_directory(dir / "out");
  writeFile(dir / "out/kept.H", "// an earlier header\n");
  const FolderState before = stateOf(dir / "out");

  std::vector<std::string> arguments{"-o", "out"};
  if (fs::exists(CASES / (name + ".args"))) {
    const auto extra = linesOf(readFile((CASES / (name + ".args")).string()));
    arguments.insert(arguments.end(), extra.begin(), extra.end());
  }
  if (hasModel && std::find(arguments.begin(), arguments.end(), model) == arguments.end()) {
    arguments.push_back(model);
  }
  const auto run = runProcess(MCGEN_PATH, arguments, dir.path());
  EXPECT_TRUE(matchesExpectedFile(run.err, (CASES / (name + ".err")).string()));
  if (!reportsAnError(run.err)) {
    EXPECT_EQ(0, run.exitStatus);
    return;
  }
  EXPECT_EQ(1, run.exitStatus);
  EXPECT_EQ("", run.out);
  const FolderState after = stateOf(dir / "out");
  EXPECT_EQ(before.names, after.names);
  EXPECT_EQ(before.keptText, after.keptText);
  EXPECT_EQ(before.keptTime.tv_sec, after.keptTime.tv_sec);
  EXPECT_EQ(before.keptTime.tv_nsec, after.keptTime.tv_nsec);

  std::vector<std::string> graphArguments(arguments.begin() + 2, arguments.end());
  graphArguments.insert(graphArguments.begin(), "--graph=mermaid");
  const auto printed = runProcess(MCGEN_PATH, graphArguments, dir.path());
  EXPECT_EQ(1, printed.exitStatus);
  EXPECT_TRUE(sameText(run.err, printed.err));
  EXPECT_EQ("", printed.out);
  graphArguments[0] = "--graph=dot";
  graphArguments.insert(graphArguments.begin() + 1, {"--graph-out", "m.dot"});
  const auto filed = runProcess(MCGEN_PATH, graphArguments, dir.path());
  EXPECT_EQ(1, filed.exitStatus);
  EXPECT_TRUE(sameText(run.err, filed.err));
  EXPECT_FALSE(fs::exists(dir / "m.dot"));
}

// The cases are found when the test runs, so a case added needs no build.
TEST(DiagnosticCases, EachGivesItsExpectedDiagnostics) {
  const std::vector<std::string> names = caseNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) runCase(name);
}

}  // namespace
