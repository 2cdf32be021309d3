// Measures mcgen-lsp as a client sees it, through the protocol: on a model
// of 10,000 lines over 20 files, the time from a one-character change to
// its diagnostics, and the answers to hover, definition and completion
// right after each change (medians over the changes); and the server's
// memory after the first change and after many. With tblgen-lsp-server
// found (Debian: mlir-16-tools), the same on a TableGen description of the
// same size, measured the same way in the same run.
//
// Then two large documents, each beside its floor: documentSymbol on a model
// of 8 MB, its time and the server's peak memory while it answers, beside
// the check of the same text on its opening; and one didChange of 4,000
// small changes on a document of 1 MB, beside one change of the whole text
// to the same result (each followed by a hover, so that its answer says
// that the change was taken).
//
// Then a workspace of many model files (100,000 by default), as monorepos
// have them: lib/units.mc declares `status LEVEL : int;`, and each
// app/gN/cK.mc (a hundred a folder) has a component with a LEVEL variable
// and a demon on it. Beside its floors, in the same run: the index built
// from nothing (the server's cache removed) against reading every file
// (walk and read, one thread, as `cat` does), a second start to complete
// references against a stat of every file (walk and stat, one thread); the
// time to diagnostics after a one-character change of an open file while the
// index builds; references, workspace/symbol and rename once it is built;
// and the server's resident memory then.
//
// usage: lsp_bench [--edits N] [--memory-edits N] [--tblgen PATH] [--large-only]
//                  [--symbols-mb N] [--changed-mb N] [--workspace N] [--workspace-only]
//                  [MCGEN_LSP]
//   --edits: the changes the medians are over (100)
//   --memory-edits: the changes before memory is measured again (10000)
//   --tblgen: tblgen-lsp-server to compare with ("" for none)
//   --large-only: only the two large documents
//   --symbols-mb: the size of the model that documentSymbol is asked of (8)
//   --changed-mb: the size of the document of the 4,000 changes (1)
//   --workspace: the model files of the workspace (100000; 0 for none)
//   --workspace-only: only the workspace
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FILES = 20;
constexpr int LINES_A_FILE = 500;

// A language server on the other end of two pipes.
class Server {
 public:
  explicit Server(const std::vector<std::string>& command) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot run " + words[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toServer = in[1];
    fromServer = out[0];
  }
  ~Server() {
    ::close(toServer);
    ::close(fromServer);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  void send(const json& message) {
    const std::string content = message.dump();
    const std::string framed =
        "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
    for (std::size_t at = 0; at < framed.size();) {
      const ssize_t put = ::write(toServer, framed.data() + at, framed.size() - at);
      if (put <= 0) throw std::runtime_error("the server is gone");
      at += static_cast<std::size_t>(put);
    }
  }

  // Messages until one that `wanted` takes.
  json until(const std::function<bool(const json&)>& wanted) {
    while (true) {
      json message = next();
      if (wanted(message)) return message;
    }
  }
  json answerTo(int id) {
    return until([&](const json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); });
  }
  json diagnosticsOf(const std::string& uri) {
    return until([&](const json& m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
    });
  }

  // The resident memory of the server, in KiB: now, and at its peak since
  // the start or the last resetPeak().
  long residentKiB() const { return statusField("VmRSS:"); }
  long peakKiB() const { return statusField("VmHWM:"); }
  // Where the system lets the peak be reset (Linux 4.0 and later); false
  // where it does not, and the peak is then that of the whole run.
  bool resetPeak() const {
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
  }

 private:
  long statusField(const std::string& name) const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    }
    return -1;
  }

  json next() {
    while (true) {
      const std::size_t headerEnd = buffer.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const std::size_t lengthAt = buffer.find("Content-Length: ");
        const std::size_t length = std::stoul(buffer.substr(lengthAt + 16, headerEnd));
        if (buffer.size() >= headerEnd + 4 + length) {
          // When the whole message was there, before it is read: a large
          // answer takes this end longer to parse than the server to send.
          receivedAt = Clock::now();
          receivedBytes = length;
          json message = json::parse(buffer.substr(headerEnd + 4, length));
          buffer.erase(0, headerEnd + 4 + length);
          return message;
        }
      }
      char chunk[65536];
      const ssize_t got = ::read(fromServer, chunk, sizeof chunk);
      if (got <= 0) throw std::runtime_error("the server ended");
      buffer.append(chunk, static_cast<std::size_t>(got));
    }
  }

  pid_t pid = 0;
  int toServer = -1, fromServer = -1;
  std::string buffer;

 public:
  // Of the last message received: when its last byte came, and its size.
  Clock::time_point receivedAt;
  std::size_t receivedBytes = 0;
};

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string uriOf(const fs::path& path) { return "file://" + path.string(); }

