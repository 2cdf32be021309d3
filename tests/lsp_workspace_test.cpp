// mcgen-lsp keeps to the workspace a client opens: it tells of and edits
// the files of the workspace's folders and those that open documents read,
// never a file outside that a cloned repository's imports or flags point
// at; it tells a file apart by what it is, not by the path that reaches it;
// and the files that are not open never hold up the answers about those
// that are.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "CMakeProject.h"
#include "LspSession.h"
#include "Process.h"
#include "language/options/BuildCommands.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string SERVER = MCGEN_LSP_PATH;

json everySymbol(int id) { return request(id, "workspace/symbol", {{"query", ""}}); }

// The messages published for `uri`, in order.
std::vector<json> publishedFor(const LspRun& run, const std::string& uri) {
  std::vector<json> lists;
  for (const json& message : run.messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics" &&
        message["params"]["uri"] == uri) {
      lists.push_back(message["params"]["diagnostics"]);
    }
  }
  return lists;
}

// Where in the session's output a message stands that `is` takes; -1 for
// none.
template <typename Is>
long indexOf(const LspRun& run, Is is) {
  for (std::size_t i = 0; i < run.messages.size(); ++i) {
    if (is(run.messages[i])) return static_cast<long>(i);
  }
  return -1;
}

class LanguageServerWorkspace : public ::testing::Test {
 protected:
  TempDir dir;
  const fs::path top = fs::canonical(dir.path());
  const fs::path workspace = top / "ws";
  const fs::path outside = top / "outside";
};

// Rename and prepareRename refuse a name declared or used in a file that
// is neither open nor in the workspace's folders, and say which file.
TEST_F(LanguageServerWorkspace, RenameEditsNoFileOutsideTheWorkspace) {
  writeFiles(top, {{"outside/lib.mc", "status L : int;\n"},
                   {"outside/o.mc", "import \"types.mc\";\ncomponent other { status { T t; } }\n"},
                   {"ws/types.mc", "status T : int;\n"}});
  const std::string app =
      "import \"lib.mc\";\nimport \"o.mc\";\nimport \"types.mc\";\n"
      "component app { status { L l; T t; } }\n";
  writeFiles(workspace, {{"app.mc", app}});
  const std::vector<std::string> importFolders = {"-I", outside.string(), "-I", workspace.string()};
  const struct {
    const char* name;
    const char* method;
    int character;  // on the line of app's status
    std::string rootUri;
    std::string refusal;  // empty: the rename is made
  } cases[] = {
      {"prepareRename of a name declared outside", "textDocument/prepareRename", 26,
       uriOf(workspace),
       "cannot rename 'L': it is declared in " + (outside / "lib.mc").string() +
           ", outside the workspace's folders"},
      {"rename of a name declared outside", "textDocument/rename", 26, uriOf(workspace),
       "cannot rename 'L': it is declared in " + (outside / "lib.mc").string() +
           ", outside the workspace's folders"},
      {"rename of a name used outside", "textDocument/rename", 31, uriOf(workspace),
       "cannot rename 'T': " + (outside / "o.mc").string() +
           " uses it, outside the workspace's folders"},
      {"without folders, the open documents' folder is the workspace", "textDocument/rename", 26,
       "",
       "cannot rename 'L': it is declared in " + (outside / "lib.mc").string() +
           ", outside the workspace's folders"},
      {"a name of the workspace alone", "textDocument/rename", 10, uriOf(workspace), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json params = at(workspace / "app.mc", 3, c.character);
    params["newName"] = "renamed";
    const LspRun run = runLanguageServer(
        SERVER, importFolders,
        sessionOf(c.rootUri.empty()
                      ? std::vector<json>{opening(workspace / "app.mc", app), request(1, c.method, params)}
                      : std::vector<json>{opening(workspace / "app.mc", app), awaitingIndex(),
                                          request(1, c.method, params)},
                  json::object(), c.rootUri));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json answered = run.answerTo(1);
    if (c.refusal.empty()) {
      EXPECT_FALSE(answered.contains("error")) << answered.dump();
      EXPECT_EQ(answered["result"]["changes"].size(), 1u) << answered.dump();
    } else {
      ASSERT_TRUE(answered.contains("error")) << answered.dump();
      EXPECT_EQ(answered["error"]["message"], c.refusal);
    }
  }
}

// A file outside the workspace is told of only when an open document reads
// it, and a file that does not look like a model is never quoted.
TEST_F(LanguageServerWorkspace, DiagnosticsOfTheWorkspaceAndOfWhatOpenDocumentsRead) {
  writeFiles(top, {{"outside/bad.mc", "component { }\n"},
                   {"outside/bad2.mc", "component { }\n"},
                   {"outside/secret", "root:x:0:0:root:/root:/bin/bash\n"},
                   {"ws/closed.mc", "import \"../outside/bad.mc\";\n"}});
  const std::string open = "import \"../outside/bad2.mc\";\nimport \"../outside/secret\";\n";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(workspace / "open.mc", open), awaitingIndex()}, json::object(),
                uriOf(workspace)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(publishedFor(run, uriOf(outside / "bad.mc")).empty())
      << "a file outside that only a file of the workspace reads";
  const std::vector<json> bad2 = publishedFor(run, uriOf(outside / "bad2.mc"));
  ASSERT_EQ(bad2.size(), 1u);
  EXPECT_EQ(bad2[0][0]["message"], "expected a name, found '{'");
  const std::vector<json> secret = publishedFor(run, uriOf(outside / "secret"));
  ASSERT_EQ(secret.size(), 1u);
  ASSERT_EQ(secret[0].size(), 1u) << secret[0].dump();
  EXPECT_EQ(secret[0].dump().find("root"), std::string::npos) << secret[0].dump();
  EXPECT_EQ(secret[0][0]["message"],
            "mcgen-lsp does not show the 1 diagnostics of this file, which does not look like a "
            "model file: its name does not end in '.mc'");
}

