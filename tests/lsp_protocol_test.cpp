// mcgen-lsp as the protocol sees it: the life of a session, what it does
// with what it cannot take, positions as clients count them, and
// diagnostics that say what mcgen says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "LspSession.h"
#include "Process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string SERVER = MCGEN_LSP_PATH;

json change(const fs::path& path, int version, json changes) {
  return notification("textDocument/didChange",
                      {{"textDocument", {{"uri", uriOf(path)}, {"version", version}}},
                       {"contentChanges", std::move(changes)}});
}

std::string frameText(const std::string& content) {
  return "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
}

const std::string INITIALIZE = frame(request(1, "initialize", {{"capabilities", json::object()}}));

// JSON text of arrays nested `depth` deep.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
const std::string SHUTDOWN = frame(request(2, "shutdown"));
const std::string EXIT = frame(notification("exit"));

// What a session gives for input it cannot take: each answered as the
// protocol says, and the server goes on to the end.
TEST(LanguageServerProtocol, TakesWhateverComesAndGoesOn) {
  const struct {
    const char* name;
    std::string input;
    int exitStatus;
    // The errors answered, as "id code", in order.
    std::vector<std::string> errors;
  } cases[] = {
      {"shutdown then exit", INITIALIZE + SHUTDOWN + EXIT, 0, {}},
      {"exit without shutdown", INITIALIZE + EXIT, 1, {}},
      {"the input ends without exit", INITIALIZE + SHUTDOWN, 1, {}},
      {"a request before initialize", frame(request(7, "textDocument/hover")) + INITIALIZE + SHUTDOWN + EXIT,
       0, {"7 -32002"}},
      {"a notification before initialize is dropped",
       frame(notification("textDocument/didOpen", {{"bad", 1}})) + INITIALIZE + SHUTDOWN + EXIT, 0, {}},
      {"malformed JSON", INITIALIZE + frameText("{\"jsonrpc\": ") + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"binary bytes", INITIALIZE + frameText(std::string("\xff\x00\x81", 3)) + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"JSON that is no message", INITIALIZE + frameText("[1,2]") + SHUTDOWN + EXIT, 0,
       {"null -32600"}},
      {"an unknown method", INITIALIZE + frame(request(5, "mcgen/unknown")) + SHUTDOWN + EXIT, 0,
       {"5 -32601"}},
      {"an unknown notification is ignored",
       INITIALIZE + frame(notification("$/unknown")) + SHUTDOWN + EXIT, 0, {}},
      {"parameters of the wrong type",
       INITIALIZE + frame(request(5, "textDocument/hover", {{"textDocument", 3}})) + SHUTDOWN + EXIT,
       0, {"5 -32602"}},
      {"a header without Content-Length",
       INITIALIZE + "Content-Type: x\r\n\r\n" + SHUTDOWN + EXIT, 0, {"null -32700"}},
      {"a Content-Length that is no number",
       INITIALIZE + "Content-Length: 1x\r\n\r\n" + SHUTDOWN + EXIT, 0, {"null -32700"}},
      // A bad header, each with a body: the server reads on at the next
      // Content-Length (here the shutdown's, right after the body).
      {"a header without Content-Length, with a body",
       INITIALIZE + "Content-Type: x\r\n\r\n{\"a\":1}" + SHUTDOWN + EXIT, 0, {"null -32700"}},
      {"a Content-Length that is no number, with a body",
       INITIALIZE + "Content-Length: x\r\n\r\n{}" + SHUTDOWN + EXIT, 0, {"null -32700"}},
      {"a negative Content-Length",
       INITIALIZE + "Content-Length: -5\r\n\r\n{\"jsonrpc\":\"2.0\"}" + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"a Content-Length in hex",
       INITIALIZE + "Content-Length: 0x10\r\n\r\n{\"jsonrpc\":\"2\"}" + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"a Content-Length with a sign", INITIALIZE + "Content-Length: +2\r\n\r\n{}" + SHUTDOWN + EXIT,
       0, {"null -32700"}},
      {"an empty Content-Length", INITIALIZE + "Content-Length: \r\n\r\n{}" + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"a second Content-Length that differs",
       INITIALIZE + "Content-Length: 2\r\nContent-Length: 99999\r\n\r\n{}" + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"a second Content-Length that agrees",
       INITIALIZE + "Content-Length: 2\r\ncontent-length: 2\r\n\r\n{}" + SHUTDOWN + EXIT, 0,
       {"null -32600"}},
      {"a bad header followed by a megabyte of blanks",
       INITIALIZE + "Content-Length: x\r\n\r\n" + std::string(1 << 20, ' ') + SHUTDOWN + EXIT, 0,
       {"null -32700"}},
      {"a bad header's body running into the next header",
       INITIALIZE + "Content-Length: -1\r\n{}" + SHUTDOWN + EXIT, 0, {"null -32700"}},
      {"a request after shutdown", INITIALIZE + SHUTDOWN + frame(request(9, "textDocument/hover")) + EXIT,
       0, {"9 -32600"}},
      {"initialize twice", INITIALIZE + frame(request(3, "initialize")) + SHUTDOWN + EXIT, 0,
       {"3 -32803"}},
      {"params nested a million deep", INITIALIZE +
           frameText(R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":)" +
                     nested(1000000) + "}") + SHUTDOWN + EXIT,
       0, {"5 -32600"}},
      {"an id nested a million deep, before initialize",
       frameText(R"({"jsonrpc":"2.0","method":"initialize","id":)" + nested(1000000) + "}") +
           INITIALIZE + SHUTDOWN + EXIT,
       0, {"null -32600"}},
      {"two ids, the second nested a million deep: the last one counts, as in any message",
       INITIALIZE + frameText(R"({"jsonrpc":"2.0","id":5,"method":"initialize","id":)" +
                              nested(1000000) + "}") + SHUTDOWN + EXIT,
       0, {"null -32600"}},
      {"two ids, the first nested deep: the last one counts",
       INITIALIZE + frameText(R"({"jsonrpc":"2.0","id":)" + nested(100) +
                              R"(,"method":"textDocument/hover","id":7})") + SHUTDOWN + EXIT,
       0, {"7 -32600"}},
      {"a notification nested deep in a string's company",
       INITIALIZE + frameText(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"a":"[[[","b":)" +
                              nested(1000000) + "}}") + SHUTDOWN + EXIT,
       0, {"null -32600"}},
      {"JSON nested a million deep that ends short, with an id", INITIALIZE +
           frameText(R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":)" +
                     nested(1000000)) + SHUTDOWN + EXIT,
       0, {"null -32700"}},
      {"nesting as deep as the server takes, the message itself one level", INITIALIZE +
           frameText(R"({"jsonrpc":"2.0","id":5,"method":"mcgen/unknown","params":)" + nested(63) + "}") +
           SHUTDOWN + EXIT,
       0, {"5 -32601"}},
      {"a message larger than the server takes",
       INITIALIZE + "Content-Length: 67108865\r\n\r\n" + std::string(67108865, ' ') + SHUTDOWN + EXIT,
       0, {"null -32700"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LspRun run = runLanguageServer(SERVER, {}, c.input);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(run.unframed, "");
    std::vector<std::string> errors;
    for (const json& message : run.messages) {
      if (message.contains("error")) {
        errors.push_back(message["id"].dump() + " " + message["error"]["code"].dump());
      }
    }
    EXPECT_EQ(errors, c.errors);
  }
}

// What initialize advertises, from the table of methods: each capability
// for the method that it names, and the encoding agreed on.
TEST(LanguageServerProtocol, InitializeAdvertisesTheCapabilitiesOfTheMethodsTaken) {
  const LspRun run = runLanguageServer(SERVER, {}, INITIALIZE + SHUTDOWN + EXIT);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  json answered = run.answerTo(1)["result"];
  ASSERT_TRUE(answered.contains("serverInfo")) << answered.dump();
  EXPECT_EQ(answered["serverInfo"]["name"], "mcgen-lsp");
  answered.erase("serverInfo");  // its version changes
  EXPECT_TRUE(matchesGolden(answered.dump(2) + "\n", "lsp/initialize.json"));
}

// The diagnostics of mcgen's text, as "LINE:COLUMN: severity: message [-Wname]",
// with its notes in order, each as "  note LINE:COLUMN: message".
std::vector<std::string> mcgenDiagnostics(const std::string& err, const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  const std::regex place("^" + file + ":([0-9]+):([0-9]+): (error|warning|note): (.*)$");
  const std::regex other("^[^ ].*:[0-9]+:[0-9]+: (error|warning): .*$");
  bool inFile = false;  // the last diagnostic is about the file
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, place)) {
      if (std::regex_match(line, other)) inFile = false;
      continue;
    }
    const std::string where = match[1].str() + ":" + match[2].str();
    if (match[3] != "note") {
      inFile = true;
      lines.push_back(where + ": " + match[3].str() + ": " + match[4].str());
    } else if (inFile) {
      lines.push_back("  note " + where + ": " + match[4].str());
    }
  }
  return lines;
}