// One language's files and where to ask: the file that is changed, at a
// place where one character makes an error and takes it away again, and
// the places of a use to hover and go to, and of completion.
struct Workload {
  std::vector<fs::path> files;  // the first is opened and changed
  std::string languageId;
  int changeLine = 0, changeCharacter = 0;
  char good = 0, bad = 0;
  int useLine = 0, useCharacter = 0;
  std::optional<std::pair<int, int>> completionAt;

  void place(std::pair<int, int> change, char goodCharacter, char badCharacter,
             std::pair<int, int> use) {
    std::tie(changeLine, changeCharacter) = change;
    good = goodCharacter;
    bad = badCharacter;
    std::tie(useLine, useCharacter) = use;
  }
};

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A component of 13 lines, the status types S{k}_0 to S{k}_19 its
// variables' types; the service s0, which demons invoke, takes no
// arguments.
void writeComponent(std::ostream& out, int k, int c) {
  out << "component c" << k << "_" << c << " {\n  status {\n";
  for (int v = 0; v < 3; ++v) out << "    S" << k << "_" << (c + v) % 20 << " v" << v << ";\n";
  out << "  }\n  top {\n    void s0();\n";
  for (int s = 1; s < 4; ++s) out << "    void s" << s << "(int a, float b);\n";
  out << "  }\n}\n";
}

// One model file of at least `bytes` bytes: the status types, then
// components, each after a comment line; the lines of the comments into
// `commentLines`.
std::string largeModel(std::size_t bytes, std::vector<int>* commentLines = nullptr) {
  std::ostringstream out;
  int line = 0;
  for (int t = 0; t < 20; ++t, ++line) out << "status S0_" << t << " : int;\n";
  for (int c = 0; static_cast<std::size_t>(out.tellp()) < bytes; ++c, line += 14) {
    if (commentLines) commentLines->push_back(line);
    out << "// c0_" << c << "\n";
    writeComponent(out, 0, c);
  }
  return out.str();
}

// Models: file k declares status types and components, and imports file
// k+1; the first file's last line refines a component of the last file.
Workload writeModel(const fs::path& dir) {
  Workload work;
  work.languageId = "mc";
  for (int k = 0; k < FILES; ++k) {
    const fs::path path = dir / ("m" + std::to_string(k) + ".mc");
    std::ofstream out(path);
    int lines = 0;
    if (k + 1 < FILES) {
      out << "import \"m" << k + 1 << ".mc\";\n";
      ++lines;
    }
    for (int t = 0; t < 20; ++t, ++lines) out << "status S" << k << "_" << t << " : int;\n";
    for (int c = 0; lines + 13 <= LINES_A_FILE - 2; ++c) {
      writeComponent(out, k, c);
      lines += 13;
    }
    out << "refine c" << k << "_0 { demon S" << k << "_0 invokes c" << k << "_1.s0; }\n";
    out << "// end\n";
    work.files.push_back(path);
  }
  // The first file: line 2 is "status S0_0 : int;", its first component's
  // first variable on line 24 uses S0_0; its 'S' comes and goes.
  work.place({23, 4}, 'S', 'X', {23, 6});
  work.completionAt = std::make_pair(23, 4);
  return work;
}

