// mcgen-lsp's index of a workspace of thousands of model files, built on
// threads of its own while the open files are answered: references, rename
// and workspace symbols count every file once it is complete, and a rename
// before then is refused; and a server that keeps up: a cancelled request
// ends with RequestCancelled, and an edit that comes while its document is
// checked makes that check's diagnostics never sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LspSession.h"
#include "Process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string SERVER = MCGEN_LSP_PATH;

// A workspace as monorepos have them: lib/units.mc declares a status type,
// and each of `files` models app/gG/cK.mc (a hundred a folder) has a
// component with a variable of it and a demon on it: two uses a file.
const int GROUP = 100;
fs::path modelOf(const fs::path& root, int k) {
  return root / "app" / ("g" + std::to_string(k / GROUP)) / ("c" + std::to_string(k) + ".mc");
}
std::string textOf(int k) {
  const std::string name = "c" + std::to_string(k);
  return "import \"../../lib/units.mc\";\ncomponent " + name + " {\n  status {\n    LEVEL level;\n  }\n"
         "  top {\n    void on_level();\n  }\n}\nrefine " + name + " {\n  demon LEVEL invokes " + name +
         ".on_level;\n}\n";
}
void writeWorkspace(const fs::path& root, int files) {
  fs::create_directories(root / "lib");
  writeFile(root / "lib/units.mc", "status LEVEL : int;\n");
  for (int k = 0; k < files; ++k) {
    if (k % GROUP == 0) fs::create_directories(modelOf(root, k).parent_path());
    writeFile(modelOf(root, k), textOf(k));
  }
}

// The start of a session without its `initialized`, which starts the index.
std::string initializing(const std::string& rootUri, const json& capabilities = json::object()) {
  return frame({{"jsonrpc", "2.0"},
                {"id", 1000},
                {"method", "initialize"},
                {"params", {{"processId", nullptr}, {"capabilities", capabilities}, {"rootUri", rootUri}}}});
}
std::string ending() {
  return frame({{"jsonrpc", "2.0"}, {"id", 1001}, {"method", "shutdown"}}) +
         frame({{"jsonrpc", "2.0"}, {"method", "exit"}});
}

class LanguageServerIndex : public ::testing::Test {
 protected:
  TempDir dir;
  const fs::path root = fs::canonical(dir.path());
};

// Every file counts: references of the status type in each, a rename that
// edits each, and the last file's component among the workspace's symbols.
TEST_F(LanguageServerIndex, EveryFileOfAWorkspaceOfThousandsCounts) {
  const int files = 3000;
  writeWorkspace(root, files);
  const fs::path first = modelOf(root, 0);
  json references = at(first, 3, 5);  // the variable's LEVEL
  references["context"] = {{"includeDeclaration", true}};
  json renaming = at(first, 3, 5);
  renaming["newName"] = "STAGE";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(first, textOf(0)), awaitingIndex(), request(1, "textDocument/references", references),
                 request(2, "textDocument/rename", renaming),
                 request(3, "workspace/symbol", {{"query", "c" + std::to_string(files - 1)}})},
                json::object(), uriOf(root)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json found = run.answerTo(1)["result"];
  std::set<std::string> uris;
  for (const json& location : found) uris.insert(location["uri"].get<std::string>());
  EXPECT_EQ(found.size(), 2u * files + 1) << "every use and the declaration";
  EXPECT_EQ(uris.size(), files + 1u);
  const json changes = run.answerTo(2)["result"]["changes"];
  EXPECT_EQ(changes.size(), files + 1u) << "every file that uses it";
  std::size_t edits = 0;
  for (const auto& [uri, list] : changes.items()) edits += list.size();
  EXPECT_EQ(edits, 2u * files + 1);
  EXPECT_EQ(changes[uriOf(modelOf(root, files - 1))],
            json::parse(R"([{"newText":"STAGE","range":{"end":{"character":9,"line":3},"start":{"character":4,"line":3}}},)"
                        R"({"newText":"STAGE","range":{"end":{"character":13,"line":10},"start":{"character":8,"line":10}}}])"));
  const json symbols = run.answerTo(3)["result"];
  ASSERT_EQ(symbols.size(), 1u) << symbols.dump();
  EXPECT_EQ(symbols[0]["location"]["uri"], uriOf(modelOf(root, files - 1)));
  // Complete: no message says otherwise.
  for (const json& message : run.messages) {
    EXPECT_NE(message.value("method", ""), "window/showMessage") << message.dump();
  }
}