// mcgen_flags.txt is looked for up to the workspace's folder that holds
// the model, and for a model outside the folders in its own folder only.
TEST_F(LanguageServerWorkspace, FlagsFilesAreLookedForUpToTheWorkspacesFolder) {
  const std::string app = "import \"lib.mc\";\ncomponent app { status { T t; } }\n";
  const struct {
    const char* name;
    const char* flagsFile;  // of the case's folder
    bool withFolder;        // the workspace's folder "ws" given to the server
    const char* model;
    bool found;  // the import, through the flags file
  } cases[] = {
      {"a flags file above the workspace's folder", "mcgen_flags.txt", true, "ws/app.mc", false},
      {"the same without folders", "mcgen_flags.txt", false, "ws/app.mc", true},
      {"a flags file in the workspace's folder", "ws/mcgen_flags.txt", true, "ws/sub/app.mc", true},
      {"a model outside the folders, its flags file above it", "mcgen_flags.txt", true,
       "other/app.mc", false},
      {"a model outside the folders, its flags file beside it", "other/mcgen_flags.txt", true,
       "other/app.mc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const fs::path root = fs::canonical(caseDir.path());
    writeFiles(root, {{"inc/lib.mc", "status T : int;\n"},
                      {c.flagsFile, "-I\n" + (root / "inc").string() + "\n"},
                      {"ws/", ""},
                      {c.model, app}});
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({opening(root / c.model, app)}, json::object(), c.withFolder ? uriOf(root / "ws") : ""));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json diagnostics = run.diagnosticsOf(uriOf(root / c.model));
    EXPECT_EQ(diagnostics.empty(), c.found) << diagnostics.dump();
  }
}