// TableGen: file k defines a class and records, and includes file k+1.
Workload writeTableGen(const fs::path& dir) {
  Workload work;
  work.languageId = "tablegen";
  for (int k = 0; k < FILES; ++k) {
    const fs::path path = dir / ("t" + std::to_string(k) + ".td");
    std::ofstream out(path);
    int lines = 0;
    if (k + 1 < FILES) {
      out << "include \"t" << k + 1 << ".td\"\n";
      ++lines;
    }
    out << "class C" << k << "<int x> {\n  int v = x;\n}\n";
    lines += 3;
    for (int d = 0; lines < LINES_A_FILE - 1; ++d, ++lines) {
      out << "def D" << k << "_" << d << " : C" << k << "<" << d << ">;\n";
    }
    out << "// end\n";
    work.files.push_back(path);
  }
  // Line 5 of the first file: "def D0_0 : C0<0>;", its class's 'C' comes and goes.
  work.place({4, 11}, 'C', 'X', {4, 12});
  return work;
}

struct Figures {
  double diagnostics = 0, hover = 0, definition = 0, completion = -1;
  long firstKiB = 0, laterKiB = 0;
};

// A session's start: initialize, with the workspace's folder when not
// empty, and initialized.
void start(Server& server, const std::string& rootUri) {
  json params = {{"processId", nullptr}, {"capabilities", json::object()}};
  if (!rootUri.empty()) params["rootUri"] = rootUri;
  server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", params}});
  server.answerTo(1);
  server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
}

void open(Server& server, const std::string& uri, const std::string& languageId,
          const std::string& text) {
  server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", uri}, {"languageId", languageId},
                                             {"version", 1}, {"text", text}}}}}});
}

void finish(Server& server, int id) {
  server.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "shutdown"}});
  server.answerTo(id);
  server.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
}

json positionIn(const std::string& uri, int line, int character) {
  return json{{"textDocument", {{"uri", uri}}},
              {"position", {{"line", line}, {"character", character}}}};
}

Figures measure(const std::vector<std::string>& command, const Workload& work, int edits,
                int memoryEdits) {
  Server server(command);
  const fs::path& file = work.files[0];
  const std::string uri = uriOf(file);
  start(server, uriOf(file.parent_path()));
  open(server, uri, work.languageId, readAll(file));
  server.diagnosticsOf(uri);
  int version = 1, id = 10;
  const auto position = [&](int line, int character) { return positionIn(uri, line, character); };
  const auto edit = [&] {
    ++version;
    const char put = version % 2 == 0 ? work.bad : work.good;
    const json range = {{"start", {{"line", work.changeLine}, {"character", work.changeCharacter}}},
                        {"end", {{"line", work.changeLine}, {"character", work.changeCharacter + 1}}}};
    const Clock::time_point start = Clock::now();
    server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                 {"params", {{"textDocument", {{"uri", uri}, {"version", version}}},
                             {"contentChanges", {{{"range", range}, {"text", std::string(1, put)}}}}}}});
    server.diagnosticsOf(uri);
    return millisecondsSince(start);
  };
  const auto ask = [&](const char* method, json params) {
    const Clock::time_point start = Clock::now();
    server.send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", method}, {"params", std::move(params)}});
    server.answerTo(id);
    return millisecondsSince(start);
  };
  std::vector<double> diagnostics, hovers, definitions, completions;
  for (int i = 0; i < edits; ++i) {
    diagnostics.push_back(edit());
    // After the change back, so that the use has its declaration again.
    if (version % 2 == 1) {
      hovers.push_back(ask("textDocument/hover", position(work.useLine, work.useCharacter)));
      definitions.push_back(ask("textDocument/definition", position(work.useLine, work.useCharacter)));
      if (work.completionAt) {
        completions.push_back(ask("textDocument/completion",
                                  position(work.completionAt->first, work.completionAt->second)));
      }
    }
    if (i == 0) {
      // The first change's memory, measured once it settled.
      ask("textDocument/hover", position(0, 0));
    }
  }
  Figures figures;
  figures.diagnostics = median(diagnostics);
  figures.hover = median(hovers);
  figures.definition = median(definitions);
  if (!completions.empty()) figures.completion = median(completions);
  // Memory after the first change of a fresh run of changes, and after many.
  edit();
  figures.firstKiB = server.residentKiB();
  for (int i = 1; i < memoryEdits; ++i) edit();
  figures.laterKiB = server.residentKiB();
  finish(server, ++id);
  return figures;
}

