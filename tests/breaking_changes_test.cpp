// mcgen --against on model edits, each in a fresh git repository whose
// last commit holds the edit and the one before it the model before: what
// each rule finds, where, with the note at the old place, and the exit
// status. Every rule fires on its edit and on nothing else; edits that break
// nothing find nothing.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Golden.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Every kind of declaration, and a place to see each rule.
const char* const BASE = R"(status LEVEL : int;
status NAME : std::string;

component lamp {
  top {
    void light();
    int brightness(int level, const char* why);
  }
  bottom {
    void flush();
  }
}

component siren {
  top {
    void wail();
    void hush();
  }
}

component chime {
  top {
    void ring();
  }
}

component meter {
  status {
    LEVEL value;
  }
}

component alarm {
  status {
    LEVEL level;
    NAME name;
  }
}

refine alarm {
  demon LEVEL invokes lamp.light;
}

refine alarm {
  demon LEVEL invokes siren.wail;
}
)";

// BASE with each `from` replaced by its `to`, in order.
std::string edited(const std::vector<std::pair<std::string, std::string>>& edits) {
  // The base text is copied afresh for each call, so edits of one case never reach another.
  std::string text = BASE;
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    // A fragment that is not in the model would leave the text unedited, and a case that expects
    // no findings would then pass without testing anything. The case table is filled by calls to
    // this function before the tests start, so a throw here stops the whole program rather than
    // failing one case.
    if (at == std::string::npos) throw std::runtime_error("no '" + from + "' in the model");
    // The first occurrence alone is replaced, so a `from` must hold enough text to be unique up to
    // the place it means.
    text.replace(at, from.size(), to);
  }
  return text;
}

// What the edit is compared with: the commit before, or a folder "old"
// beside the repository that holds the files of that commit.
enum class Old { Revision, Folder };

// An aggregate filled by position: a field put in the middle shifts the values of every row in the
// table. The fields from `models` on have defaults, so a row may end after its exit status.
struct EditCase {
  const char* name;
  // These files make up the first commit, or are also written to "old" when the case compares with
  // a folder.
  Files before;  // the files of the commit before
  // Of the last commit; a file with no text is removed, one in "../" is
  // beside the repository, in no commit.
  Files after;
  // An empty list runs mcgen with its default choice of rules, which is narrower than
  // --breaking=all: an added component gives no finding by default and breaking-outputs-added with
  // all rules.
  std::vector<std::string> arguments;  // before the model files
  // Compared as a whole list, so a finding more, a finding less or another order fails the case.
  std::vector<std::string> findings;   // "PLACE RULE", then "  note PLACE" for each note
  // Rows that list findings expect 3, although findings are printed as warnings. Rows without any
  // expect 0, or 1 where a model file has no earlier version to be compared with.
  int exitStatus;
  // The model files as named, where mcgen runs (the repository, "repo", or
  // "." beside it, where "link" is a symbolic link to it), and in the
  // texts of the case "@" for the absolute path of ".".
  std::vector<std::string> models = {"app.mc"};
  // Joined to the temporary folder and used as the current folder of the run, so relative names in
  // `models` and in -I are read from here.
  const char* runIn = "repo";
  // Selects the form of --against. The repository with its two commits is made in both cases.
  Old old = Old::Revision;
  // Left empty, standard error is checked through `findings` alone.
  std::string message = "";  // the whole of standard error, for a run that compares nothing
};

// Must stay above the case table: both are filled at run time, in the order they stand in this
// file, and the rows copy this list.
const std::vector<std::string> ALL = {"--breaking=all"};