// The build's commands (mcgen_commands.json) are looked for in the model's
// folder, a build/ folder there, and so up to the workspace's folder, or in
// the one folder named outright; a model they have a command for takes it,
// mcgen_flags.txt being for the others; a file or a command that cannot be
// taken is passed over, and told.
TEST_F(LanguageServerWorkspace, TheBuildsCommandsComeBeforeTheFlagsFileUpToTheWorkspacesFolder) {
  const std::string app = "import \"lib.mc\";\ncomponent app { status { T t; } }\n";
  const std::string model = (top / "ws/app/app.mc").string();
  const std::string inc = (top / "inc").string();
  // A commands file of one command, for `file`, with `more` before it.
  const auto commands = [](const std::string& directory, const std::string& file,
                           std::vector<std::string> more) {
    more.insert(more.begin(), "mcgen");
    more.push_back(file);
    return buildCommandsText({{directory, file, more}});
  };
  const std::string good = commands((top / "ws/build").string(), model, {"-I", inc});
  const std::string flags = "-I\n" + inc + "\n";
  const std::string wrongFlags = "-I\n" + (top / "wrong").string() + "\n";
  const std::string commandsDir = "--commands-dir=" + (top / "out").string();
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> serverArguments;
    bool withFolder;  // the workspace's folder "ws" given to the server
    bool found;       // the import
    std::string told;  // in the client's log; empty: nothing
  } cases[] = {
      {"the build's commands in the workspace's build folder", {{"ws/build/mcgen_commands.json", good}},
       {}, true, true, ""},
      {"in the model's folder, the command's paths relative",
       {{"ws/app/mcgen_commands.json", commands(".", "app.mc", {"-I", "../../inc"})}}, {}, true, true, ""},
      {"above the workspace's folder", {{"mcgen_commands.json", good}}, {}, true, false, ""},
      {"above the model without folders, up to the root", {{"mcgen_commands.json", good}}, {}, false,
       true, ""},
      {"above the workspace's folder, named outright", {{"out/mcgen_commands.json", good}},
       {commandsDir}, true, true, ""},
      {"the folder named outright is the one looked in",
       {{"ws/build/mcgen_commands.json", good}, {"out/mcgen_commands.json", "[]"}}, {commandsDir}, true,
       false, ""},
      {"the build's command before the flags file",
       {{"ws/build/mcgen_commands.json", good}, {"ws/app/mcgen_flags.txt", wrongFlags}}, {}, true, true,
       ""},
      {"the flags file for a model that the build has no command for",
       {{"ws/build/mcgen_commands.json", commands(top.string(), (top / "ws/other.mc").string(), {})},
        {"ws/mcgen_flags.txt", flags}},
       {}, true, true, ""},
      {"a commands file that holds no commands",
       {{"ws/build/mcgen_commands.json", "[{\"directory\": 1}]"}, {"ws/mcgen_flags.txt", flags}}, {},
       true, true,
       (top / "ws/build/mcgen_commands.json").string() +
           ": line 1, column 16: \"directory\" must be a string"},
      {"a command that cannot be taken",
       {{"ws/app/mcgen_commands.json", commands(".", "app.mc", {"-o", "gen"})},
        {"ws/build/mcgen_commands.json", good}},
       {}, true, true,
       (top / "ws/app/mcgen_commands.json").string() + ": the command of " + model +
           ": unknown option '-o'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const fs::path root = fs::canonical(caseDir.path());
    // The case's texts name the fixture's folder; this case's stands in.
    const auto here = [&](std::string text) {
      for (std::size_t at = 0; (at = text.find(top.string(), at)) != std::string::npos;) {
        text.replace(at, top.string().size(), root.string());
        at += root.string().size();
      }
      return text;
    };
    std::vector<std::pair<std::string, std::string>> files = {
        {"inc/lib.mc", "status T : int;\n"}, {"wrong/", ""}, {"ws/app/app.mc", app}};
    for (const auto& [path, text] : c.files) files.emplace_back(path, here(text));
    writeFiles(root, files);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.serverArguments) arguments.push_back(here(argument));
    const LspRun run = runLanguageServer(
        SERVER, arguments,
        sessionOf({opening(root / "ws/app/app.mc", app)}, json::object(),
                  c.withFolder ? uriOf(root / "ws") : ""));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json diagnostics = run.diagnosticsOf(uriOf(root / "ws/app/app.mc"));
    if (c.found) {
      EXPECT_TRUE(diagnostics.empty()) << diagnostics.dump();
    } else {
      ASSERT_FALSE(diagnostics.empty());
      EXPECT_EQ(diagnostics[0]["message"].get<std::string>().rfind("cannot find 'lib.mc'", 0), 0u)
          << diagnostics.dump();
    }
    std::string log;
    for (const json& message : run.messages) {
      if (message.value("method", "") == "window/logMessage") {
        log += message["params"]["message"].get<std::string>() + "\n";
      }
    }
    if (c.told.empty()) {
      EXPECT_EQ(log.find("mcgen_commands.json"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find(here(c.told)), std::string::npos) << log;
    }
  }
}