// The two large documents, each beside its floor.
struct LargeFigures {
  std::size_t symbolsModelBytes = 0, symbolsAnswerBytes = 0;
  double openMs = 0, symbolsMs = 0;
  long openPeakKiB = 0, symbolsPeakKiB = 0;  // above the resident memory before
  bool peakReset = false;                    // else the peaks are the run's
  std::size_t changedBytes = 0;
  int changes = 0;
  double changesMs = 0, wholeMs = 0;
};

LargeFigures measureLarge(const std::string& command, std::size_t symbolsBytes,
                          std::size_t changedBytes) {
  LargeFigures figures;
  const std::string uri = "file:///lsp-bench/large.mc";  // open, not on disk
  {
    Server server({command});
    start(server, "");
    const std::string text = largeModel(symbolsBytes);
    figures.symbolsModelBytes = text.size();
    long before = server.residentKiB();
    figures.peakReset = server.resetPeak();
    Clock::time_point started = Clock::now();
    open(server, uri, "mc", text);
    server.diagnosticsOf(uri);
    figures.openMs = std::chrono::duration<double, std::milli>(server.receivedAt - started).count();
    figures.openPeakKiB = server.peakKiB() - before;
    before = server.residentKiB();
    server.resetPeak();
    started = Clock::now();
    server.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/documentSymbol"},
                 {"params", {{"textDocument", {{"uri", uri}}}}}});
    server.answerTo(2);
    figures.symbolsMs = std::chrono::duration<double, std::milli>(server.receivedAt - started).count();
    figures.symbolsAnswerBytes = server.receivedBytes;
    figures.symbolsPeakKiB = server.peakKiB() - before;
    finish(server, 3);
  }
  {
    Server server({command});
    start(server, "");
    std::vector<int> comments;
    const std::string text = largeModel(changedBytes, &comments);
    figures.changedBytes = text.size();
    open(server, uri, "mc", text);
    server.diagnosticsOf(uri);
    // 4,000 insertions of a letter after the "//" of comments spread over
    // the text, in order; and the text they make.
    figures.changes = 4000;
    json changes = json::array();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    for (int i = 0; i < figures.changes; ++i) {
      const int line = comments[static_cast<std::size_t>(i) * comments.size() /
                                static_cast<std::size_t>(figures.changes)];
      changes.push_back({{"range", {{"start", {{"line", line}, {"character", 2}}},
                                    {"end", {{"line", line}, {"character", 2}}}}},
                         {"text", "x"}});
      lines[static_cast<std::size_t>(line)].insert(2, "x");
    }
    std::string changed;
    for (const std::string& line : lines) changed += line;
    int id = 10, version = 1;
    // The change, and a request whose answer comes once it is taken.
    const auto change = [&](json contentChanges) {
      const Clock::time_point started = Clock::now();
      server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                   {"params", {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                               {"contentChanges", std::move(contentChanges)}}}});
      server.send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "textDocument/hover"},
                   {"params", positionIn(uri, 0, 0)}});
      server.answerTo(id);
      return std::chrono::duration<double, std::milli>(server.receivedAt - started).count();
    };
    figures.wholeMs = change({{{"text", changed}}});
    change({{{"text", text}}});
    figures.changesMs = change(std::move(changes));
    finish(server, ++id);
  }
  return figures;
}