const EditCase EDIT_CASES[] = {
    {"comments only", {{"app.mc", BASE}},
     {{"app.mc", "// The alarm.\n" + edited({{"void light();", "void light();  // on"}})}},
     ALL, {}, 0},
    {"declarations in another order",
     {{"app.mc", BASE}},
     {{"app.mc", edited({{"status LEVEL : int;\nstatus NAME : std::string;\n",
                          "status NAME : std::string;\nstatus LEVEL : int;\n"},
                         {"    void wail();\n    void hush();\n", "    void hush();\n    void wail();\n"},
                         {"    LEVEL level;\n    NAME name;\n", "    NAME name;\n    LEVEL level;\n"}})}},
     ALL, {}, 0},
    {"the same types spelt otherwise, a parameter renamed and made const",
     {{"app.mc", BASE}},
     {{"app.mc", edited({{"status LEVEL : int;", "status LEVEL : signed int;"},
                         {"int brightness(int level, const char* why)",
                          "signed brightness(const int value, char const* why)"}})}},
     ALL, {}, 0},
    {"a status variable renamed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"LEVEL level;", "LEVEL height;"}})}}, ALL, {}, 0},
    {"a component added: nothing in source", {{"app.mc", BASE}},
     {{"app.mc", std::string(BASE) + "component bell { }\n"}}, {}, {}, 0},
    {"a component added: a header more in build", {{"app.mc", BASE}},
     {{"app.mc", std::string(BASE) + "component bell { }\n"}}, ALL,
     {"app.mc:47:11 breaking-outputs-added"}, 3},
    {"a component removed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"component chime {\n  top {\n    void ring();\n  }\n}\n\n", ""}})}}, ALL,
     {"HEAD~1:app.mc:21:11 breaking-component-removed",
      "HEAD~1:app.mc:21:11 breaking-outputs-removed"},
     3},
    {"a status variable removed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    NAME name;\n", ""}})}}, ALL,
     {"HEAD~1:app.mc:36:10 breaking-status-variable-removed"}, 3},
    {"a status variable of another status type",
     {{"app.mc", BASE}},
     {{"app.mc", "status TITLE : std::string;\n" + edited({{"NAME name;", "TITLE name;"}})}}, ALL,
     {"app.mc:37:5 breaking-status-variable-removed", "  note HEAD~1:app.mc:36:5"}, 3},
    {"a status type that wraps another type", {{"app.mc", BASE}},
     {{"app.mc", edited({{"status NAME : std::string;", "status NAME : std::wstring;"}})}}, ALL,
     {"app.mc:2:15 breaking-status-type-changed", "  note HEAD~1:app.mc:2:15"}, 3},
    {"a top service removed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, ALL,
     {"HEAD~1:app.mc:17:10 breaking-service-removed"}, 3},
    {"a top service renamed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"void hush();", "void quiet();"}})}}, ALL,
     {"app.mc:17:10 breaking-service-removed", "  note HEAD~1:app.mc:17:10"}, 3},
    {"a top service made a bottom service", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n  }\n", "  }\n  bottom {\n    void hush();\n  }\n"}})}},
     ALL, {"app.mc:19:10 breaking-service-removed", "  note HEAD~1:app.mc:17:10"}, 3},
    {"a parameter of another type", {{"app.mc", BASE}},
     {{"app.mc", edited({{"int brightness(int level", "int brightness(long level"}})}}, ALL,
     {"app.mc:7:20 breaking-service-changed", "  note HEAD~1:app.mc:7:20"}, 3},
    {"a parameter more", {{"app.mc", BASE}},
     {{"app.mc", edited({{"const char* why)", "const char* why, bool loud)"}})}}, ALL,
     {"app.mc:7:9 breaking-service-changed", "  note HEAD~1:app.mc:7:9"}, 3},
    {"another return type", {{"app.mc", BASE}},
     {{"app.mc", edited({{"int brightness(", "long brightness("}})}}, ALL,
     {"app.mc:7:5 breaking-service-changed", "  note HEAD~1:app.mc:7:5"}, 3},
    {"a top service added: nothing in source", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void light();\n", "    void light();\n    void dim();\n"}})}}, {}, {},
     0},
    {"a top service added: providers must follow", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void light();\n", "    void light();\n    void dim();\n"}})}},
     {"--breaking=provider"},
     {"app.mc:7:10 breaking-top-service-added", "  note HEAD~1:app.mc:4:11"}, 3},
    {"a bottom service added", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void flush();\n", "    void flush();\n    void reset();\n"}})}}, ALL,
     {"app.mc:11:10 breaking-bottom-service-added", "  note HEAD~1:app.mc:4:11"}, 3},
    {"a bottom service of another signature", {{"app.mc", BASE}},
     {{"app.mc", edited({{"void flush();", "void flush(int times);"}})}}, ALL,
     {"app.mc:10:10 breaking-bottom-service-changed", "  note HEAD~1:app.mc:10:10"}, 3},
    {"a status section removed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"component meter {\n  status {\n    LEVEL value;\n  }\n}",
                          "component meter {\n}"}})}},
     ALL,
     {"HEAD~1:app.mc:28:3 breaking-header-removed", "HEAD~1:app.mc:28:3 breaking-outputs-removed",
      "HEAD~1:app.mc:29:11 breaking-status-variable-removed"},
     3},
    {"a refinement removed", {{"app.mc", BASE}},
     {{"app.mc", edited({{"\nrefine alarm {\n  demon LEVEL invokes siren.wail;\n}\n", ""}})}}, ALL,
     {"HEAD~1:app.mc:44:1 breaking-outputs-removed", "HEAD~1:app.mc:44:8 breaking-header-removed"},
     3},
    {"a refinement that references another component", {{"app.mc", BASE}},
     {{"app.mc", edited({{"invokes lamp.light;", "invokes lamp.light;\n  references chime;"}})}}, ALL,
     {"app.mc:40:1 breaking-outputs-added", "app.mc:42:14 breaking-header-renamed",
      "  note HEAD~1:app.mc:41:23", "HEAD~1:app.mc:40:1 breaking-outputs-removed"},
     3},
    {"a demon that invokes a service of another component", {{"app.mc", BASE}},
     {{"app.mc", edited({{"invokes lamp.light;", "invokes chime.ring;\n  references lamp;"}})}}, ALL,
     {"app.mc:41:23 breaking-demon-provider-changed", "  note HEAD~1:app.mc:41:23"}, 3},
    {"a demon that invokes another service of its component", {{"app.mc", BASE}},
     {{"app.mc", edited({{"invokes siren.wail;", "invokes siren.hush;"}})}}, {"--breaking=behaviour"},
     {"app.mc:45:29 breaking-demon-service-changed", "  note HEAD~1:app.mc:45:29"}, 3},
    {"the demons of a status type in another order", {{"app.mc", BASE}},
     {{"app.mc", edited({{"lamp.light", "@"}, {"siren.wail", "lamp.light"}, {"@", "siren.wail"}})}},
     ALL, {"app.mc:40:8 breaking-demon-order-changed", "  note HEAD~1:app.mc:44:8"}, 3},
    {"a file the model no longer imports",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { status { LEVEL level; } }\n"},
      {"lib.mc", "status LEVEL : int;\ncomponent bell { top { void ding(); } }\n"}},
     {{"app.mc", "status LEVEL : int;\ncomponent app { status { LEVEL level; } }\n"},
      {"lib.mc", ""}},
     ALL, {"HEAD~1:app.mc:1:8 breaking-file-removed", "  note HEAD~1:lib.mc:2:11"}, 3},
    {"with --mocks, the mock of a component given its first top service",
     {{"app.mc", BASE}},
     {{"app.mc", edited({{"    LEVEL value;\n  }\n", "    LEVEL value;\n  }\n  top {\n    void read();\n  }\n"}})}},
     {"--breaking=build", "--mocks"}, {"app.mc:31:3 breaking-outputs-added"}, 3},
    {"a model file that is new", {{"app.mc", BASE}},
     {{"app.mc", BASE}, {"extra.mc", "component extra { }\n"}}, ALL,
     {"extra.mc:1:11 breaking-outputs-added"}, 3, {"app.mc", "extra.mc"}},
    {"a finding allowed by a comment above its declaration", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void light();\n",
                          "    void light();\n    // mcgen: allow breaking-top-service-added\n"
                          "    void dim();\n"}})}},
     ALL, {}, 0},
    {"a finding at an old place allowed at what held it", {{"app.mc", BASE}},
     {{"app.mc", edited({{"component siren {", "component siren {  // mcgen: allow breaking-service-removed"},
                         {"    void hush();\n", ""}})}},
     {}, {}, 0},
    {"a comment allows only the rules it names", {{"app.mc", BASE}},
     {{"app.mc", edited({{"component siren {", "component siren {  // mcgen: allow breaking-top-service-added"},
                         {"    void hush();\n", ""}})}},
     {}, {"HEAD~1:app.mc:17:10 breaking-service-removed"}, 3},
    {"a rule turned off", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}, {"NAME name;", "NAME title;"}})}},
     {"-Wno-breaking-service-removed"}, {}, 0},
    // However a model file is named, it is compared with its version in
    // the earlier commit; a named file that has no place there is an error,
    // not a file compared with itself.
    {"a model file named through a symbolic link to the repository", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, {},
     {"HEAD~1:app.mc:17:10 breaking-service-removed"}, 3, {"link/app.mc"}, "."},
    {"a model file named by its absolute path through that link", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, {},
     {"HEAD~1:app.mc:17:10 breaking-service-removed"}, 3, {"@/link/app.mc"}, "."},
    {"its imports through the link",
     {{"app.mc", "import \"lib.mc\";\ncomponent app { status { LEVEL level; } }\n"},
      {"lib.mc", "status LEVEL : int;\ncomponent bell { top { void ding(); } }\n"}},
     {{"app.mc", "status LEVEL : int;\ncomponent app { status { LEVEL level; } }\n"},
      {"lib.mc", ""}},
     ALL, {"HEAD~1:app.mc:1:8 breaking-file-removed", "  note HEAD~1:lib.mc:2:11"}, 3,
     {"link/app.mc"}, "."},
    {"an import folder outside the repository, read from the disk",
     {{"app.mc", "import \"units.mc\";\ncomponent gauge { top { void read(); } status { LEVEL level; } }\n"}},
     {{"app.mc", "import \"units.mc\";\ncomponent gauge { status { LEVEL level; } }\n"},
      {"../lib/units.mc", "status LEVEL : int;\n"}},
     {"-I", "../lib"}, {"HEAD~1:app.mc:2:30 breaking-service-removed"}, 3},
    {"a model file outside the repository", {{"app.mc", BASE}},
     {{"app.mc", BASE}, {"../far.mc", "component far { }\n"}}, {}, {}, 1,
     {"app.mc", "../far.mc"}, "repo", Old::Revision,
     "mcgen: cannot compare ../far.mc with HEAD~1: it is outside the git repository at @/repo\n"},
    {"the earlier version in a folder", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, {},
     {"@/old/app.mc:17:10 breaking-service-removed"}, 3, {"app.mc"}, "repo", Old::Folder},
    {"in a folder, a model file named by its absolute path", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, {},
     {"@/old/app.mc:17:10 breaking-service-removed"}, 3, {"@/repo/app.mc"}, "repo", Old::Folder},
    {"in a folder, a model file named through a symbolic link from outside", {{"app.mc", BASE}},
     {{"app.mc", edited({{"    void hush();\n", ""}})}}, {},
     {"@/old/app.mc:17:10 breaking-service-removed"}, 3, {"../link/app.mc"}, "repo", Old::Folder},
    {"in a folder, a model file outside the current folder", {{"app.mc", BASE}},
     {{"app.mc", BASE}, {"../far.mc", "component far { }\n"}}, {}, {}, 1,
     {"app.mc", "../far.mc"}, "repo", Old::Folder,
     "mcgen: cannot compare ../far.mc with @/old: it is outside the current folder, so @/old "
     "holds no version of it at the same path\n"},
};