// Before the index is complete, rename and prepareRename are refused, saying
// why, and references are answered with a warning that they may miss some.
TEST_F(LanguageServerIndex, BeforeTheIndexIsCompleteARenameIsRefused) {
  writeWorkspace(root, 300);
  const fs::path first = modelOf(root, 0);
  json renaming = at(first, 3, 5);
  renaming["newName"] = "STAGE";
  json references = at(first, 3, 5);
  references["context"] = {{"includeDeclaration", true}};
  // The index starts once the client says it is initialized: these come
  // before.
  const std::string input =
      initializing(uriOf(root)) + frame(opening(first, textOf(0))) +
      frame(request(1, "textDocument/prepareRename", at(first, 3, 5))) +
      frame(request(2, "textDocument/rename", renaming)) +
      frame(request(3, "textDocument/references", references)) +
      frame(notification("initialized")) + ending();
  const LspRun run = runLanguageServer(SERVER, {}, input);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string refusal =
      "cannot rename 'LEVEL' yet: mcgen-lsp has not yet indexed all of the workspace's model files (0 "
      "of 0 found so far), and a rename must change every file that uses it";
  for (const int id : {1, 2}) {
    const json answered = run.answerTo(id);
    ASSERT_TRUE(answered.contains("error")) << answered.dump();
    EXPECT_EQ(answered["error"]["message"], refusal);
    EXPECT_EQ(answered["error"]["code"], -32803);
  }
  EXPECT_EQ(run.answerTo(3)["result"].size(), 3u) << "the open file's own check";
  bool warned = false;
  for (const json& message : run.messages) {
    if (message.value("method", "") == "window/showMessage") {
      EXPECT_EQ(message["params"]["message"],
                "references may be incomplete: mcgen-lsp has not yet indexed all of the workspace's "
                "model files (0 of 0 found so far)");
      warned = true;
    }
  }
  EXPECT_TRUE(warned);
}

// A client that shows progress is asked to, and is shown the index's.
TEST_F(LanguageServerIndex, AClientThatShowsProgressSeesTheIndexs) {
  writeWorkspace(root, 200);
  const json answer = {{"jsonrpc", "2.0"}, {"id", "mcgen-lsp/index/create"}, {"result", nullptr}};
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({awaiting("window/workDoneProgress/create"), answer, awaiting("$/progress", "\"end\"")},
                {{"window", {{"workDoneProgress", true}}}}, uriOf(root)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> kinds;
  for (const json& message : run.messages) {
    if (message.value("method", "") == "window/workDoneProgress/create") {
      EXPECT_EQ(message["params"]["token"], "mcgen-lsp/index");
    }
    if (message.value("method", "") != "$/progress") continue;
    EXPECT_EQ(message["params"]["token"], "mcgen-lsp/index");
    const json& value = message["params"]["value"];
    kinds.push_back(value["kind"]);
    if (value["kind"] == "begin") {
      EXPECT_EQ(value["title"], "Indexing");
    } else if (value["kind"] == "end") {
      EXPECT_EQ(value["message"], "201 model files");
    }
  }
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.front(), "begin");
  EXPECT_EQ(kinds.back(), "end");

  // A client that does not is not asked.
  const LspRun quiet = runLanguageServer(SERVER, {}, sessionOf({awaitingIndex()}, json::object(), uriOf(root)));
  for (const json& message : quiet.messages) {
    EXPECT_NE(message.value("method", ""), "window/workDoneProgress/create");
    EXPECT_NE(message.value("method", ""), "$/progress");
  }
}