void printLarge(const LargeFigures& f) {
  const auto mib = [](long kib) { return static_cast<double>(kib) / 1024; };
  std::printf("\nLarge documents, in ms; peak memory above the resident memory before, in MiB%s\n\n",
              f.peakReset ? "" : " (the system kept no peak of its own: the run's peak)");
  std::printf("| %-44s | %9s | %9s | %11s |\n", "request", "ms", "peak MiB", "B / model B");
  std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(11, '-').c_str(),
              std::string(11, '-').c_str(), std::string(13, '-').c_str());
  const double model = static_cast<double>(f.symbolsModelBytes);
  char name[96];
  std::snprintf(name, sizeof name, "open and check, %.1f MB (the floor)", model / 1e6);
  std::printf("| %-44s | %9.1f | %9.1f | %11.1f |\n", name, f.openMs, mib(f.openPeakKiB),
              static_cast<double>(f.openPeakKiB) * 1024 / model);
  std::snprintf(name, sizeof name, "documentSymbol, %.1f MB (answer %.1f MB)", model / 1e6,
                static_cast<double>(f.symbolsAnswerBytes) / 1e6);
  std::printf("| %-44s | %9.1f | %9.1f | %11.1f |\n", name, f.symbolsMs, mib(f.symbolsPeakKiB),
              static_cast<double>(f.symbolsPeakKiB) * 1024 / model);
  std::snprintf(name, sizeof name, "didChange, whole text, %.1f MB (the floor)",
                static_cast<double>(f.changedBytes) / 1e6);
  std::printf("| %-44s | %9.1f | %9s | %11s |\n", name, f.wholeMs, "-", "-");
  std::snprintf(name, sizeof name, "didChange, %d changes, %.1f MB", f.changes,
                static_cast<double>(f.changedBytes) / 1e6);
  std::printf("| %-44s | %9.1f | %9s | %11s |\n", name, f.changesMs, "-", "-");
}

void printRow(const std::string& name, const Figures& f) {
  char completion[32] = "-";
  if (f.completion >= 0) std::snprintf(completion, sizeof completion, "%.2f", f.completion);
  std::printf("| %-22s | %11.2f | %7.2f | %10.2f | %10s | %9ld | %9ld |\n", name.c_str(),
              f.diagnostics, f.hover, f.definition, completion, f.firstKiB, f.laterKiB);
}

// ---- A workspace of many files

std::string workspaceModel(int k) {
  const std::string name = "c" + std::to_string(k);
  return "import \"../../lib/units.mc\";\ncomponent " + name + " {\n  status {\n    LEVEL level;\n  }\n"
         "  top {\n    void on_level();\n  }\n}\nrefine " + name + " {\n  demon LEVEL invokes " + name +
         ".on_level;\n}\n";
}

fs::path workspaceFile(const fs::path& root, int k) {
  return root / "app" / ("g" + std::to_string(k / 100)) / ("c" + std::to_string(k) + ".mc");
}

void writeWorkspace(const fs::path& root, int files) {
  fs::create_directories(root / "lib");
  std::ofstream(root / "lib/units.mc") << "status LEVEL : int;\n";
  for (int k = 0; k < files; ++k) {
    if (k % 100 == 0) fs::create_directories(workspaceFile(root, k).parent_path());
    std::ofstream(workspaceFile(root, k)) << workspaceModel(k);
  }
}

// The floors: every model file found and read, or found and looked at, on
// one thread.
double readEveryFile(const fs::path& root, bool read, std::size_t& bytes) {
  const Clock::time_point started = Clock::now();
  bytes = 0;
  std::vector<char> buffer(1 << 16);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".mc") continue;
    if (read) {
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        bytes += static_cast<std::size_t>(got);
      }
      if (fd >= 0) ::close(fd);
    } else {
      struct stat status {};
      if (::stat(entry.path().c_str(), &status) == 0) bytes += static_cast<std::size_t>(status.st_size);
    }
  }
  return millisecondsSince(started);
}

bool isIndexed(const json& message) {
  return message.value("method", "") == "window/logMessage" &&
         message["params"]["message"].get<std::string>().rfind("mcgen-lsp indexed", 0) == 0;
}

struct WorkspaceFigures {
  int files = 0;
  std::size_t bytes = 0;
  double catMs = 0, statMs = 0, coldMs = 0, warmMs = 0;
  double changeMs = 0;
  int changes = 0;
  double referencesMs = 0, symbolsMs = 0, renameMs = 0;
  std::size_t references = 0, renamed = 0;
  long indexedKiB = 0, afterKiB = 0;
  std::string coldLog, warmLog;
};

