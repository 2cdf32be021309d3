// mcgen-lsp driven through its standard input and output, as a client
// drives it: one table of cases for each kind of request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Golden.h"
#include "LspSession.h"
#include "Process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string SERVER = MCGEN_LSP_PATH;

json range(int line, int from, int toLine, int to) {
  return {{"start", {{"line", line}, {"character", from}}},
          {"end", {{"line", toLine}, {"character", to}}}};
}

// Text with the folder of a case in place of ROOT, to compare with.
std::string withRoot(std::string text, const fs::path& root) {
  const std::string uriRoot = "file://" + root.string();
  for (std::size_t at = text.find("ROOT"); at != std::string::npos; at = text.find("ROOT", at)) {
    text.replace(at, 4, uriRoot);
    at += uriRoot.size();
  }
  return text;
}

// A small model of two files that imports one into the other, with doc
// comments after the declarations of the one.
const char* const LIB =
    "status STATUS_POSITION : int;  ///< Where the view is.\n"
    "component vp {  ///< The view.\n"
    "  bottom {\n"
    "    void update_view(/** The row. */ int index, float offset);  ///< Redraws it.\n"
    "  }\n"
    "}\n";
const char* const APP =
    "import \"lib.mc\";\n"
    "component sb {\n"
    "  status {\n"
    "    STATUS_POSITION position;\n"
    "  }\n"
    "  top { }\n"
    "}\n"
    "refine sb {\n"
    "  demon STATUS_POSITION invokes vp.update_view;\n"
    "  references vp;\n"
    "}\n";

class LanguageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(folder / "lib.mc", LIB);
    writeFile(folder / "app.mc", APP);
  }
  // The answer to one request on the model, with app.mc open.
  json answer(const std::string& method, const json& params) {
    const LspRun run = runLanguageServer(
        SERVER, {}, sessionOf({opening(folder / "app.mc", APP), request(1, method, params)}));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const json answered = run.answerTo(1);
    EXPECT_FALSE(answered.is_null()) << "no answer to " << method;
    return answered;
  }

  TempDir dir;
  const fs::path folder = fs::canonical(dir.path());
  const fs::path app = folder / "app.mc";
  const fs::path lib = folder / "lib.mc";
};

// Requests and their results, as JSON text; ROOT is the folder's URI.
struct RequestCase {
  const char* name;
  const char* method;
  int line, character;  // in app.mc
  json extra;           // more parameters
  const char* result;
};