// A model large enough that its check takes a while (some hundreds of
// milliseconds): what comes behind it is read meanwhile.
std::string largeModel() {
  std::string text = "status T : int;\n";
  for (int c = 0; text.size() < (std::size_t{3} << 20); ++c) {
    text += "component c" + std::to_string(c) + " {\n  status {\n    T v0;\n    T v1;\n  }\n"
            "  top {\n    void s0(int a, float b);\n  }\n}\n";
  }
  return text;
}

// A request cancelled before its answer was made gets RequestCancelled;
// the requests around it are answered, in order.
TEST_F(LanguageServerIndex, ACancelledRequestEndsWithRequestCancelled) {
  const fs::path file = root / "large.mc";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(file, largeModel()), request(1, "textDocument/hover", at(file, 0, 8)),
                 request(2, "textDocument/hover", at(file, 0, 8)),
                 notification("$/cancelRequest", {{"id", 2}}),
                 request(3, "textDocument/hover", at(file, 0, 8)),
                 // Of no request that waits: ignored.
                 notification("$/cancelRequest", {{"id", 99}})}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json cancelled = run.answerTo(2);
  ASSERT_TRUE(cancelled.contains("error")) << cancelled.dump();
  EXPECT_EQ(cancelled["error"]["code"], -32800);
  EXPECT_EQ(cancelled["error"]["message"], "the request was cancelled");
  std::vector<int> answered;
  for (const json& message : run.messages) {
    if (message.contains("id") && !message.contains("method")) answered.push_back(message["id"]);
  }
  EXPECT_EQ(answered, (std::vector<int>{1000, 1, 2, 3, 1001}));
  EXPECT_TRUE(run.answerTo(1).contains("result"));
  EXPECT_TRUE(run.answerTo(3).contains("result"));
}

// An edit that comes while the document's check runs makes that check out
// of date: its diagnostics are never sent, the next text's are, and a
// request behind the edit is answered from the next text.
TEST_F(LanguageServerIndex, AnEditDuringACheckSupersedesIt) {
  const fs::path file = root / "large.mc";
  // The first text's last line names a type that is not there.
  const std::string wrong = largeModel() + "component last { status { Missing m; } }\n";
  const std::string right = "status T : int;\ncomponent c { status { T t; } }\n";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(file, wrong),
                 notification("textDocument/didChange",
                              {{"textDocument", {{"uri", uriOf(file)}, {"version", 2}}},
                               {"contentChanges", {{{"text", right}}}}}),
                 request(1, "textDocument/hover", at(file, 1, 11))}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<json> published;
  for (const json& message : run.messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") published.push_back(message["params"]);
  }
  ASSERT_EQ(published.size(), 1u) << "only the last text's";
  EXPECT_EQ(published[0]["version"], 2);
  EXPECT_EQ(published[0]["diagnostics"], json::array());
  EXPECT_NE(run.answerTo(1)["result"].dump().find("component c"), std::string::npos)
      << run.answerTo(1).dump();
}

}  // namespace