WorkspaceFigures measureWorkspace(const std::string& command, const fs::path& root, int files) {
  WorkspaceFigures figures;
  figures.files = files + 1;
  writeWorkspace(root, files);
  std::size_t bytes = 0;
  figures.catMs = readEveryFile(root, true, figures.bytes);
  figures.statMs = readEveryFile(root, false, bytes);
  const fs::path opened = workspaceFile(root, 0);
  const std::string uri = uriOf(opened), text = workspaceModel(0);
  json references = positionIn(uri, 3, 5);
  references["context"] = {{"includeDeclaration", true}};
  {
    fs::remove_all(root / ".cache");
    const Clock::time_point started = Clock::now();
    Server server({command});
    start(server, uriOf(root));
    open(server, uri, "mc", text);
    server.diagnosticsOf(uri);
    // One character of the open file changed and back, while the index
    // builds: the time to each change's diagnostics.
    std::vector<double> changes;
    bool indexed = false;
    for (int version = 2; version < 22 && !indexed; ++version) {
      const Clock::time_point changed = Clock::now();
      const json range = {{"start", {{"line", 3}, {"character", 4}}}, {"end", {{"line", 3}, {"character", 5}}}};
      server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                   {"params", {{"textDocument", {{"uri", uri}, {"version", version}}},
                               {"contentChanges", {{{"range", range}, {"text", version % 2 ? "L" : "X"}}}}}}});
      server.until([&](const json& m) {
        if (isIndexed(m)) indexed = true;
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri &&
               m["params"].value("version", 0) == version;
      });
      if (!indexed) changes.push_back(millisecondsSince(changed));
    }
    figures.changeMs = median(changes);
    figures.changes = static_cast<int>(changes.size());
    if (!indexed) figures.coldLog = server.until(isIndexed)["params"]["message"];
    figures.coldMs = millisecondsSince(started);
    figures.indexedKiB = server.residentKiB();
    const auto ask = [&](int id, const char* method, json params, std::size_t* count) {
      const Clock::time_point asked = Clock::now();
      server.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
      const json answer = server.answerTo(id);
      const double ms = std::chrono::duration<double, std::milli>(server.receivedAt - asked).count();
      if (count) {
        const json& result = answer["result"];
        *count = result.contains("changes") ? result["changes"].size() : result.size();
      }
      return ms;
    };
    figures.referencesMs = ask(2, "textDocument/references", references, &figures.references);
    figures.symbolsMs = ask(3, "workspace/symbol", {{"query", "c" + std::to_string(files - 1)}}, nullptr);
    json renaming = positionIn(uri, 3, 5);
    renaming["newName"] = "STAGE";
    figures.renameMs = ask(4, "textDocument/rename", renaming, &figures.renamed);
    figures.afterKiB = server.residentKiB();
    finish(server, 5);
  }
  {
    // A second start: the stored index, and every file's stamp.
    const Clock::time_point started = Clock::now();
    Server server({command});
    start(server, uriOf(root));
    open(server, uri, "mc", text);
    figures.warmLog = server.until(isIndexed)["params"]["message"];
    server.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/references"}, {"params", references}});
    server.answerTo(2);
    figures.warmMs = std::chrono::duration<double, std::milli>(server.receivedAt - started).count();
    finish(server, 3);
  }
  return figures;
}