std::vector<std::string> serverDiagnostics(const json& diagnostics, const std::string& uri) {
  std::vector<std::string> lines;
  for (const json& d : diagnostics) {
    const auto placeOf = [](const json& range) {
      return std::to_string(range["start"]["line"].get<int>() + 1) + ":" +
             std::to_string(range["start"]["character"].get<int>() + 1);
    };
    std::string line = placeOf(d["range"]) + ": " + (d["severity"] == 1 ? "error" : "warning") +
                       ": " + d["message"].get<std::string>();
    if (d.contains("code")) line += " [" + d["code"].get<std::string>() + "]";
    lines.push_back(line);
    for (const json& note : d.value("relatedInformation", json::array())) {
      if (note["location"]["uri"] != uri) continue;
      lines.push_back("  note " + placeOf(note["location"]["range"]) + ": " +
                      note["message"].get<std::string>());
    }
  }
  return lines;
}

// Every model of the diagnostics cases gives in the editor what mcgen
// prints for it, with the same warning options, at the same places (the
// client counts in bytes here, as mcgen's columns do).
TEST(LanguageServerProtocol, DiagnosticsAreMcgensForEveryCase) {
  const fs::path cases = fs::path(MODEGEN_TEST_DATA_DIR) / "diagnostics";
  std::size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.path().extension() != ".mc") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::vector<std::string> warnings;
    std::ifstream args(fs::path(entry.path()).replace_extension(".args"));
    for (std::string line; std::getline(args, line);) {
      if (line.rfind("-W", 0) == 0 || line == "--werror" || line.rfind("-fmax-errors=", 0) == 0) {
        warnings.push_back(line);
      }
    }
    TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    fs::copy(entry.path(), folder / name);
    if (fs::exists(cases / "files")) fs::copy(cases / "files", folder / "files", fs::copy_options::recursive);
    std::vector<std::string> arguments = {"-o", "out"};
    arguments.insert(arguments.end(), warnings.begin(), warnings.end());
    arguments.push_back(name);
    const ProcessResult mcgen = runProcess(MCGEN_PATH, arguments, folder);
    const std::string text = [&] {
      std::ifstream in(folder / name, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      return all.str();
    }();
    // An editor sends only UTF-8: a file that is none (UTF-16, a program)
    // cannot be opened in one as text.
    try {
      (void)json(text).dump();
    } catch (const json::type_error&) {
      continue;
    }
    std::vector<std::string> flags = warnings;
    const LspRun run = runLanguageServer(
        SERVER, flags,
        sessionOf({opening(folder / name, text)},
                  {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    json published = run.diagnosticsOf(uriOf(folder / name));
    if (published.is_null()) published = json::array();
    EXPECT_EQ(serverDiagnostics(published, uriOf(folder / name)), mcgenDiagnostics(mcgen.err, name));
    ++compared;
  }
  EXPECT_GT(compared, 40u);
}

// Positions in the encoding agreed on: UTF-16 unless the client offers
// UTF-8; CRLF line ends and tabs count as mcgen counts them.
TEST(LanguageServerProtocol, PositionsAsTheClientCounts) {
  TempDir dir;
  const fs::path file = fs::canonical(dir.path()) / "m.mc";
  // 'é' is two bytes and one UTF-16 unit, '𝄞' four bytes and two units.
  const std::string text = "// é𝄞\r\ncomponent c {\r\n\tstatus { /* é𝄞 */ Nope n; }\r\n}\r\n";
  const auto offering = [](json encodings) {
    return json{{"general", {{"positionEncodings", std::move(encodings)}}}};
  };
  const struct {
    const char* name;
    json capabilities;
    const char* agreed;
    int character;  // where 'Nope' starts on the third line
  } cases[] = {
      {"UTF-16 by default", json::object(), "utf-16", 20},
      {"UTF-8 when offered", offering({"utf-16", "utf-8"}), "utf-8", 23},
      {"UTF-32 when it is all that is offered", offering({"utf-32"}), "utf-32", 19},
      {"UTF-8 when offered as clangd's offsetEncoding", {{"offsetEncoding", {"utf-8", "utf-16"}}},
       "utf-8", 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json& capabilities = c.capabilities;
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({opening(file, text),
                   request(1, "textDocument/hover",
                           {{"textDocument", {{"uri", uriOf(file)}}},
                            {"position", {{"line", 2}, {"character", c.character + 1}}}}),
                   request(2, "textDocument/hover",
                           {{"textDocument", {{"uri", uriOf(file)}}},
                            {"position", {{"line", 99}, {"character", 99}}}})},
                  capabilities));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json agreed = run.answerTo(1000)["result"];
    EXPECT_EQ(agreed["capabilities"]["positionEncoding"], c.agreed);
    if (capabilities.contains("offsetEncoding")) {
      EXPECT_EQ(agreed["offsetEncoding"], c.agreed);
    }
    const json diagnostics = run.diagnosticsOf(uriOf(file));
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["range"].dump(),
              json({{"start", {{"line", 2}, {"character", c.character}}},
                    {"end", {{"line", 2}, {"character", c.character + 4}}}})
                  .dump());
    EXPECT_TRUE(run.answerTo(2)["result"].is_null());
  }
}

// A position inside a character (a byte of UTF-8 after its first, the
// second unit of a UTF-16 pair) stands for the character's start: an edit
// there never splits it.
TEST(LanguageServerProtocol, APositionInsideACharacterIsItsStart) {
  TempDir dir;
  const fs::path file = fs::canonical(dir.path()) / "m.mc";
  // "é" is bytes 3 and 4 of the first line, "𝄞" UTF-16 units 5 and 6.
  const std::string text = "// \xC3\xA9 \xF0\x9D\x84\x9E\nstatus   T : int;\n";
  const struct {
    const char* name;
    const char* encoding;
    int character;
    const char* formatted;  // the first line of the text that formatting gives
  } cases[] = {
      {"UTF-8, inside 'é'", "utf-8", 4, "// x\xC3\xA9 \xF0\x9D\x84\x9E"},
      {"UTF-8, inside '𝄞'", "utf-8", 8, "// \xC3\xA9 x\xF0\x9D\x84\x9E"},
      {"UTF-16, inside '𝄞'", "utf-16", 6, "// \xC3\xA9 x\xF0\x9D\x84\x9E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json insertion = {{"range", {{"start", {{"line", 0}, {"character", c.character}}},
                                       {"end", {{"line", 0}, {"character", c.character}}}}},
                            {"text", "x"}};
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({opening(file, text), change(file, 2, json::array({insertion})),
                   request(1, "textDocument/formatting",
                           {{"textDocument", {{"uri", uriOf(file)}}},
                            {"options", {{"tabSize", 2}, {"insertSpaces", true}}}})},
                  {{"general", {{"positionEncodings", {c.encoding}}}}}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json edits = run.answerTo(1)["result"];
    ASSERT_EQ(edits.size(), 1u) << edits.dump();
    const std::string formatted = edits[0]["newText"].get<std::string>();
    EXPECT_EQ(formatted.substr(0, formatted.find('\n')), c.formatted);
  }
}