// `text` with each "@" replaced by `dir`.
std::string placed(std::string text, const fs::path& dir) {
  // With "/tmp/x" as the folder, "@/link/app.mc" becomes "/tmp/x/link/app.mc" and the search goes
  // on from position 6. A text without "@" comes back as it was.
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, dir.string());
    // Stepping over the inserted path keeps an "@" within the folder's own name from being
    // replaced again, which would never end.
    at += dir.string().size();
  }
  return text;
}

// The list is taken by value, so the shared case table keeps its "@" for the next use.
std::vector<std::string> placed(std::vector<std::string> texts, const fs::path& dir) {
  for (std::string& text : texts) text = placed(text, dir);
  return texts;
}

// The findings of standard error, each as "PLACE RULE" and its notes'
// places; diagnostics of the model itself are left out.
std::vector<std::string> findingsOf(const std::string& err) {
  // Group 1 is the place, with a "HEAD~1:" or a folder before it, and group 4 the rule's name
  // without "error=". So "app.mc:7:20: warning: ... [-Wbreaking-service-changed]" gives
  // "app.mc:7:20 breaking-service-changed". Lint rules are let through too, so one that fires
  // unexpectedly fails the comparison. The regex is static because building it for every case
  // would be wasted work.
  static const std::regex FINDING("(.*:[0-9]+:[0-9]+): (warning|error): .*\\[-W(error=)?((breaking|lint)-[a-z-]+)\\]");
  static const std::regex NOTE("(.*:[0-9]+:[0-9]+): note: .*");
  std::vector<std::string> findings;
  // Says whether the diagnostic read last was kept, and so whether a note that follows belongs to
  // the result.
  bool inFinding = false;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    // The whole line has to match, including the rule in brackets at its end. A diagnostic without
    // such a rule falls through to the last branch.
    if (std::regex_match(line, match, FINDING)) {
      findings.push_back(match[1].str() + " " + match[4].str());
      inFinding = true;
    } else if (std::regex_match(line, match, NOTE)) {
      // The two leading spaces set a note apart from a finding in the flat list. Several notes in
      // a row all go with the same finding, since a note leaves the flag as it is.
      if (inFinding) findings.push_back("  note " + match[1].str());
    } else {
      // Any other line, a plain model error among them, ends the finding, so that the notes of a
      // diagnostic that was left out are left out as well.
      inFinding = false;
    }
  }
  return findings;
}