void printWorkspace(const WorkspaceFigures& f, unsigned processors) {
  std::printf("\nA workspace of %d model files (%.1f MB), %u processors; in ms\n\n", f.files,
              static_cast<double>(f.bytes) / 1e6, processors);
  std::printf("| %-40s | %10s | %-32s | %10s | %7s | %-10s |\n", "measure", "ms", "floor", "floor ms",
              "ratio", "goal");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(12, '-').c_str(),
              std::string(34, '-').c_str(), std::string(12, '-').c_str(), std::string(9, '-').c_str(),
              std::string(12, '-').c_str());
  const auto row = [](const char* name, double ms, const char* floor, double floorMs, const char* goal) {
    char ratio[16] = "-", floorText[16] = "-";
    if (floorMs > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", ms / floorMs);
      std::snprintf(floorText, sizeof floorText, "%.1f", floorMs);
    }
    std::printf("| %-40s | %10.1f | %-32s | %10s | %7s | %-10s |\n", name, ms, floor, floorText, ratio, goal);
  };
  row("cold index", f.coldMs, "read every file", f.catMs, "5 x floor");
  row("warm start to complete references", f.warmMs, "stat every file", f.statMs, "2 x floor");
  char name[64];
  std::snprintf(name, sizeof name, "diagnostics while indexing (median of %d)", f.changes);
  row(name, f.changeMs, "-", 0, "50 ms");
  std::snprintf(name, sizeof name, "references (%zu)", f.references);
  row(name, f.referencesMs, "-", 0, "100 ms");
  row("workspace/symbol", f.symbolsMs, "-", 0, "100 ms");
  std::snprintf(name, sizeof name, "rename (%zu files)", f.renamed);
  row(name, f.renameMs, "-", 0, "2000 ms");
  std::printf("| %-40s | %10.1f | %-32s | %10s | %7s | %-10s |\n", "resident MiB once indexed",
              static_cast<double>(f.indexedKiB) / 1024, "-", "-", "-", "300 MiB");
  std::printf("| %-40s | %10.1f | %-32s | %10s | %7s | %-10s |\n", "resident MiB after the requests",
              static_cast<double>(f.afterKiB) / 1024, "-", "-", "-", "-");
  std::printf("\ncold: %s\nwarm: %s\n", f.coldLog.c_str(), f.warmLog.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  int edits = 100, memoryEdits = 10000;
  bool largeOnly = false, workspaceOnly = false;
  int workspace = 100000;
  std::size_t symbolsBytes = 8000000, changedBytes = std::size_t{1} << 20;
  std::string server = MCGEN_LSP_PATH, tblgen = TBLGEN_LSP_PATH;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--edits" && i + 1 < argc) {
      edits = std::atoi(argv[++i]);
    } else if (argument == "--memory-edits" && i + 1 < argc) {
      memoryEdits = std::atoi(argv[++i]);
    } else if (argument == "--tblgen" && i + 1 < argc) {
      tblgen = argv[++i];
    } else if (argument == "--large-only") {
      largeOnly = true;
    } else if (argument == "--workspace" && i + 1 < argc) {
      workspace = std::atoi(argv[++i]);
    } else if (argument == "--workspace-only") {
      workspaceOnly = true;
    } else if (argument == "--symbols-mb" && i + 1 < argc) {
      symbolsBytes = static_cast<std::size_t>(std::atof(argv[++i]) * 1e6);
    } else if (argument == "--changed-mb" && i + 1 < argc) {
      changedBytes = static_cast<std::size_t>(std::atof(argv[++i]) * (1 << 20));
    } else {
      server = argument;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("lsp_bench." + std::to_string(::getpid()));
  fs::create_directories(dir / "model");
  fs::create_directories(dir / "tablegen");
  try {
    const auto measureTheWorkspace = [&] {
      if (workspace <= 0) return;
      fs::create_directories(dir / "workspace");
      printWorkspace(measureWorkspace(server, fs::canonical(dir / "workspace"), workspace),
                     std::thread::hardware_concurrency());
    };
    if (largeOnly || workspaceOnly) {
      if (largeOnly) printLarge(measureLarge(server, symbolsBytes, changedBytes));
      if (workspaceOnly) measureTheWorkspace();
      fs::remove_all(dir);
      return 0;
    }
    const Workload model = writeModel(fs::canonical(dir / "model"));
    std::printf("%d files of %d lines; medians over %d changes, in ms; resident memory in KiB "
                "after the first change and after %d\n\n",
                FILES, LINES_A_FILE, edits, memoryEdits);
    std::printf("| %-22s | %11s | %7s | %10s | %10s | %9s | %9s |\n", "server", "diagnostics",
                "hover", "definition", "completion", "memory 1", "memory N");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(13, '-').c_str(),
                std::string(9, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str());
    printRow("mcgen-lsp", measure({server}, model, edits, memoryEdits));
    if (!tblgen.empty()) {
      const Workload td = writeTableGen(fs::canonical(dir / "tablegen"));
      printRow("tblgen-lsp-server", measure({tblgen}, td, edits, memoryEdits));
    }
    printLarge(measureLarge(server, symbolsBytes, changedBytes));
    measureTheWorkspace();
  } catch (const std::exception& error) {
    std::cerr << "lsp_bench: " << error.what() << "\n";
    fs::remove_all(dir);
    return 1;
  }
  fs::remove_all(dir);
  return 0;
}