// A newcomer who opens a model after a CMake build finds its imports
// through the build's commands, with no flags file: in the file opened and
// in the workspace's files that the index checks.
TEST_F(LanguageServerWorkspace, AfterACMakeBuildTheImportsAreFoundFromItsCommands) {
  const std::string panel =
      "import \"devices.mc\";\ncomponent panel {\n  status { LEVEL level; }\n}\n";
  writeFiles(workspace,
             {{"CMakeLists.txt",
               cmakeProjectWithModegen("panel", MCGEN_PATH) +
                   "modegen_generate_headers(TARGET devices MODELS lib/devices.mc)\n"
                   "modegen_generate_headers(TARGET panel MODELS app/panel.mc app/closed.mc\n"
                   "  IMPORT_DIRS lib)\n"},
              {"lib/devices.mc", "status LEVEL : int;\n"},
              {"app/panel.mc", panel},
              {"app/closed.mc", "import \"devices.mc\";\ncomponent closed { status { LEVEL l; } }\n"}});
  json references = at(workspace / "lib/devices.mc", 0, 8);
  references["context"] = {{"includeDeclaration", false}};
  const auto session = [&] {
    return runLanguageServer(
        SERVER, {},
        sessionOf({opening(workspace / "app/panel.mc", panel), awaitingIndex(),
                   request(1, "textDocument/definition", at(workspace / "app/panel.mc", 2, 12)),
                   request(2, "textDocument/references", references)},
                  json::object(), uriOf(workspace)));
  };
  const std::string notFound = "cannot find 'devices.mc'";
  const LspRun before = session();
  ASSERT_EQ(before.exitStatus, 0) << before.err;
  for (const char* file : {"app/panel.mc", "app/closed.mc"}) {
    const json diagnostics = before.diagnosticsOf(uriOf(workspace / file));
    ASSERT_FALSE(diagnostics.empty()) << file;
    EXPECT_EQ(diagnostics[0]["message"].get<std::string>().rfind(notFound, 0), 0u) << diagnostics.dump();
  }

  const std::string failed = builtCMakeProject(workspace, CMAKE_COMMAND_PATH);
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(fs::exists(workspace / "build/mcgen_commands.json"));
  ASSERT_FALSE(fs::exists(workspace / "app/mcgen_flags.txt"));
  const LspRun after = session();
  ASSERT_EQ(after.exitStatus, 0) << after.err;
  for (const char* file : {"app/panel.mc", "app/closed.mc"}) {
    SCOPED_TRACE(file);
    const json diagnostics = after.diagnosticsOf(uriOf(workspace / file));
    EXPECT_TRUE(diagnostics.is_null() || diagnostics.empty()) << diagnostics.dump();
  }
  EXPECT_EQ(after.answerTo(1)["result"]["uri"], uriOf(workspace / "lib/devices.mc"))
      << after.answerTo(1).dump();
  std::set<std::string> users;
  const json found = after.answerTo(2)["result"];
  for (const json& location : found) {
    users.insert(location["uri"].get<std::string>().substr(uriOf(workspace).size()));
  }
  EXPECT_EQ(users, (std::set<std::string>{"/app/closed.mc", "/app/panel.mc"}))
      << after.answerTo(2).dump();
}

// A build that writes its commands while the server runs: the open model
// takes them at its next check, and a model of the index once the client
// says that files changed.
TEST_F(LanguageServerWorkspace, TheBuildsNewCommandsAreTakenWhileTheServerRuns) {
  const std::string panel = "import \"devices.mc\";\ncomponent panel { status { LEVEL l; } }\n";
  const std::string closed = "import \"devices.mc\";\ncomponent closed { status { LEVEL l; } }\n";
  writeFiles(workspace, {{"lib/devices.mc", "status LEVEL : int;\n"},
                         {"app/panel.mc", panel},
                         {"app/closed.mc", closed}});
  const fs::path commands = workspace / "build/mcgen_commands.json";
  const auto command = [&](const char* model) {
    const std::string file = (workspace / model).string();
    return BuildCommand{(workspace / "build").string(), file,
                        {"mcgen", "-I", (workspace / "lib").string(), file}};
  };
  json changed = notification(
      "textDocument/didChange",
      {{"textDocument", {{"uri", uriOf(workspace / "app/panel.mc")}, {"version", 2}}},
       {"contentChanges", {{{"text", panel}}}}});
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(workspace / "app/panel.mc", panel), awaitingIndex(),
                 notification("workspace/didChangeWatchedFiles",
                              {{"changes", {{{"uri", uriOf(commands)}, {"type", 1}}}}}),
                 changed, awaiting("textDocument/publishDiagnostics", "closed.mc")},
                json::object(), uriOf(workspace)),
      [&](std::size_t awaited) {
        // The build, once the index is complete.
        if (awaited == 1) {
          writeFiles(workspace, {{"build/mcgen_commands.json",
                                  buildCommandsText({command("app/panel.mc"), command("app/closed.mc")})}});
        }
      });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const char* file : {"app/panel.mc", "app/closed.mc"}) {
    SCOPED_TRACE(file);
    const std::vector<json> lists = publishedFor(run, uriOf(workspace / file));
    ASSERT_EQ(lists.size(), 2u) << "before the build and after";
    ASSERT_FALSE(lists[0].empty());
    EXPECT_EQ(lists[0][0]["message"].get<std::string>().rfind("cannot find 'devices.mc'", 0), 0u);
    EXPECT_TRUE(lists[1].empty()) << lists[1].dump();
  }
}

