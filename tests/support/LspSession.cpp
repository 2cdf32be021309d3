#include "LspSession.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <stdexcept>

extern char** environ;

nlohmann::json LspRun::answerTo(int id) const {
  for (const nlohmann::json& message : messages) {
    if (message.contains("id") && message["id"] == id && !message.contains("method")) return message;
  }
  return nullptr;
}

nlohmann::json LspRun::diagnosticsOf(const std::string& uri) const {
  nlohmann::json found;
  for (const nlohmann::json& message : messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics" &&
        message["params"]["uri"] == uri) {
      found = message["params"]["diagnostics"];
    }
  }
  return found;
}

std::string frame(const nlohmann::json& message) {
  // As an editor sends a text that is not UTF-8: each bad byte replaced.
  const std::string content = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
}

std::string uriOf(const std::filesystem::path& path) { return "file://" + path.string(); }

namespace {

// A pause in the input, between two bytes that no frame of JSON holds.
const char PAUSE = '\x01';

}  // namespace

nlohmann::json awaiting(const std::string& method, const std::string& containing) {
  return {{"$await", method}, {"$containing", containing}};
}

nlohmann::json awaitingIndex() { return awaiting("window/logMessage", "mcgen-lsp indexed"); }

nlohmann::json request(int id, const std::string& method, nlohmann::json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

nlohmann::json notification(const std::string& method, nlohmann::json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

nlohmann::json opening(const std::filesystem::path& path, const std::string& text, int version) {
  return notification("textDocument/didOpen",
                      {{"textDocument",
                        {{"uri", uriOf(path)}, {"languageId", "mc"}, {"version", version}, {"text", text}}}});
}

nlohmann::json at(const std::filesystem::path& path, int line, int character) {
  return {{"textDocument", {{"uri", uriOf(path)}}},
          {"position", {{"line", line}, {"character", character}}}};
}

std::string sessionOf(const std::vector<nlohmann::json>& messages,
                      const nlohmann::json& capabilities, const std::string& rootUri) {
  nlohmann::json params = {{"processId", nullptr}, {"capabilities", capabilities}};
  if (!rootUri.empty()) params["rootUri"] = rootUri;
  std::string input = frame(
      {{"jsonrpc", "2.0"}, {"id", 1000}, {"method", "initialize"}, {"params", params}});
  input += frame({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", nlohmann::json::object()}});
  for (const nlohmann::json& message : messages) {
    input += message.contains("$await") ? PAUSE + message.dump() + PAUSE : frame(message);
  }
  input += frame({{"jsonrpc", "2.0"}, {"id", 1001}, {"method", "shutdown"}});
  input += frame({{"jsonrpc", "2.0"}, {"method", "exit"}});
  return input;
}

namespace {

// Splits standard output into the messages' contents, from `at` on, as far
// as whole messages go (all of it when `whole`).
void unframe(const std::string& out, std::size_t& at, LspRun& run, bool whole) {
  while (at < out.size()) {
    const std::size_t headerEnd = out.find("\r\n\r\n", at);
    const std::string prefix = "Content-Length: ";
    if (headerEnd == std::string::npos || out.compare(at, prefix.size(), prefix) != 0) {
      if (!whole) return;
      run.unframed += out.substr(at);
      at = out.size();
      return;
    }
    const std::size_t length = std::stoul(out.substr(at + prefix.size(), headerEnd - at));
    if (headerEnd + 4 + length > out.size() && !whole) return;
    run.messages.push_back(nlohmann::json::parse(out.substr(headerEnd + 4, length)));
    at = headerEnd + 4 + length;
  }
}

// The input in pieces: each after the first waits for the message that its
// pause names.
struct Piece {
  std::string bytes;
  nlohmann::json awaited;  // null for the first
};

std::vector<Piece> piecesOf(const std::string& input) {
  std::vector<Piece> pieces{{"", nullptr}};
  std::size_t at = 0;
  while (true) {
    const std::size_t pause = input.find(PAUSE, at);
    if (pause == std::string::npos) {
      pieces.back().bytes += input.substr(at);
      return pieces;
    }
    pieces.back().bytes += input.substr(at, pause - at);
    const std::size_t end = input.find(PAUSE, pause + 1);
    pieces.push_back({"", nlohmann::json::parse(input.substr(pause + 1, end - pause - 1))});
    at = end + 1;
  }
}

// Whether the message awaited came since the message `since`.
bool arrived(const LspRun& run, const nlohmann::json& awaited, std::size_t since) {
  for (std::size_t i = since; i < run.messages.size(); ++i) {
    const nlohmann::json& message = run.messages[i];
    if (message.value("method", "") == awaited["$await"] &&
        message.dump().find(awaited["$containing"].get<std::string>()) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

LspRun runLanguageServer(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input,
                         const std::function<void(std::size_t awaited)>& awaited) {
  // A server that ends before it read everything must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) throw std::runtime_error("cannot run " + program);

  // Writes and reads in turns, so that neither side waits on a full pipe;
  // a piece of the input that waits for a message is written once it came.
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  LspRun run;
  std::string outText, errText;
  std::size_t unframed = 0;
  const std::vector<Piece> pieces = piecesOf(input);
  std::size_t piece = 0, written = 0;
  // The messages that had come when the piece was written: an awaited one
  // comes after them.
  std::size_t since = 0;
  int inFd = in[1];
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  bool outOpen = true, errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen) {
    bool waiting = false;
    if (inFd >= 0 && written == pieces[piece].bytes.size()) {
      if (piece + 1 == pieces.size()) {
        ::close(inFd);
        inFd = -1;
      } else if (arrived(run, pieces[piece + 1].awaited, since)) {
        ++piece;
        written = 0;
        if (awaited) awaited(piece);
      } else {
        waiting = true;
      }
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {waiting ? -1 : inFd, POLLOUT, 0}};
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    // A message awaited that never comes ends the session (a minute is more
    // than any server takes under the sanitizers).
    const int ready = ::poll(fds, 3, waiting ? 60000 : -1);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && waiting) {
      errText += "the test waited in vain for " + pieces[piece + 1].awaited.dump() + "\n";
      ::close(inFd);
      inFd = -1;
      continue;
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const std::string& bytes = pieces[piece].bytes;
      const ssize_t put = ::write(inFd, bytes.data() + written, bytes.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (written == bytes.size()) since = run.messages.size();
      if (put < 0 && errno != EAGAIN) {
        // The server is gone.
        ::close(inFd);
        inFd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? outText : errText).append(buffer, static_cast<std::size_t>(got));
        if (i == 0) unframe(outText, unframed, run, false);
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = errText;
  unframe(outText, unframed, run, true);
  return run;
}