// A URI with a control character in its path, raw or escaped, names no
// file the server reads: the document is not opened, and the client's log
// says so.
TEST(LanguageServerProtocol, URIsWithControlCharactersAreRefused) {
  TempDir dir;
  const std::string folder = uriOf(fs::canonical(dir.path()));
  const std::string model = "component c { status { Nope n; } }\n";
  const struct {
    const char* name;
    std::string uri;
    bool opened;
  } cases[] = {
      {"a raw NUL", folder + "/a" + std::string(1, '\0') + "b.mc", false},
      {"an escaped NUL", folder + "/a%00b.mc", false},
      {"an escaped line feed", folder + "/a%0Ab.mc", false},
      {"a raw line feed", folder + "/a\nb.mc", false},
      {"an escaped unit separator", folder + "/a%1fb.mc", false},
      {"an escaped DEL", folder + "/a%7Fb.mc", false},
      {"an escaped blank", folder + "/a%20b.mc", true},
      {"bytes of UTF-8, escaped", folder + "/%C3%A9.mc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json open = notification(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", c.uri}, {"languageId", "mc"}, {"version", 1}, {"text", model}}}});
    const LspRun run = runLanguageServer(
        SERVER, {},
        sessionOf({open, request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", c.uri}}}})}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    bool published = false, logged = false;
    for (const json& message : run.messages) {
      published = published || message.value("method", "") == "textDocument/publishDiagnostics";
      logged = logged || message.value("method", "") == "window/logMessage";
    }
    EXPECT_EQ(published, c.opened);
    EXPECT_EQ(logged, !c.opened);
    EXPECT_EQ(run.answerTo(1)["result"].size(), c.opened ? 1u : 0u);
  }
}

// Diagnostics follow each change, full or incremental, reach the importers
// of a changed file, and are cleared when fixed.
TEST(LanguageServerProtocol, DiagnosticsFollowEveryChange) {
  TempDir dir;
  const fs::path folder = fs::canonical(dir.path());
  const fs::path app = folder / "app.mc", lib = folder / "lib.mc", gone = folder / "gone.mc";
  writeFile(lib, "status TYPE_A : int;\n");
  writeFile(gone, "status G : int;\n");
  const std::string appText = "import \"lib.mc\";\nimport \"gone.mc\";\ncomponent app { status { TYPE_A t; G g; } }\n";
  const auto messagesOf = [&](const LspRun& run, const fs::path& path) {
    std::vector<std::string> found;
    for (const json& message : run.messages) {
      if (message.value("method", "") != "textDocument/publishDiagnostics" ||
          message["params"]["uri"] != uriOf(path)) {
        continue;
      }
      std::string line;
      for (const json& d : message["params"]["diagnostics"]) line += d["message"].get<std::string>() + ";";
      found.push_back(line);
    }
    return found;
  };
  const json renameT = change(lib, 2, {{{"range", {{"start", {{"line", 0}, {"character", 7}}},
                                                  {"end", {{"line", 0}, {"character", 13}}}}},
                                        {"text", "TYPE_B"}}});
  const json renameBack = change(lib, 3, {{{"text", "status TYPE_A : int;\n"}}});
  // Each step after the last one's diagnostics, as a user types.
  const auto told = [](const fs::path& path) {
    return awaiting("textDocument/publishDiagnostics", "\"" + uriOf(path) + "\"");
  };
  std::vector<json> steps = {opening(app, appText), told(app), opening(lib, "status TYPE_A : int;\n"),
                             told(lib), renameT, told(app), renameBack, told(app)};
  const LspRun edits = runLanguageServer(SERVER, {}, sessionOf(steps));
  ASSERT_EQ(edits.exitStatus, 0) << edits.err;
  EXPECT_EQ(messagesOf(edits, app),
            (std::vector<std::string>{"", "unknown status type 'TYPE_A'; did you mean 'TYPE_B'?;", ""}));
  // Checked on open and found right: one empty list, and none after.
  EXPECT_EQ(messagesOf(edits, lib), std::vector<std::string>{""});

  // An importer in the workspace's folder that is not open hears of the
  // change too, once the index has checked it again; found right at the
  // start, it is not told so.
  writeFile(app, appText);
  const LspRun closedImporter = runLanguageServer(
      SERVER, {},
      sessionOf({opening(lib, "status TYPE_A : int;\n"), awaitingIndex(), renameT, told(app),
                 renameBack, told(app)},
                json::object(), uriOf(folder)));
  ASSERT_EQ(closedImporter.exitStatus, 0) << closedImporter.err;
  EXPECT_EQ(messagesOf(closedImporter, app),
            (std::vector<std::string>{"unknown status type 'TYPE_A'; did you mean 'TYPE_B'?;", ""}));

  // A file that vanishes from the disk is found nowhere.
  fs::remove(gone);
  const LspRun vanished = runLanguageServer(
      SERVER, {}, sessionOf({opening(app, appText), notification("workspace/didChangeWatchedFiles", {{"changes", json::array()}})}));
  ASSERT_EQ(vanished.exitStatus, 0);
  ASSERT_EQ(messagesOf(vanished, app).size(), 1u);
  EXPECT_EQ(messagesOf(vanished, app)[0], "cannot find 'gone.mc'; looked in '" + folder.string() + "';");
}

// Import folders and warning options from mcgen_flags.txt above the model,
// relative to its folder, and from the server's command line.
TEST(LanguageServerProtocol, ImportFoldersFromFlagsFilesAndTheCommandLine) {
  TempDir dir;
  const fs::path folder = fs::canonical(dir.path());
  const fs::path app = folder / "models/app.mc";
  const std::string text =
      "import \"lib.mc\";\nimport \"other.mc\";\ncomponent app { status { T t; U u; } }\n"
      "refine app { demon T invokes p.go; }\n";
  writeFiles(folder, {{"inc/lib.mc", "status T : int;\ncomponent p { bottom { void go(int x); } }\n"},
                     {"more/other.mc", "status U : int;\n"},
                     {"mcgen_flags.txt", "-I\ninc\r\n-Wno-bottom-service\n"},
                     {"models/app.mc", text}});
  const LspRun run = runLanguageServer(SERVER, {"-I", (folder / "more").string()},
                                       sessionOf({opening(app, text)}));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> messages;
  for (const json& d : run.diagnosticsOf(uriOf(app))) messages.push_back(d.value("code", "") + " " + d["message"].get<std::string>());
  ASSERT_EQ(messages.size(), 1u) << run.diagnosticsOf(uriOf(app)).dump();
  EXPECT_EQ(messages[0].substr(0, 22), "-Wtrigger-arguments se");
}

// With "--lint" in mcgen_flags.txt, the server shows lint's findings too,
// as warnings named after their rules; a set that is none is told in the
// log, and the flags file is not used.
TEST(LanguageServerProtocol, LintFindingsWhenTheFlagsFileAsksForThem) {
  const std::string text = "status LEVEL : int;\ncomponent Gauge { status { LEVEL level; } }\n";
  const struct {
    const char* name;
    std::string flags;
    std::vector<std::string> diagnostics;  // "SEVERITY CODE MESSAGE"
  } cases[] = {
      {"no lint", "-Wno-trigger-arguments\n", {}},
      {"the standard set, a rule turned off", "--lint\n-Wno-lint-unused-component\n",
       {"2 -Wlint-component-name component 'Gauge' is not named in lower case with underscores; "
        "did you mean 'gauge'?"}},
      {"the minimal set", "--lint=minimal\n", {}},
      {"a set that is none", "--lint=maximal\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    const fs::path app = folder / "app.mc";
    writeFiles(folder, {{"mcgen_flags.txt", c.flags}, {"app.mc", text}});
    const LspRun run = runLanguageServer(SERVER, {}, sessionOf({opening(app, text)}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> diagnostics;
    for (const json& d : run.diagnosticsOf(uriOf(app))) {
      diagnostics.push_back(std::to_string(d.value("severity", 0)) + " " + d.value("code", "") +
                            " " + d["message"].get<std::string>());
    }
    EXPECT_EQ(c.diagnostics, diagnostics);
    bool told = false;
    for (const json& message : run.messages) {
      told = told || (message.value("method", "") == "window/logMessage" &&
                      message["params"].value("message", "").find(
                          "option '--lint' takes 'minimal', 'standard' or 'comments', not "
                          "'maximal'") != std::string::npos);
    }
    EXPECT_EQ(c.flags == "--lint=maximal\n", told);
  }
}

}  // namespace

namespace {

// The options that say how a model is checked are described in
// mcgen-lsp's help as in mcgen's, entry by entry, from the one table.
TEST(LanguageServerCommandLine, HelpDescribesTheSharedOptionsAsMcgensHelpDoes) {
  const ProcessResult server = runProcess(SERVER, {"--help"}, fs::current_path());
  const ProcessResult mcgen = runProcess(MCGEN_PATH, {"--help"}, fs::current_path());
  ASSERT_EQ(server.exitStatus, 0) << server.err;
  ASSERT_EQ(mcgen.exitStatus, 0) << mcgen.err;
  // The entries between the heading of the shared options and the
  // server's own: each starts with "  -".
  const std::string heading = "options, as mcgen takes them, for every model:\n";
  const std::size_t from = server.out.find(heading);
  const std::size_t to = server.out.find("  -h, --help");
  ASSERT_NE(from, std::string::npos) << server.out;
  ASSERT_NE(to, std::string::npos) << server.out;
  const std::string shared = server.out.substr(from + heading.size(), to - from - heading.size());
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < shared.size();) {
    const std::size_t next = shared.find("\n  -", at);
    const std::size_t end = next == std::string::npos ? shared.size() : next + 1;
    entries.push_back(shared.substr(at, end - at));
    at = end;
  }
  EXPECT_EQ(entries.size(), 4u) << shared;
  for (const std::string& entry : entries) EXPECT_NE(mcgen.out.find(entry), std::string::npos) << entry;
}

}  // namespace