// Returns nothing because ASSERT_EQ needs a void function. A failed command is recorded as a fatal
// failure and leaves this helper, not the test that called it.
void git(const fs::path& dir, const std::vector<std::string>& arguments) {
  // The settings go before the subcommand, where git expects -c. They give commits an author on a
  // machine that has none configured, and keep a user's signing setup from asking for a key.
  std::vector<std::string> all{"-c", "user.name=modegen", "-c", "user.email=modegen@localhost",
                               "-c", "commit.gpgsign=false"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const ProcessResult run = runProcess("git", all, dir);
  ASSERT_EQ(0, run.exitStatus) << run.err;
}

// Applies changes rather than a full listing: a file that is not named stays as the commit before
// left it, so a file has to be listed with empty text to go away.
void commitFiles(const fs::path& dir, const Files& files, const std::string& message) {
  for (const auto& [path, text] : files) {
    // In the case where app.mc stops importing lib.mc, for example, the second commit lists
    // {"lib.mc", ""} and the file is deleted.
    if (text.empty()) {
      fs::remove(dir / path);
    } else {
      writeFiles(dir, {{path, text}});
    }
  }
  // -A stages deletions as well as new and changed files. A path that starts with "../" lies
  // outside the repository, so it is on the disk but in neither commit.
  git(dir, {"add", "-A"});
  // Some cases have the same files before and after, such as the one with a model file outside the
  // repository. Without --allow-empty git would refuse the second commit and HEAD~1 would not
  // exist.
  git(dir, {"commit", "-q", "--allow-empty", "-m", message});
}

// A repository with the two commits of a case.
void repositoryOf(const fs::path& dir, const Files& before, const Files& after) {
  // Afterwards `before` is HEAD~1 and `after` is HEAD, with the working files equal to HEAD. The
  // two commits below must keep this order, since the tests name the earlier one by its distance
  // from HEAD.
  git(dir, {"init", "-q"});
  commitFiles(dir, before, "before");
  commitFiles(dir, after, "after");
}

// Every case gets a folder that holds "repo", the symbolic link "link" and, for a comparison with
// a folder, "old". mcgen then runs as its own process, and its exit status and both output streams
// are checked.
TEST(BreakingChanges, EachEditFindsWhatItBreaks) {
  for (const EditCase& c : EDIT_CASES) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so that "repo" and "link" can be created anew for every case and no
    // commit of one case is seen by the next.
    TempDir dir;
    // The folder for temporary files may itself be reached through a symbolic link. The expected
    // messages name the repository by its resolved path, so "@" has to stand for that one.
    const fs::path top = fs::canonical(dir.path());
    fs::create_directory(top / "repo");
    // The link's target is relative and is read from the folder that holds the link, so it leads
    // to the "repo" beside it.
    fs::create_directory_symlink("repo", top / "link");
    repositoryOf(top / "repo", c.before, c.after);
    std::vector<std::string> arguments{"--no-source"};
    // Here the old files are given by an absolute path, which is why these rows expect places such
    // as "@/old/app.mc:17:10".
    if (c.old == Old::Folder) {
      writeFiles(top / "old", c.before);
      arguments.push_back("--against=" + (top / "old").string());
    } else {
      arguments.emplace_back("--against=HEAD~1");
    }
    // The case's own options come after --against and before the model files, so "-I" and its
    // folder stay next to each other.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::vector<std::string> models = placed(c.models, top);
    arguments.insert(arguments.end(), models.begin(), models.end());
    const ProcessResult run = runProcess(MCGEN_PATH, arguments, top / c.runIn);
    // The expected places are filled in with the folder of this run before they are compared. The
    // raw standard error is printed on a failure, since the list leaves out the wording of the
    // messages.
    EXPECT_EQ(placed(c.findings, top), findingsOf(run.err)) << run.err;
    EXPECT_EQ(c.exitStatus, run.exitStatus) << run.err;
    // Runs that stop before comparing print a message without a rule name, which the list of
    // findings cannot show, so their text is checked in full.
    if (!c.message.empty()) {
      EXPECT_TRUE(sameText(placed(c.message, top), run.err));
    }
    // Findings and errors belong on standard error; anything on standard output fails the case.
    EXPECT_EQ("", run.out);
  }
}