TEST_F(LanguageServerTest, NavigationAcrossImports) {
  const RequestCase cases[] = {
      {"definition of a status type used in the other file", "textDocument/definition", 3, 6,
       json::object(),
       R"({"range":{"end":{"character":22,"line":0},"start":{"character":7,"line":0}},"uri":"ROOT/lib.mc"})"},
      {"definition of a component after invokes", "textDocument/definition", 8, 33,
       json::object(),
       R"({"range":{"end":{"character":12,"line":1},"start":{"character":10,"line":1}},"uri":"ROOT/lib.mc"})"},
      {"definition of a service after the component's dot", "textDocument/definition", 8, 37,
       json::object(),
       R"({"range":{"end":{"character":20,"line":3},"start":{"character":9,"line":3}},"uri":"ROOT/lib.mc"})"},
      {"definition of an import is its file", "textDocument/definition", 0, 9, json::object(),
       R"({"range":{"end":{"character":0,"line":0},"start":{"character":0,"line":0}},"uri":"ROOT/lib.mc"})"},
      {"definition where no name is", "textDocument/definition", 5, 1, json::object(), "null"},
      {"references of a component, its declaration included", "textDocument/references", 9, 14,
       {{"context", {{"includeDeclaration", true}}}},
       R"([{"range":{"end":{"character":34,"line":8},"start":{"character":32,"line":8}},"uri":"ROOT/app.mc"},)"
       R"({"range":{"end":{"character":15,"line":9},"start":{"character":13,"line":9}},"uri":"ROOT/app.mc"},)"
       R"({"range":{"end":{"character":12,"line":1},"start":{"character":10,"line":1}},"uri":"ROOT/lib.mc"}])"},
      {"references of a status type without its declaration", "textDocument/references", 8, 10,
       {{"context", {{"includeDeclaration", false}}}},
       R"([{"range":{"end":{"character":19,"line":3},"start":{"character":4,"line":3}},"uri":"ROOT/app.mc"},)"
       R"({"range":{"end":{"character":23,"line":8},"start":{"character":8,"line":8}},"uri":"ROOT/app.mc"}])"},
      {"references of an import are the imports of its file", "textDocument/references", 0, 8,
       {{"context", {{"includeDeclaration", true}}}},
       R"([{"range":{"end":{"character":15,"line":0},"start":{"character":7,"line":0}},"uri":"ROOT/app.mc"}])"},
      {"completion of components after invokes", "textDocument/completion", 8, 32,
       json::object(), R"([{"detail":"component","kind":7,"label":"sb"},{"detail":"component","documentation":{"kind":"markdown","value":"The view."},"kind":7,"label":"vp"}])"},
      {"completion of a component's services after its dot", "textDocument/completion", 8, 35,
       json::object(), R"([{"detail":"bottom service","documentation":{"kind":"markdown","value":"Redraws it."},"kind":2,"label":"update_view"}])"},
      {"completion of a typed prefix", "textDocument/completion", 8, 36, json::object(),
       R"([{"detail":"bottom service","documentation":{"kind":"markdown","value":"Redraws it."},"kind":2,"label":"update_view"}])"},
      {"completion of status types where a variable starts", "textDocument/completion", 3, 4,
       json::object(), R"([{"detail":"status type : int","documentation":{"kind":"markdown","value":"Where the view is."},"kind":22,"label":"STATUS_POSITION"}])"},
      {"completion of a refinement's keywords", "textDocument/completion", 9, 2, json::object(),
       R"([{"kind":14,"label":"demon"},{"kind":14,"label":"references"}])"},
      {"completion of a section's keywords", "textDocument/completion", 5, 2, json::object(),
       R"([{"kind":14,"label":"status"},{"kind":14,"label":"top"},{"kind":14,"label":"bottom"}])"},
      {"completion of declarations' keywords", "textDocument/completion", 7, 0, json::object(),
       R"([{"kind":14,"label":"status"},{"kind":14,"label":"component"},{"kind":14,"label":"refine"},{"kind":14,"label":"import"}])"},
      {"completion of files after import", "textDocument/completion", 0, 8, json::object(),
       R"([{"insertText":"lib.mc","kind":17,"label":"lib.mc"}])"},
      {"prepareRename of a service", "textDocument/prepareRename", 8, 37, json::object(),
       R"({"placeholder":"update_view","range":{"end":{"character":46,"line":8},"start":{"character":35,"line":8}}})"},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    json params = at(app, c.line, c.character);
    params.update(c.extra);
    const json answered = answer(c.method, params);
    EXPECT_EQ(answered["result"].dump(), withRoot(c.result, folder)) << answered.dump();
  }
}