// The files that are not open are checked between messages: an answer
// about an open document comes first, then their diagnostics, at most so
// many of a file whatever -fmax-errors says, before an answer that needs
// them all.
TEST_F(LanguageServerWorkspace, FilesThatAreNotOpenNeverHoldUpTheOpenOnesAndTellSoMuch) {
  std::string big;
  for (int i = 0; i < 3000; ++i) {
    big += "component c" + std::to_string(i) + " { status { Unknown" + std::to_string(i) + " v; } }\n";
  }
  writeFiles(workspace, {{"big.mc", big}});
  const std::string small = "component small { }\n";
  const LspRun run = runLanguageServer(
      SERVER, {"-fmax-errors=0"},
      sessionOf({opening(workspace / "small.mc", small),
                 request(1, "textDocument/hover", at(workspace / "small.mc", 0, 11)), awaitingIndex(),
                 everySymbol(2)},
                json::object(), uriOf(workspace)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string bigUri = uriOf(workspace / "big.mc");
  const long hover = indexOf(run, [](const json& m) { return m.value("id", 0) == 1; });
  const long told = indexOf(run, [&](const json& m) {
    return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == bigUri;
  });
  const long symbols = indexOf(run, [](const json& m) { return m.value("id", 0) == 2; });
  EXPECT_GE(hover, 0);
  EXPECT_LT(hover, told);
  EXPECT_LT(told, symbols);
  const std::vector<json> lists = publishedFor(run, bigUri);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].size(), 1001u);
  EXPECT_EQ(lists[0][999]["message"], "unknown status type 'Unknown999'");
  EXPECT_EQ(lists[0][1000]["message"],
            "mcgen-lsp stopped checking this model after 1000 errors, as many as it checks a model "
            "for");

  // Warnings, which no limit of errors stops: so many shown, and the rest
  // counted.
  std::string warned = "status T : int;\ncomponent p { bottom { void go(int x); } }\n";
  for (int i = 0; i < 800; ++i) {
    warned += "component c" + std::to_string(i) + " { status { T t; } }\nrefine c" + std::to_string(i) +
              " { demon T invokes p.go; }\n";
  }
  const LspRun warnings =
      runLanguageServer(SERVER, {}, sessionOf({opening(workspace / "warned.mc", warned)}));
  ASSERT_EQ(warnings.exitStatus, 0) << warnings.err;
  const json shown = warnings.diagnosticsOf(uriOf(workspace / "warned.mc"));
  ASSERT_EQ(shown.size(), 1001u);
  EXPECT_EQ(shown[1000]["message"],
            "600 more diagnostics of this file are not shown: mcgen-lsp shows 1000 of a file");
}

// A folder reached through a symbolic link is the same folder: references
// and rename find a declaration's uses whichever path each file imports it
// by, and edit the file once.
TEST_F(LanguageServerWorkspace, AFileIsOneFileWhateverPathReachesIt) {
  writeFiles(workspace, {{"real/lib.mc", "status T : int;\n"},
                         {"b.mc", "import \"real/lib.mc\";\ncomponent b { status { T t; } }\n"}});
  fs::create_directory_symlink("real", workspace / "link");
  const std::string a = "import \"link/lib.mc\";\ncomponent a { status { T t; } }\n";
  writeFiles(workspace, {{"a.mc", a}});
  json references = at(workspace / "a.mc", 1, 23);
  references["context"] = {{"includeDeclaration", true}};
  json renaming = at(workspace / "a.mc", 1, 23);
  renaming["newName"] = "U";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(workspace / "a.mc", a), awaitingIndex(),
                 request(1, "textDocument/references", references),
                 request(2, "textDocument/rename", renaming)},
                json::object(), uriOf(workspace)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json found = run.answerTo(1);
  std::vector<std::string> places;
  for (const json& location : found["result"]) {
    places.push_back(location["uri"].get<std::string>().substr(uriOf(workspace).size()) + " " +
                     std::to_string(location["range"]["start"]["line"].get<int>()));
  }
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<std::string>{"/a.mc 1", "/b.mc 1", "/link/lib.mc 0"}))
      << found.dump();
  const json changes = run.answerTo(2)["result"]["changes"];
  std::vector<std::string> edited;
  for (const auto& [uri, edits] : changes.items()) {
    edited.push_back(uri.substr(uriOf(workspace).size()) + " " + std::to_string(edits.size()));
  }
  EXPECT_EQ(edited, (std::vector<std::string>{"/a.mc 1", "/b.mc 1", "/link/lib.mc 1"}))
      << changes.dump();
}

}  // namespace
