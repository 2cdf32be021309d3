// The options that say how a model is checked come from one table, which
// mcgen's command line and mcgen-lsp's (and its flags files) both read: the
// same arguments make the same settings, or the same message, in both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/diagnostics/DiagnosticKind.h"
#include "language/options/ModelOptions.h"
#include "mcgen/CommandLine.h"

namespace {

// What the settings do, as text to compare: the folders, the error limit,
// and what becomes of each warning.
std::string settingsOf(const ModelOptions& options) {
  std::string text = "folders:";
  for (const std::string& folder : options.importDirs) text += " " + folder;
  text += "; errors: " + std::to_string(options.maxErrors) + ";";
  for (const std::string_view id : warningIds()) {
    const WarningSettings::Outcome outcome = options.warnings.outcomeOf(*warningNamed(id));
    text += " " + std::string(id) + "=" +
            (outcome == WarningSettings::Outcome::Dropped   ? "dropped"
             : outcome == WarningSettings::Outcome::Warning ? "warning"
                                                            : "error");
  }
  return text;
}

TEST(ModelOptions, BothCommandLinesReadThemAlike) {
  const std::vector<std::vector<std::string>> cases = {
      {"-I", "inc", "-Ilib", "--import-dir", "more", "--import-dir=last"},
      {"-Wno-trigger-arguments", "-Werror=bottom-service"},
      {"--werror", "-Wno-error=bottom-service"},
      {"-Werror"},
      {"-fmax-errors=3"},
      {"-fmax-errors", "0"},
      // Refused alike.
      {"-Wno-trigger-argumnts"},
      {"-fmax-errors=x"},
      {"-I", ""},
      {"--werror=1"},
      {"--import-dirs=inc"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    CommandLine line;
    std::string mcgenError;
    std::vector<std::string> withModel = arguments;
    withModel.push_back("m.mc");
    const bool mcgenTook = parseCommandLine(withModel, line, mcgenError);
    ModelOptions options;
    std::string serverError;
    const bool serverTook = readModelOptions(arguments, "", options, serverError);
    EXPECT_EQ(mcgenTook, serverTook);
    // mcgen's other options are no model options: a suggestion may differ.
    EXPECT_EQ(mcgenError.substr(0, mcgenError.find(';')), serverError.substr(0, serverError.find(';')));
    if (mcgenTook && serverTook) {
      EXPECT_EQ(settingsOf(line.model), settingsOf(options));
    }
  }
}

// A flags file's folders are relative to its folder; the command line's
// stay as written.
TEST(ModelOptions, FoldersOfAFlagsFileAreRelativeToIt) {
  ModelOptions options;
  std::string problem;
  ASSERT_TRUE(readModelOptions({"-Iinc", "-I", "/abs", "--import-dir=../up"}, "/p/models",
                               options, problem))
      << problem;
  EXPECT_EQ(options.importDirs, (std::vector<std::string>{"/p/models/inc", "/abs", "/p/up"}));
  EXPECT_FALSE(readModelOptions({"model.mc"}, "", options, problem));
  EXPECT_EQ(problem, "'model.mc' is no option");
}

}  // namespace