TEST_F(LanguageServerTest, HoverSaysWhatTheHeadersSay) {
  const struct {
    const char* name;
    int line, character;
    std::vector<std::string> says;
  } cases[] = {
      {"a status type: its C++ type, doc comment and uses", 3, 8,
       {"status STATUS_POSITION : int;\n```\nWhere the view is.\n\n", "C++ type `int`",
        "status variable `sb.position`", "the demon of the refinement of `sb`"}},
      {"a component: its doc comment and sections in short", 9, 14,
       {"component vp\n```\nThe view.\n\n", "- bottom: 1 service (`update_view`)", "`vp.H`"}},
      {"a service in a demon: its signature, doc comments and the trigger", 8, 40,
       {"void update_view(int index, float offset)\n```\nRedraws it.\n\n- `index`: The row.\n",
        "A bottom service of `vp`",
        "`sb_status_constraint_STATUS_POSITION_updates_vp`"}},
      {"the provider in a demon: the class that it derives from", 8, 33,
       {"component vp", "the class that `vp`'s implementation derives from"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json answered = answer("textDocument/hover", at(app, c.line, c.character));
    const std::string text = answered["result"]["contents"]["value"].get<std::string>();
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
  }
  EXPECT_TRUE(answer("textDocument/hover", at(app, 6, 0))["result"].is_null());
}

// Over any name of a demon, the hover quotes the trigger layer's C++ as the
// header that mcgen writes spells it.
TEST_F(LanguageServerTest, HoverOverADemonQuotesItsHeader) {
  const auto run = runProcess(MCGEN_PATH, {"-o", "gen", "app.mc"}, folder.string());
  ASSERT_EQ(0, run.exitStatus) << run.err;
  const std::string header =
      readFile((folder / "gen" / "sb_status_constraint_STATUS_POSITION_updates_vp.H").string());
  const std::vector<std::string> quoted = {"vpP->update_view()", "vpP",
                                           "void initializeConstraint(vp::VP* ptr )", "vp::VP"};
  const struct {
    const char* name;
    int character;
  } names[] = {{"the status type", 10}, {"the provider", 33}, {"the service", 40}};
  for (const auto& name : names) {
    SCOPED_TRACE(name.name);
    const json answered = answer("textDocument/hover", at(app, 8, name.character));
    const std::string text = answered["result"]["contents"]["value"].get<std::string>();
    for (const std::string& code : quoted) {
      EXPECT_NE(text.find("`" + code + "`"), std::string::npos) << code << " in\n" << text;
      EXPECT_NE(header.find(code), std::string::npos) << code << " in\n" << header;
    }
  }
}

TEST_F(LanguageServerTest, RenameEditsEveryFileOrSaysWhyNot) {
  const struct {
    const char* name;
    int line, character;
    const char* newName;
    const char* result;  // the edits, or the refusal's message
  } cases[] = {
      {"a component, in both files", 9, 14, "view",
       R"({"changes":{"ROOT/app.mc":[{"newText":"view","range":{"end":{"character":34,"line":8},"start":{"character":32,"line":8}}},)"
       R"({"newText":"view","range":{"end":{"character":15,"line":9},"start":{"character":13,"line":9}}}],)"
       R"("ROOT/lib.mc":[{"newText":"view","range":{"end":{"character":12,"line":1},"start":{"character":10,"line":1}}}]}})"},
      {"a C++ keyword", 9, 14, "class", "cannot rename to 'class': 'class' is a C++ keyword"},
      {"not a name", 9, 14, "2x", "cannot rename to '2x': '2x' is not a name"},
      {"a clash with another component", 9, 14, "sb",
       "cannot rename to 'sb': 'sb' is declared already"},
      {"a name that the generated code takes", 3, 8, "DATATYPE",
       "cannot rename to 'DATATYPE': mcgen would reject the result: "},
      {"an import", 0, 9, "x", "only a status type, a component or a service can be renamed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json params = at(app, c.line, c.character);
    params["newName"] = c.newName;
    const json answered = answer("textDocument/rename", params);
    if (answered.contains("error")) {
      const std::string message = answered["error"]["message"].get<std::string>();
      EXPECT_EQ(message.substr(0, std::string(c.result).size()), c.result);
    } else {
      EXPECT_EQ(answered["result"].dump(), withRoot(c.result, folder));
    }
  }
}

TEST_F(LanguageServerTest, SymbolsTokensAndQuickFixes) {
  const json symbols = answer("textDocument/documentSymbol", {{"textDocument", {{"uri", uriOf(app)}}}});
  std::vector<std::string> tree;
  for (const json& symbol : symbols["result"]) {
    std::string line = symbol["name"].get<std::string>();
    for (const json& child : symbol.value("children", json::array())) {
      line += " [" + child["name"].get<std::string>();
      for (const json& grandchild : child.value("children", json::array())) {
        line += " " + grandchild["name"].get<std::string>();
      }
      line += "]";
    }
    tree.push_back(line);
  }
  EXPECT_EQ(tree, (std::vector<std::string>{"sb [status position] [top]", "refine sb"}));

  const json found = answer("workspace/symbol", {{"query", "VIEW"}});
  ASSERT_EQ(found["result"].size(), 1u) << found.dump();
  EXPECT_EQ(found["result"][0]["name"], "update_view");
  EXPECT_EQ(found["result"][0]["containerName"], "vp");

  // Tokens of the first lines: import "lib.mc"; component sb { status {
  const json tokens = answer("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uriOf(app)}}}});
  const std::vector<int> data = tokens["result"]["data"].get<std::vector<int>>();
  ASSERT_GE(data.size(), 25u);
  EXPECT_EQ(std::vector<int>(data.begin(), data.begin() + 25),
            (std::vector<int>{0, 0, 6, 0, 0,  0, 7, 8, 6, 0,  1, 0, 9, 0, 0,  0, 10, 2, 2, 0,
                              1, 2, 6, 0, 0}));
}

// Comments are tokens too, one on each line that a comment spans.
TEST_F(LanguageServerTest, CommentsAreTokensOnEachOfTheirLines) {
  const fs::path lamp = folder / "lamp.mc";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(lamp, "// lamp\ncomponent c { } /* a\n b */\n"),
                 request(1, "textDocument/semanticTokens/full",
                         {{"textDocument", {{"uri", uriOf(lamp)}}}})}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.answerTo(1)["result"]["data"].get<std::vector<int>>(),
            (std::vector<int>{0, 0, 7, 8, 0,  1, 0, 9, 0, 0,  0, 10, 1, 2, 0,  0, 6, 4, 8, 0,
                              1, 0, 5, 8, 0}));
}

// Files of the workspace's folder that no open file reads count for
// references, rename and symbols.
TEST_F(LanguageServerTest, FilesThatAreNotOpenCount) {
  writeFile(folder / "other.mc", "import \"lib.mc\";\ncomponent user { }\nrefine user { references vp; }\n");
  json references = at(app, 9, 14);
  references["context"] = {{"includeDeclaration", false}};
  json renaming = at(app, 9, 14);
  renaming["newName"] = "view";
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(app, APP), awaitingIndex(), request(1, "textDocument/references", references),
                 request(2, "textDocument/rename", renaming),
                 request(3, "workspace/symbol", {{"query", "user"}})},
                json::object(), uriOf(folder)));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> places;
  const json found = run.answerTo(1);
  for (const json& location : found["result"]) {
    places.push_back(fs::path(location["uri"].get<std::string>()).filename().string() + " " +
                     std::to_string(location["range"]["start"]["line"].get<int>()));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"app.mc 8", "app.mc 9", "other.mc 2"}));
  const json changes = run.answerTo(2)["result"]["changes"];
  EXPECT_EQ(changes.size(), 3u) << changes.dump();
  EXPECT_TRUE(changes.contains(uriOf(folder / "other.mc"))) << changes.dump();
  EXPECT_EQ(run.answerTo(3)["result"].size(), 1u);
}

