/*
 * Checks how the commands that check models are stored as JSON, read back, merged, and turned into
 * the options for one model. Most tests run a table of cases, with the case's name in the failure
 * message. The later ones build on the earlier steps: a model's path gives a list of candidate
 * files, the first of them with a usable command gives its flags, and these are added to a
 * checker's own options. A reader or converter that refuses its input must leave the caller's
 * result as it was, so many tests fill that result first. The last test checks that warning
 * settings survive being written out as options and applied again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Golden.h"
#include "language/BuildCommands.h"
#include "language/ModelOptions.h"
#include "language/WarningSettings.h"

namespace {

using Strings = std::vector<std::string>;

// Makes one line of a list, so a failed comparison shows both lists side by side: {"-I", "/abs"}
// gives "-I | /abs". An empty list gives an empty text.
std::string joined(const Strings& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " | ") + item;
  return text;
}

// Commands with what a path may hold: blanks, quotes, backslashes, a line
// end, bytes that are no UTF-8, and letters that are.
const std::vector<BuildCommand> ODD_COMMANDS = {
    {"/b/z", "/s/z.mc", {"mcgen", "/s/z.mc"}},
    {"/b/my build", "/s/a \"quoted\" \\ name.mc", {"mcgen", "-I", "/s/lib\n2", "/s/a.mc"}},
    {"/b", "rel/\xff\xfe.mc", {"mcgen", "--werror", "-Wno-trigger-arguments", "rel/\xff\xfe.mc"}},
    {"/b", "/s/\xc3\xa4\xe2\x82\xac\xf0\x9f\x99\x82.mc", {"mcgen", "-I\t", "x.mc"}},
    {".", "alarm/alarm.mc", {"mcgen", "-I", "alarm", "-I", "devices", "alarm/alarm.mc"}},
};

TEST(BuildCommands, AreWrittenSortedEachOnceAndReadBackByteForByte) {
  // The input is the same commands backwards with one of them twice, so equal output for both
  // inputs shows that neither order nor repetition matters.
  std::vector<BuildCommand> scrambled(ODD_COMMANDS.rbegin(), ODD_COMMANDS.rend());
  scrambled.push_back(ODD_COMMANDS[1]);
  const std::string text = buildCommandsText(scrambled);
  // The golden file pins the exact bytes, escapes included. The comparison below alone would also
  // accept a change that affects both texts alike.
  EXPECT_TRUE(matchesGolden(text, "commands/odd_paths.json"));
  EXPECT_EQ(text, buildCommandsText(ODD_COMMANDS)) << "the order of the commands shows";

  std::vector<BuildCommand> read;
  std::string problem;
  // ASSERT rather than EXPECT, since the checks below would say nothing useful about a list that
  // was not read.
  ASSERT_TRUE(readBuildCommands(text, read, problem)) << problem;
  // Six commands went in and five come back, because the repeated one is written once.
  ASSERT_EQ(read.size(), ODD_COMMANDS.size());
  // The text is sorted and the table is not, so each command is searched for instead of being
  // compared by position.
  for (const BuildCommand& command : ODD_COMMANDS) {
    EXPECT_NE(std::find(read.begin(), read.end(), command), read.end()) << command.file;
  }
  EXPECT_EQ(buildCommandsText({}), "[]\n");
}

TEST(BuildCommands, ReadCompilationDatabasesAsOthersWriteThem) {
  // Laid out otherwise, with escapes and members of a compilation database
  // that the commands do not use, of every kind of JSON value.
  const std::string text =
      " [{\"output\": {\"a\": [1, -2.5e+3, 0.5E-2, true, false, null, {}, []]}, "
      "\"file\":\"a\\u00e4\\ud83d\\ude42\\/b.mc\",\r\n\t\"arguments\" : "
      "[\"mcgen\",\"-I\\u0009x\"],\"directory\":\"\\\"d\\\\\\b\\f\\n\\r\\t\"}] \n";
  // The text has an "output" member that commands do not use, holding nested values of several
  // kinds. The reader has to get past it to reach the members it needs.
  std::vector<BuildCommand> read;
  std::string problem;
  ASSERT_TRUE(readBuildCommands(text, read, problem)) << problem;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].file, "a\xc3\xa4\xf0\x9f\x99\x82/b.mc");
  EXPECT_EQ(read[0].directory, "\"d\\\b\f\n\r\t");
  EXPECT_EQ(read[0].arguments, (Strings{"mcgen", "-I\tx"}));

  // A text that is empty or blank counts as no commands, not as an error, just like an empty
  // array.
  for (const char* empty : {"", " \n\t", "[]", " [ ] \n"}) {
    // Filled first, so that the check for an empty list shows that a successful read replaces the
    // old contents and does not add to them.
    read = {{"x", "y", {"z"}}};
    EXPECT_TRUE(readBuildCommands(empty, read, problem)) << empty;
    EXPECT_TRUE(read.empty()) << empty;
  }
}

// `problem` is the full message with its place, line and column both counted from one.
struct MalformedCase {
  const char* name;
  std::string text;
  const char* problem;
};

// The place is where reading could not go on, or the start of what is wrong. With no comma after
// "/b", it is column 21, where the next name begins. A command that lacks a member is reported at
// its opening brace, and a member given twice at the second name. In the last row the brackets
// start at column 13, so column 77 is the 65th of them: 64 levels are accepted and one more is
// refused.
const MalformedCase MALFORMED[] = {
    {"not JSON", "all: headers\n",
     "line 1, column 1: expected '[': a commands file is a JSON array of commands"},
    {"an object", "{\"directory\": \"/b\"}",
     "line 1, column 1: expected '[': a commands file is a JSON array of commands"},
    {"cut short", "[\n  {\"directory\": \"/b\", \"file\": \"a.mc\", \"arguments\": [\"mcgen\"]},\n",
     "line 3, column 1: the text ends early: expected a command, a JSON object"},
    {"cut in a string", "[{\"directory\": \"/b",
     "line 1, column 19: a string without its closing '\"'"},
    {"cut after a member", "[{\"directory\": \"/b\"",
     "line 1, column 20: the text ends early: expected ',' or '}' after a member"},
    {"no comma", "[{\"directory\": \"/b\" \"file\": \"a\"}]",
     "line 1, column 21: expected ',' or '}' after a member"},
    {"trailing comma", "[{\"directory\": \"/b\", \"file\": \"a.mc\", \"arguments\": [\"m\"]},]",
     "line 1, column 58: expected a command, a JSON object"},
    {"text after", "[]\n[]", "line 2, column 1: text after the array of commands"},
    {"a number for a command", "[1]", "line 1, column 2: expected a command, a JSON object"},
    {"no file", "[\n{\"directory\": \"/b\", \"arguments\": [\"mcgen\"]}]",
     "line 2, column 1: a command without \"file\""},
    {"no directory", "[{\"file\": \"a.mc\", \"arguments\": [\"mcgen\"]}]",
     "line 1, column 2: a command without \"directory\""},
    {"a shell's command",
     "[{\"directory\": \"/b\", \"file\": \"a.mc\", \"command\": \"mcgen a.mc\"}]",
     "line 1, column 2: a command without \"arguments\""},
    {"empty file", "[{\"directory\": \"/b\", \"file\": \"\", \"arguments\": [\"m\"]}]",
     "line 1, column 30: \"file\" is empty"},
    {"file twice", "[{\"file\": \"a\", \"file\": \"b\"}]",
     "line 1, column 16: \"file\" given twice"},
    {"a number for a directory", "[{\"directory\": 7}]",
     "line 1, column 16: \"directory\" must be a string"},
    {"arguments a string", "[{\"arguments\": \"mcgen a.mc\"}]",
     "line 1, column 16: \"arguments\" must be an array of strings"},
    {"a number among the arguments", "[{\"arguments\": [\"mcgen\", 3]}]",
     "line 1, column 26: \"arguments\" must be an array of strings"},
    {"no program", "[{\"arguments\": []}]",
     "line 1, column 16: \"arguments\" is empty: it starts with the program"},
    {"a name that is no string", "[{directory: \"/b\"}]",
     "line 1, column 3: expected a member's name, a string"},
    {"no colon", "[{\"directory\" \"/b\"}]",
     "line 1, column 15: expected ':' after a member's name"},
    {"a raw line end in a string", "[{\"file\": \"a\nb\"}]",
     "line 1, column 13: a control character in a string"},
    {"an unknown escape", "[{\"file\": \"a\\x\"}]",
     "line 1, column 13: an unknown escape in a string"},
    {"a short \\u", "[{\"file\": \"\\u12\"}]", "line 1, column 16: \\u without four hex digits"},
    {"a NUL", "[{\"file\": \"a\\u0000\"}]",
     "line 1, column 13: a NUL character in a string: no path holds one"},
    {"a lone high surrogate", "[{\"file\": \"\\ud83dx\"}]",
     "line 1, column 12: a high surrogate without its low one in a string"},
    {"a lone low surrogate", "[{\"file\": \"\\ude42\"}]",
     "line 1, column 12: a lone low surrogate in a string"},
    {"a bad value passed over", "[{\"output\": tru}]", "line 1, column 13: expected a value"},
    {"a bad number passed over", "[{\"output\": 1.}]", "line 1, column 15: expected a digit"},
    {"nested too deep", "[{\"output\": " + std::string(100, '[') + std::string(100, ']') + "}]",
     "line 1, column 77: a value nested too deep"},
};

TEST(BuildCommands, ATextThatHoldsNoCommandsIsRefusedWithWhereAndWhat) {
  for (const MalformedCase& test : MALFORMED) {
    // One command is put in beforehand, since a refused text must not cost the caller the commands
    // it already has. Some rows fail only after a complete command was read, which a reader that
    // filled the list directly would have left behind.
    std::vector<BuildCommand> read{{"kept", "kept", {"kept"}}};
    std::string problem;
    EXPECT_FALSE(readBuildCommands(test.text, read, problem)) << test.name;
    EXPECT_EQ(problem, test.problem) << test.name;
    EXPECT_EQ(read.size(), 1u) << test.name << ": the commands were changed";
  }
}

TEST(BuildCommands, AMergeReplacesTheCommandsOfTheSameModelsAndKeepsTheRest) {
  // The same model as /s/a.mc three ways: absolute, relative to an absolute
  // folder, and relative to a folder relative to the commands file's.
  std::vector<BuildCommand> commands = {
      {"/b", "/s/a.mc", {"mcgen", "-I", "old", "/s/a.mc"}},
      {"/s", "x/../a.mc", {"mcgen", "a.mc"}},
      {"../s", "a.mc", {"mcgen", "a.mc"}},
      {"/b", "/s/other.mc", {"mcgen", "/s/other.mc"}},
  };
  // Its path is spelt in a fourth way, with "/./", and names /s/a.mc all the same once made
  // normal.
  const BuildCommand added{"/c", "/s/./a.mc", {"mcgen", "-I", "new", "/s/a.mc"}};
  // The last argument is the folder of the commands file, from which relative folders are read:
  // "../s" from "/b" is "/s", so that command is about /s/a.mc too.
  mergeBuildCommands(commands, {added}, "/b");
  // Three commands give way to one, and the command of the other model stays. The new one keeps
  // its own spelling, "/s/./a.mc": normal paths serve to compare models, not to rewrite commands.
  const std::vector<BuildCommand> merged = {{"/b", "/s/other.mc", {"mcgen", "/s/other.mc"}}, added};
  EXPECT_EQ(commands, merged);
}

// `arguments` is read only for commands that are taken; rows with a problem leave it empty.
struct FlagsCase {
  const char* name;
  BuildCommand command;
  Strings arguments;    // BuildFlags::arguments()
  const char* problem;  // empty: the flags are taken
};

// Import folders become absolute and come first, then the other options in their own order: "-I
// alarm --werror -I devices" gives both folders and then --werror. Two-part options are joined, so
// "-fmax-errors" and "7" become "-fmax-errors=7". After "--" nothing is an option, which is why
// "-odd.mc" causes no problem there.
const FlagsCase FLAGS[] = {
    {"every form of import folder, from the command's folder",
     {"/b",
      "a.mc",
      {"mcgen", "-I", "lib", "-I/abs", "--import-dir", "../up", "--import-dir=x/./y", "a.mc"}},
     {"-I", "/b/lib", "-I", "/abs", "-I", "/up", "-I", "/b/x/y"},
     ""},
    {"the other options in their order, each one argument",
     {"/b",
      "a.mc",
      {"mcgen", "-Wno-trigger-arguments", "--werror", "-fmax-errors", "7",
       "-Wno-error=bottom-service", "-Werror", "-fmax-errors=0"}},
     {"-Wno-trigger-arguments", "--werror", "-fmax-errors=7", "-Wno-error=bottom-service",
      "-Werror", "-fmax-errors=0"},
     ""},
    {"a folder relative to the commands file's",
     {".", "alarm/alarm.mc", {"mcgen", "-I", "alarm", "--werror", "-I", "devices", "alarm/alarm.mc"}},
     {"-I", "/ws/alarm", "-I", "/ws/devices", "--werror"},
     ""},
    {"lint as the command has it, its set the reader's to take",
     {"/b", "a.mc", {"mcgen", "--lint=minimal", "-Wno-lint-component-name", "a.mc", "--lint"}},
     {"--lint=minimal", "-Wno-lint-component-name", "--lint"},
     ""},
    {"model files and what follows '--' are passed over",
     {"/b", "a.mc", {"/usr/bin/mcgen", "a.mc", "-", "--", "-o", "-odd.mc"}},
     {},
     ""},
    {"an option of another kind", {"/b", "a.mc", {"mcgen", "--prune", "a.mc"}}, {},
     "unknown option '--prune'"},
    {"a warning that is none", {"/b", "a.mc", {"mcgen", "-Wno-trigger-argument"}}, {},
     "unknown warning option '-Wno-trigger-argument'; did you mean '-Wno-trigger-arguments'?"},
    {"a count that is none", {"/b", "a.mc", {"mcgen", "-fmax-errors=many"}}, {},
     "option '-fmax-errors' takes a number of errors, not 'many'"},
    {"an import folder missing", {"/b", "a.mc", {"mcgen", "a.mc", "-I"}}, {},
     "option '-I' needs a folder"},
    {"an import folder empty", {"/b", "a.mc", {"mcgen", "--import-dir=", "a.mc"}}, {},
     "option '--import-dir' needs a folder"},
};

TEST(BuildCommands, GiveTheOptionsThatSayHowAModelIsCheckedAndNoOther) {
  for (const FlagsCase& test : FLAGS) {
    // Starts with one import folder and one other option, so that a refused command can be seen to
    // change neither.
    BuildFlags flags{{"kept"}, {"kept"}};
    std::string problem;
    // "/ws" is the folder of the commands file. It counts when the command's own folder is
    // relative: "." with "alarm" gives "/ws/alarm", while a command from "/b" ignores it.
    const bool taken = buildFlagsOf(test.command, "/ws", flags, problem);
    EXPECT_EQ(taken, *test.problem == '\0') << test.name;
    EXPECT_EQ(problem, test.problem) << test.name;
    // After a refusal the old flags have to come out, the folder behind "-I" and the option as it
    // is.
    const Strings expected = taken ? test.arguments : Strings{"-I", "kept", "kept"};
    EXPECT_EQ(joined(flags.arguments()), joined(expected)) << test.name;
  }
}

// `lookup` holds the workspace's root and then a folder named outright; either may be empty.
struct LookupCase {
  const char* name;
  const char* model;
  BuildCommandsLookup lookup;
  Strings candidates;
};

// The order is the order of preference, nearest folder first and each folder before its build/.
// From /w/app/g1 up to /w are three folders, hence six candidates. "/work/a.mc" is not inside "/w"
// although the text begins alike, so whole folder names have to be compared. A folder named
// outright replaces the walk, even for a model outside the workspace.
const LookupCase LOOKUPS[] = {
    {"each folder up to the root, and its build/",
     "/w/app/g1/c.mc",
     {"/w", ""},
     {"/w/app/g1/mcgen_commands.json", "/w/app/g1/build/mcgen_commands.json",
      "/w/app/mcgen_commands.json", "/w/app/build/mcgen_commands.json", "/w/mcgen_commands.json",
      "/w/build/mcgen_commands.json"}},
    {"a model at the root",
     "/w/a.mc",
     {"/w/", ""},
     {"/w/mcgen_commands.json", "/w/build/mcgen_commands.json"}},
    {"no workspace: up to the file system's root",
     "/w/a.mc",
     {"", ""},
     {"/w/mcgen_commands.json", "/w/build/mcgen_commands.json", "/mcgen_commands.json",
      "/build/mcgen_commands.json"}},
    {"the model's path made normal first",
     "/w/x/../a/./b.mc",
     {"/w", ""},
     {"/w/a/mcgen_commands.json", "/w/a/build/mcgen_commands.json", "/w/mcgen_commands.json",
      "/w/build/mcgen_commands.json"}},
    {"a model outside the workspace", "/work/a.mc", {"/w", ""}, {}},
    {"a folder named outright", "/w/app/a.mc", {"/w", "/out/b/"}, {"/out/b/mcgen_commands.json"}},
    {"a folder named outright, the model outside",
     "/else/a.mc",
     {"/w", "/out"},
     {"/out/mcgen_commands.json"}},
};

TEST(BuildCommands, AreLookedForAsClangdLooksForACompilationDatabase) {
  for (const LookupCase& test : LOOKUPS) {
    EXPECT_EQ(joined(buildCommandsCandidates(test.model, test.lookup)), joined(test.candidates))
        << test.name;
  }
}

// Commands files in memory, as a caller reads them from the disk.
class MemoryCommandsFiles {
 public:
  // The texts are parsed here, once, so a file that holds no valid commands is already marked as
  // such when it is looked up.
  explicit MemoryCommandsFiles(const std::map<std::string, std::string>& texts) {
    for (const auto& [path, text] : texts) files[path] = buildCommandsFileOf(path, text);
  }
  // Null stands for a file that does not exist. The pointer leads into the map, so it is good for
  // as long as this object lives.
  const BuildCommandsFile* operator()(const std::string& path) const {
    const auto found = files.find(path);
    return found == files.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, BuildCommandsFile> files;
};

// The command's folder is always /w/b, wherever the file lies, so "near" must come out as
// "/w/b/near". A folder resolved from the commands file's place would show up as a wrong path.
std::string commandsOf(const std::string& file, const std::string& importDir) {
  return buildCommandsText({{"/w/b", file, {"mcgen", "-I", importDir, file}}});
}

// `problems` lists what was passed over on the way, which can be there even when a later file
// gives the flags.
struct FoundCase {
  const char* name;
  std::map<std::string, std::string> files;
  const char* commandsFile;  // empty: none found
  Strings importDirs;
  Strings problems;
};

// All rows ask for /w/app/a.mc in the workspace /w, so the files are tried in /w/app,
// /w/app/build, /w and /w/build. The import folder's name, "near" or "far", tells which file was
// used. A broken file or a refused command does not end the search: it adds a problem that begins
// with the file's path, and the next candidate is tried.
const FoundCase FOUND[] = {
    {"the nearest file that has a command for the model",
     {{"/w/app/build/mcgen_commands.json", commandsOf("/w/app/a.mc", "near")},
      {"/w/mcgen_commands.json", commandsOf("/w/app/a.mc", "far")}},
     "/w/app/build/mcgen_commands.json",
     {"/w/b/near"},
     {}},
    {"a nearer file without one is passed over",
     {{"/w/app/mcgen_commands.json", commandsOf("/w/app/other.mc", "near")},
      {"/w/build/mcgen_commands.json", commandsOf("/w/app/a.mc", "far")}},
     "/w/build/mcgen_commands.json",
     {"/w/b/far"},
     {}},
    {"a file that holds no commands is passed over, with a problem",
     {{"/w/app/mcgen_commands.json", "[{"},
      {"/w/mcgen_commands.json", commandsOf("/w/app/a.mc", "far")}},
     "/w/mcgen_commands.json",
     {"/w/b/far"},
     {"/w/app/mcgen_commands.json: line 1, column 3: expected a member's name, a string"}},
    {"a command that cannot be taken is passed over, with a problem",
     {{"/w/app/mcgen_commands.json",
       buildCommandsText({{"/w", "app/a.mc", {"mcgen", "--prune", "app/a.mc"}}})},
      {"/w/mcgen_commands.json", commandsOf("/w/app/a.mc", "far")}},
     "/w/mcgen_commands.json",
     {"/w/b/far"},
     {"/w/app/mcgen_commands.json: the command of /w/app/a.mc: unknown option '--prune'"}},
    {"no file above the workspace's root",
     {{"/mcgen_commands.json", commandsOf("/w/app/a.mc", "above")}},
     "",
     {},
     {}},
    {"the Bazel rule's commands, relative to their file's folder",
     {{"/w/mcgen_commands.json",
       buildCommandsText({{".", "app/a.mc", {"mcgen", "-I", "app", "-I", "lib", "app/a.mc"}}})}},
     "/w/mcgen_commands.json",
     {"/w/app", "/w/lib"},
     {}},
};

TEST(BuildCommands, TheFlagsOfAModelComeFromTheFirstFileOnTheWayUpThatHasItsCommand) {
  for (const FoundCase& test : FOUND) {
    const MemoryCommandsFiles files(test.files);
    // The files are handed over as a callable, so the search runs without touching the disk.
    const BuildFlagsFound found = buildFlagsFor("/w/app/a.mc", {"/w", ""}, files);
    EXPECT_EQ(found.commandsFile, test.commandsFile) << test.name;
    EXPECT_EQ(found.flags.importDirs, test.importDirs) << test.name;
    EXPECT_EQ(joined(found.problems), joined(test.problems)) << test.name;
    // As a checker takes them, after its own options.
    ModelOptions options;
    // A folder that is there already shows that the flags are added behind a checker's own options
    // and do not replace them.
    options.importDirs = {"/server"};
    std::string problem;
    EXPECT_TRUE(readModelOptions(found.flags.arguments(), "", options, problem)) << problem;
    // Where no commands file was found the flags are empty, and "/server" alone has to remain.
    Strings importDirs = {"/server"};
    importDirs.insert(importDirs.end(), test.importDirs.begin(), test.importDirs.end());
    EXPECT_EQ(options.importDirs, importDirs) << test.name;
  }
}

// The settings are written out as options and applied to fresh settings, which must then treat
// both warnings the same way. The options themselves may differ from those given, since several
// ways of giving them can mean the same.
TEST(WarningSettings, OptionsGiveTheSameSettingsHoweverTheyWereGiven) {
  const std::vector<Strings> given = {
      {},
      {"error"},
      {"no-trigger-arguments"},
      {"error=bottom-service", "no-bottom-service"},
      {"no-bottom-service", "error=bottom-service"},
      {"no-error=trigger-arguments", "error", "no-trigger-arguments", "trigger-arguments"},
      {"error", "no-error"},
  };
  const DiagnosticKind warnings[] = {DiagnosticKind::TriggerArguments,
                                     DiagnosticKind::BottomService};
  for (const Strings& options : given) {
    WarningSettings settings;
    // Applied one by one, because order can matter: the table has "no-bottom-service" both before
    // and after "error=bottom-service".
    for (const std::string& option : options) ASSERT_TRUE(settings.apply(option)) << option;
    WarningSettings again;
    for (const std::string& option : settings.options()) {
      // --werror is not of the -W form that apply() takes, so it is set through its own call.
      if (option == "--werror") {
        again.setAllAreErrors(true);
      } else {
        ASSERT_EQ(option.compare(0, 2, "-W"), 0) << option;
        // apply() takes the name without its prefix: "-Wno-bottom-service" is passed as
        // "no-bottom-service".
        ASSERT_TRUE(again.apply(option.substr(2))) << option;
      }
    }
    for (const DiagnosticKind kind : warnings) {
      EXPECT_EQ(again.outcomeOf(kind), settings.outcomeOf(kind))
          << joined(options) << " gave " << joined(settings.options());
    }
    // -Wno-error=NAME and -Werror=NAME outlast --werror.
    settings.setAllAreErrors(true);
    again.setAllAreErrors(true);
    for (const DiagnosticKind kind : warnings) {
      EXPECT_EQ(again.outcomeOf(kind), settings.outcomeOf(kind)) << joined(options);
    }
  }
  WarningSettings some;
  ASSERT_TRUE(some.apply("no-bottom-service"));
  ASSERT_TRUE(some.apply("error=trigger-arguments"));
  some.setAllAreErrors(true);
  // The options come out in a fixed order, not the order given: --werror was set last and stands
  // first, and trigger-arguments comes before bottom-service although it was applied after it.
  EXPECT_EQ(joined(some.options()), "--werror | -Werror=trigger-arguments | -Wno-bottom-service");
}

}  // namespace
