// GitHub annotations: every diagnostic of the diagnostics cases, written as
// workflow commands, follows the rules by which the Actions runner reads
// them, and says what the text says. What a whole run writes is shown by
// the cases of diagnostics_test.cpp that ask for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "Process.h"
#include "language/diagnostics/GithubAnnotations.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `text` with its escapes undone; false when it holds a '%' that starts
// none of those the runner knows, or a character it must not hold.
bool unescaped(const std::string& text, bool property, std::string& plain) {
  plain.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || (property && (c == ':' || c == ','))) return false;
    if (c != '%') {
      plain += c;
      continue;
    }
    const std::string code = text.substr(i + 1, 2);
    if (code == "25") plain += '%';
    else if (code == "0D") plain += '\r';
    else if (code == "0A") plain += '\n';
    else if (property && code == "3A") plain += ':';
    else if (property && code == "2C") plain += ',';
    else return false;
    i += 2;
  }
  return true;
}

struct Command {
  std::string level;
  std::vector<std::pair<std::string, std::string>> properties;  // unescaped
  std::string message;                                          // unescaped
};

// One line as the runner reads it; a failure says which rule it breaks.
::testing::AssertionResult parsedCommand(const std::string& line, Command& command) {
  static const std::regex FORM("::(error|warning|notice)( ([^:]*))?::(.*)");
  std::smatch match;
  if (!std::regex_match(line, match, FORM)) {
    return ::testing::AssertionFailure() << "not a workflow command: " << line;
  }
  command = Command{match[1], {}, ""};
  if (!unescaped(match[4], false, command.message)) {
    return ::testing::AssertionFailure() << "a message badly escaped: " << line;
  }
  std::istringstream properties(match[3].str());
  for (std::string property; std::getline(properties, property, ',');) {
    const auto equals = property.find('=');
    std::string value;
    if (equals == std::string::npos || !unescaped(property.substr(equals + 1), true, value)) {
      return ::testing::AssertionFailure() << "a property badly written: " << line;
    }
    command.properties.emplace_back(property.substr(0, equals), value);
  }
  const auto valueOf = [&](const std::string& key) -> std::string {
    for (const auto& [name, value] : command.properties)
      if (name == key) return value;
    return "";
  };
  for (const auto& [name, value] : command.properties) {
    static const std::vector<std::string> KNOWN{"file", "line", "endLine", "col", "endColumn",
                                                "title"};
    if (std::find(KNOWN.begin(), KNOWN.end(), name) == KNOWN.end()) {
      return ::testing::AssertionFailure() << "an unknown property " << name << ": " << line;
    }
    const bool number = name != "file" && name != "title";
    if (number && (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
                   value[0] == '0')) {
      return ::testing::AssertionFailure() << "not a line or column: " << line;
    }
  }
  if (!valueOf("line").empty() && valueOf("file").empty()) {
    return ::testing::AssertionFailure() << "a line without a file: " << line;
  }
  if (!valueOf("col").empty()) {
    // The runner drops columns across lines, and an end before the start.
    if (valueOf("endLine") != valueOf("line") || valueOf("endColumn").empty() ||
        std::stol(valueOf("endColumn")) < std::stol(valueOf("col"))) {
      return ::testing::AssertionFailure() << "columns the runner refuses: " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

// The first lines of the text diagnostics, without their severity.
std::vector<std::string> textHeads(const std::string& text) {
  static const std::regex HEAD("(.*:[0-9]+:[0-9]+: )(error|warning): (.*)");
  std::vector<std::string> heads;
  for (const std::string& line : linesOf(text)) {
    std::smatch match;
    if (std::regex_match(line, match, HEAD)) heads.push_back(match[1].str() + match[3].str());
  }
  return heads;
}

TEST(GithubAnnotations, EveryCaseGivesCommandsTheRunnerReadsAndThatSayWhatTheTextSays) {
  const fs::path cases = fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics";
  TempDir dir;
  fs::copy(cases, dir.path(), fs::copy_options::recursive);
  std::vector<std::string> models;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path().extension() == ".mc") models.push_back(entry.path().string());
  }
  std::sort(models.begin(), models.end());
  ASSERT_GT(models.size(), 20u);
  for (const std::string& model : models) {
    SCOPED_TRACE(model);
    const fs::path name = fs::relative(model, dir.path());
    const ProcessResult text =
        runProcess(MCGEN_PATH, {"--no-source", "--list-outputs", name.string()}, dir.path());
    const ProcessResult github = runProcess(
        MCGEN_PATH, {"--diagnostics-format=github", "--list-outputs", name.string()}, dir.path());
    EXPECT_EQ(text.exitStatus, github.exitStatus);
    const std::vector<std::string> heads = textHeads(text.err);
    std::vector<std::string> said;
    for (const std::string& line : linesOf(github.err)) {
      Command command;
      ASSERT_TRUE(parsedCommand(line, command));
      if (command.properties.empty()) continue;  // mcgen's own words, about no place
      const std::string first = command.message.substr(0, command.message.find('\n'));
      said.push_back(first);
      // The message starts with the place that the properties give.
      std::string place;
      for (const auto& [key, value] : command.properties) {
        if (key == "file" || key == "line" || key == "col") place += value + ":";
      }
      EXPECT_EQ(first.rfind(place, 0), 0u) << line;
      const std::string level = first.find("[-W") == std::string::npos ||
                                        first.find("[-Werror=") != std::string::npos
                                    ? "error"
                                    : "warning";
      EXPECT_EQ(level, command.level) << line;
    }
    EXPECT_EQ(heads, said);
  }
}

TEST(GithubAnnotations, ValuesAreEscapedAsTheRunnerUnescapesThem) {
  const struct {
    std::string text, message, property;
  } cases[] = {
      {"plain text", "plain text", "plain text"},
      {"100% sure", "100%25 sure", "100%25 sure"},
      {"two\nlines\r\n", "two%0Alines%0D%0A", "two%0Alines%0D%0A"},
      {"origin/main:app.mc", "origin/main:app.mc", "origin/main%3Aapp.mc"},
      {"a,b::c", "a,b::c", "a%2Cb%3A%3Ac"},
      {"%3A", "%253A", "%253A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.message, githubEscapedMessage(c.text));
    EXPECT_EQ(c.property, githubEscapedProperty(c.text));
    std::string plain;
    ASSERT_TRUE(unescaped(c.property, true, plain));
    EXPECT_EQ(c.text, plain);
  }
}

}  // namespace