// A model that cannot be checked, now or in the earlier version, is exit
// status 1 with its diagnostics, told from findings (3) and nothing (0).
TEST(BreakingChanges, AModelThatCannotBeCheckedIsNoFinding) {
  // The rows cover an error in the current model, in the earlier one and in its imports, and a
  // revision that does not exist. Where the earlier models are at fault, their own diagnostic
  // comes first, with its place under "HEAD~1:", and then a line that says nothing was compared.
  const struct {
    const char* name;
    Files before, after;
    std::string against;
    int exitStatus;
    // The whole text of standard error, with "TOP" for the repository's path. In the first row the
    // error is at 1:37 because the '}' where a ';' was expected is the 37th character of its line.
    std::string err;
  } cases[] = {
      {"an error now",
       {{"app.mc", "component lamp { }\n"}},
       {{"app.mc", "component lamp { top { void light() } }\n"}},
       "HEAD~1",
       1,
       "app.mc:1:37: error: expected ';', found '}'\n"},
      {"an error in the earlier version",
       {{"app.mc", "component lamp { status { LEVEL level; } }\n"}},
       {{"app.mc", "status LEVEL : int;\ncomponent lamp { status { LEVEL level; } }\n"}},
       "HEAD~1",
       1,
       "HEAD~1:app.mc:1:27: error: unknown status type 'LEVEL'\n"
       "mcgen: the models of HEAD~1 cannot be checked, so there is nothing to compare with\n"},
      {"a file the earlier version imports and does not have",
       {{"app.mc", "import \"lib.mc\";\n"}},
       {{"app.mc", "component lamp { }\n"}, {"lib.mc", "status LEVEL : int;\n"}},
       "HEAD~1",
       1,
       "HEAD~1:app.mc:1:8: error: cannot find 'lib.mc'; looked in '.'\n"
       "mcgen: the models of HEAD~1 cannot be checked, so there is nothing to compare with\n"},
      {"a revision the repository does not have",
       {{"app.mc", "component lamp { }\n"}},
       {{"app.mc", "component lamp { }\n"}},
       "nowhere",
       1,
       "mcgen: cannot find the revision 'nowhere' in the git repository at TOP\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The temporary folder is the repository itself, so mcgen can run in it and name the file
    // simply as app.mc.
    repositoryOf(dir.path(), c.before, c.after);
    const ProcessResult run =
        runProcess(MCGEN_PATH, {"--no-source", "--against=" + c.against, "app.mc"}, dir.path());
    EXPECT_EQ(c.exitStatus, run.exitStatus);
    std::string expected = c.err;
    // The path is known only once the folder exists, so it is put in here, three characters
    // replaced at the first "TOP". Rows without the word are compared as they stand.
    const auto top = expected.find("TOP");
    if (top != std::string::npos) expected.replace(top, 3, fs::canonical(dir.path()).string());
    EXPECT_TRUE(sameText(expected, run.err));
  }
}

// A shallow clone holds only part of the history: a revision it lacks is
// named, with the command that fetches it.
TEST(BreakingChanges, ARevisionThatAShallowCloneLacksSaysHowToFetchIt) {
  // The origin has two commits, lamp replaced by bell, of which the clone gets just the last.
  // HEAD~1 therefore exists in the origin but not in the clone.
  TempDir dir, origin;
  repositoryOf(origin.path(), {{"app.mc", "component lamp { }\n"}}, {{"app.mc", "component bell { }\n"}});
  // A clone with --depth takes one branch unless told otherwise, so "origin/release" is unknown in
  // the clone although the origin has it.
  git(origin.path(), {"branch", "-q", "release"});
  git(dir.path(), {"clone", "-q", "--depth=1", "file://" + origin.path().string(), "clone"});
  const fs::path clone = dir / "clone";
  // This remote is added but not fetched. Its name holds a "$", which shows that the remote's part
  // of the advice is quoted just as the branch's part is.
  git(clone, {"remote", "add", "up$stream", "file://" + origin.path().string()});
  const fs::path top = fs::canonical(clone);
  // The advice is a command to paste into a shell: what the shell would
  // read otherwise than as written is quoted.
  const struct {
    // HEAD~N asks for N commits more, so "HEAD~3" gives --deepen=3, while "HEAD~1 x" is no such
    // form and is fetched as a name. A known remote before the slash is split off:
    // "origin/release" becomes "origin release". In "it's" the quote is closed, escaped and opened
    // again. A name that begins with "--" is put after --end-of-options so that git does not read
    // it as an option.
    std::string against, advice;
  } cases[] = {
      {"HEAD~1", "git fetch --deepen=1"},
      {"HEAD~3", "git fetch --deepen=3"},
      {"origin/release", "git fetch --depth=1 origin release"},
      {"v1.0", "git fetch --depth=1 origin v1.0"},
      {"v1.0;touch x", "git fetch --depth=1 origin 'v1.0;touch x'"},
      {"it's", "git fetch --depth=1 origin 'it'\\''s'"},
      {"HEAD~$(id)", "git fetch --depth=1 origin 'HEAD~$(id)'"},
      {"HEAD~1 x", "git fetch --depth=1 origin 'HEAD~1 x'"},
      {"up$stream/release", "git fetch --depth=1 'up$stream' release"},
      {"origin/a*b", "git fetch --depth=1 origin 'a*b'"},
      {"~root", "git fetch --depth=1 origin '~root'"},
      {"--upload-pack=touch",
       "git fetch --depth=1 --end-of-options origin '--upload-pack=touch'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.against);
    // The name is one argument of the process and passes through no shell, so blanks, "$" and
    // quotes reach mcgen unchanged.
    const ProcessResult run = runProcess(MCGEN_PATH, {"--against=" + c.against, "app.mc"}, clone);
    EXPECT_EQ(1, run.exitStatus);
    // The text is compared whole, so the advice must appear exactly as a user would copy it,
    // between the message's own quotes.
    EXPECT_TRUE(sameText("mcgen: cannot find the revision '" + c.against +
                             "' in the git repository at " + top.string() +
                             ", a shallow clone, which holds only part of the history: fetch it "
                             "first, with '" +
                             c.advice + "'\n",
                         run.err));
  }
  // Fetched as the message says, the revision is there.
  git(clone, {"fetch", "-q", "--deepen=1"});
  const ProcessResult fetched =
      runProcess(MCGEN_PATH, {"--no-source", "--against=HEAD~1", "app.mc"}, clone);
  EXPECT_EQ(3, fetched.exitStatus) << fetched.err;
  // The old model's lamp, at column 11 after "component ", is gone. The new component bell is not
  // reported, because the run does not ask for the build rules.
  EXPECT_EQ(std::vector<std::string>{"HEAD~1:app.mc:1:11 breaking-component-removed"},
            findingsOf(fetched.err));
}

// An earlier version kept in a folder, at the same paths as the files now:
// its files are named by their paths in it, imports found there too.
TEST(BreakingChanges, TheEarlierVersionInAFolder) {
  // No repository is made here: the folder "old" alone holds the earlier version.
  TempDir dir;
  writeFiles(dir.path(),
             {{"old/app.mc", "import \"units.mc\";\ncomponent gauge { status { LEVEL level; } }\n"},
              {"old/lib/units.mc", "status LEVEL : int;\n"},
              {"app.mc", "import \"units.mc\";\ncomponent gauge { status { LEVEL level; } }\n"},
              {"lib/units.mc", "status LEVEL : short;\n"}});
  // "-I lib" counts for both versions: the current model finds lib/units.mc and the earlier one
  // old/lib/units.mc. If both read the same file, LEVEL would wrap the same type twice and there
  // would be no finding.
  const ProcessResult run =
      runProcess(MCGEN_PATH, {"--no-source", "--against=old", "-I", "lib", "app.mc"}, dir.path());
  EXPECT_EQ(3, run.exitStatus);
  // Column 16 is where the wrapped type starts in "status LEVEL : short;". The old place begins
  // with "old/" because the folder was given by that relative name.
  EXPECT_TRUE(sameText(
      "lib/units.mc:1:16: warning: status type 'LEVEL' wraps 'short' now, 'int' before, so "
      "'gauge::LEVEL' changes [-Wbreaking-status-type-changed]\n"
      "old/lib/units.mc:1:16: note: it wrapped 'int'\n",
      run.err));
}

TEST(BreakingChanges, OutsideARepositoryOldIsNoRevision) {
  TempDir dir;
  writeFile(dir / "app.mc", "component lamp { }\n");
  // The folder is never made a repository, so even HEAD, which any repository with a commit has,
  // cannot be resolved.
  const ProcessResult run = runProcess(MCGEN_PATH, {"--against=HEAD", "app.mc"}, dir.path());
  EXPECT_EQ(1, run.exitStatus);
  // Only the beginning is compared, up to "(git: ". What follows are git's own words, which can
  // differ between its versions and languages.
  const std::string expected =
      "mcgen: '.' is in no git repository, so --against='HEAD' names no revision of it (git: ";
  // If standard error is shorter than expected, substr returns what there is and the comparison
  // fails in the ordinary way.
  EXPECT_EQ(expected, run.err.substr(0, expected.size())) << run.err;
}

// As GitHub annotations, a finding at the change is attached to its line,
// one at an old place to the file of its path as a whole.
TEST(BreakingChanges, AsGithubAnnotations) {
  TempDir dir;
  // One edit leaves something at the place of the change, a parameter of another type, and the
  // other leaves nothing, a removed service. That gives one finding of each kind.
  repositoryOf(dir.path(), {{"app.mc", BASE}},
               {{"app.mc", edited({{"    void hush();\n", ""}, {"int brightness(int level",
                                                                 "int brightness(long level"}})}});
  const ProcessResult run =
      runProcess(MCGEN_PATH, {"--against=HEAD~1", "--diagnostics-format=github", "app.mc"},
                 dir.path());
  EXPECT_EQ(3, run.exitStatus);
  EXPECT_TRUE(sameText(
      "::warning file=app.mc,line=7,endLine=7,col=20,endColumn=23,title=breaking-service-changed::"
      "app.mc:7:20: service 'lamp.brightness' is 'int brightness(long, const char*)' now, 'int "
      "brightness(int, const char*)' before: the functions that implement or call it no longer "
      "match [-Wbreaking-service-changed]%0AHEAD~1:app.mc:7:20: note: it was declared so here\n"
      "::warning file=app.mc,title=breaking-service-removed::HEAD~1:app.mc:17:10: service "
      "'siren.hush' was removed: 'siren::SIREN' no longer declares it "
      "[-Wbreaking-service-removed]\n",
      run.err));
}

}  // namespace
