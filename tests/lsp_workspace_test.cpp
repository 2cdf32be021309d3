// mcgen-lsp keeps to the workspace a client opens: it tells of and edits
// the files of the workspace's folders and those that open documents read,
// never a file outside that a cloned repository's imports or flags point
// at; it tells a file apart by what it is, not by the path that reaches it;
// and the files that are not open never hold up the answers about those
// that are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LspSession.h"
#include "Process.h"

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