// A byte order mark at the start of a file is no character, as editors
// read it: the places in the file are those of the file without it.
TEST_F(LanguageServerTest, AByteOrderMarkIsNoCharacter) {
  writeFile(lib, "\xEF\xBB\xBF" + std::string(LIB));
  const json answered = answer("textDocument/definition", at(app, 3, 6));
  EXPECT_EQ(
      answered["result"].dump(),
      withRoot(R"({"range":{"end":{"character":22,"line":0},"start":{"character":7,"line":0}},"uri":"ROOT/lib.mc"})",
               folder));
}

// Formatting is mcgen --format's layout, as one edit of the whole text.
TEST_F(LanguageServerTest, FormattingIsMcgensLayout) {
  const struct {
    const char* name;
    std::string text;
    const char* result;  // the edits, or the refusal's message
  } cases[] = {
      {"a text laid out otherwise", "status   T:int;\ncomponent c{status{T t;}}\n",
       R"([{"newText":"status T : int;\ncomponent c {\n  status {\n    T t;\n  }\n}\n","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":0}}}])"},
      {"a text laid out already", "status T : int;\n", "[]"},
      {"a text that does not parse", "component {\n",
       "cannot format a file that does not parse: expected a name, found '{'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({opening(app, c.text),
                   request(1, "textDocument/formatting",
                           {{"textDocument", {{"uri", uriOf(app)}}},
                            {"options", {{"tabSize", 2}, {"insertSpaces", true}}}})}));
    const json answered = run.answerTo(1);
    if (answered.contains("error")) {
      EXPECT_EQ(answered["error"]["message"], c.result);
    } else {
      EXPECT_EQ(answered["result"].dump(), c.result);
    }
  }
}

// A misspelt name's suggestion is a preferred quick fix, as mcgen prints it.
TEST_F(LanguageServerTest, EverySuggestionIsAPreferredQuickFix) {
  const std::string misspelt = std::string(APP).replace(std::string(APP).find("STATUS_POSITION position"), 15, "STATUS_POSITON");
  const LspRun run = runLanguageServer(
      SERVER, {},
      sessionOf({opening(app, misspelt),
                 request(1, "textDocument/codeAction",
                         {{"textDocument", {{"uri", uriOf(app)}}},
                          {"range", range(3, 0, 3, 30)},
                          {"context", {{"diagnostics", json::array()}}}})}));
  const json actions = run.answerTo(1)["result"];
  ASSERT_EQ(actions.size(), 1u) << actions.dump();
  EXPECT_EQ(actions[0]["isPreferred"], true);
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["edit"].dump(),
            withRoot(R"({"changes":{"ROOT/app.mc":[{"newText":"STATUS_POSITION","range":{"end":{"character":18,"line":3},"start":{"character":4,"line":3}}}]}})", folder));
}

}  // namespace