namespace {

// The counts that the index's last message gives: files checked, and those
// taken as the stored index has them.
std::pair<int, int> countsOf(const LspRun& run) {
  for (const json& message : run.messages) {
    const std::string text = message.value("method", "") == "window/logMessage"
                                 ? message["params"]["message"].get<std::string>()
                                 : "";
    const std::size_t colon = text.find("model files: ");
    if (text.rfind("mcgen-lsp indexed", 0) != 0 || colon == std::string::npos) continue;
    const auto number = [](std::string digits) {
      digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
      return std::stoi(digits);
    };
    const std::size_t checked = colon + 13, comma = text.find(" checked, ", checked);
    return {number(text.substr(checked, comma - checked)),
            number(text.substr(comma + 10, text.find(' ', comma + 10) - comma - 10))};
  }
  return {-1, -1};
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The index is kept under the workspace's .cache/mcgen-lsp/: a second start
// on the same tree checks only what changed. A stored index cut short,
// changed, of another version of the server or of another tree (a copy, or
// a new tree where the old one was) is not taken, and the files are
// checked again; the answers are complete either way.
TEST_F(LanguageServerIndex, TheStoredIndexIsTakenOnlyForItsOwnTreeAsItWasWritten) {
  const int files = 300;
  const fs::path index = root / ".cache/mcgen-lsp/index";
  const auto session = [&](const fs::path& tree) {
    const fs::path first = modelOf(tree, 0);
    json references = at(first, 3, 5);
    references["context"] = {{"includeDeclaration", true}};
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({opening(first, textOf(0)), awaitingIndex(), request(1, "textDocument/references", references)},
                  json::object(), uriOf(tree)));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.answerTo(1)["result"].size(), 2u * files + 1) << "every use, whatever the stored index";
    return run;
  };
  const auto changeByte = [&](std::size_t fromEnd) {
    std::string text = readAll(index);
    text[text.size() - fromEnd] ^= 1;
    writeFile(index, text);
  };
  const struct {
    const char* name;
    std::function<fs::path()> before;  // changes the stored index or the tree; the tree to open
    int checked;
  } cases[] = {
      {"the first start", [&] { writeWorkspace(root, files); return root; }, files + 1},
      {"a second start on the same tree", [&] { return root; }, 0},
      {"a model changed since", [&] { writeFile(modelOf(root, 7), textOf(7) + "// more\n"); return root; }, 1},
      {"a stored index cut short", [&] {
         fs::resize_file(index, fs::file_size(index) / 2);
         return root;
       }, files + 1},
      {"a stored index changed in its tables", [&] { changeByte(100); return root; }, files + 1},
      {"a stored index of another version of the server", [&] {
         std::string text = readAll(index);
         const std::size_t at = text.find(MODEGEN_VERSION);
         EXPECT_NE(at, std::string::npos);
         text[at] = text[at] == '9' ? '8' : '9';
         writeFile(index, text);
         return root;
       }, files + 1},
      {"a copy of the tree with its stored index", [&] {
         const fs::path copy = root.parent_path() / (root.filename().string() + "-copy");
         fs::remove_all(copy);
         fs::copy(root, copy, fs::copy_options::recursive);
         return copy;
       }, files + 1},
      {"a new tree where the old one was", [&] {
         const fs::path old = root.parent_path() / (root.filename().string() + "-old");
         fs::remove_all(old);
         fs::copy(root, old, fs::copy_options::recursive);
         fs::remove_all(root);
         fs::rename(old, root);
         return root;
       }, files + 1},
      {"not a file of the index at all", [&] { writeFile(index, "status T : int;\n"); return root; }, files + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path tree = c.before();
    const LspRun run = session(tree);
    EXPECT_EQ(countsOf(run), std::make_pair(c.checked, files + 1 - c.checked));
    EXPECT_TRUE(fs::is_regular_file(tree / ".cache/mcgen-lsp/index"));
    if (tree != root) fs::remove_all(tree);
  }
}

// Where the workspace's folder cannot hold .cache/mcgen-lsp/ (here a file
// named .cache is in the way), the index is kept in the user's cache folder.
TEST_F(LanguageServerIndex, TheIndexIsKeptInTheUsersCacheWhereTheTreeCannotHoldIt) {
  writeWorkspace(root, 20);
  writeFile(root / ".cache", "");
  TempDir cache;
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string kept = before ? before : "";
  ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  const LspRun first = runLanguageServer(SERVER, {}, sessionOf({awaitingIndex()}, json::object(), uriOf(root)));
  const LspRun second = runLanguageServer(SERVER, {}, sessionOf({awaitingIndex()}, json::object(), uriOf(root)));
  if (before) {
    ::setenv("XDG_CACHE_HOME", kept.c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
  EXPECT_EQ(countsOf(first), std::make_pair(21, 0));
  EXPECT_EQ(countsOf(second), std::make_pair(0, 21));
  std::vector<fs::path> stored;
  for (const auto& entry : fs::recursive_directory_iterator(cache.path())) {
    if (entry.path().filename() == "index") stored.push_back(entry.path());
  }
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].parent_path().parent_path(), cache.path() / "mcgen-lsp");
}
