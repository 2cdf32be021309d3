// mcgen-lsp: the language server of model files, over standard input and
// output.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "language/ModelOptions.h"
#include "language/OptionSyntax.h"
#include "language/PosixFiles.h"
#include "language/DiskSources.h"
#include "lsp/Framing.h"
#include "lsp/Inbox.h"
#include "lsp/LanguageServer.h"

namespace {

// The server's own option of where the build's commands are.
const OptionForm COMMANDS_DIR{"--commands-dir", nullptr, OptionValue::Folder, "DIR", {}, nullptr,
                              "read the build's commands of every model from DIR/mcgen_commands.json, "
                              "and look for no other"};

// The help: the options that say how a model is checked, from mcgen's
// table of them, and the server's own.
std::string usage() {
  std::ostringstream out;
  out << "usage: mcgen-lsp [options]\n"
      << "Speaks the Language Server Protocol on standard input and output.\n"
      << "\noptions, as mcgen takes them, for every model:\n"
      << modelOptionsHelp();
  writeHelpEntry(out, "-h, --help", "print this help and exit");
  writeHelpEntry(out, "--version", "print the version and exit");
  writeHelpEntry(out, COMMANDS_DIR.synopsisText(), COMMANDS_DIR.help);
  out << "\n";
  for (const std::string& line :
       wrappedText("The build's command of a model in mcgen_commands.json (in the model's folder "
                   "or above, or in a build/ folder there, up to the workspace's folder) adds its "
                   "options of these kinds for that model; for a model that it has no command for, "
                   "a file mcgen_flags.txt in the model's folder or above, up to the workspace's "
                   "folder, adds them, one a line.",
                   HELP_WIDTH)) {
    out << line << "\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << usage();
      return 0;
    }
    if (argument == "--version") {
      std::cout << "mcgen-lsp " << MCGEN_VERSION << "\n";
      return 0;
    }
  }
  DiskSources disk;
  ServerOptions options;
  options.disk = &disk;
  options.version = MCGEN_VERSION;
  std::string problem;
  // The server's own options out, the rest taken as mcgen takes them.
  std::vector<std::string> modelArguments;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    if (arguments[at].rfind(COMMANDS_DIR.longName, 0) != 0) {
      modelArguments.push_back(arguments[at]);
      continue;
    }
    std::size_t form = 0;
    std::string value;
    if (!readOption({&COMMANDS_DIR}, arguments, at, form, value, problem)) break;
    std::error_code error;
    options.commandsDir = std::filesystem::absolute(value, error).lexically_normal().string();
    if (error) problem = "cannot make '" + value + "' an absolute path: " + error.message();
    if (!problem.empty()) break;
  }
  if (!problem.empty() || !readModelOptions(modelArguments, "", options.flags, problem)) {
    std::cerr << "mcgen-lsp: " << problem << "\nTry 'mcgen-lsp --help'." << std::endl;
    return 2;
  }
  // Messages are read on a thread of their own, and answered on this one
  // in the order they came: a cancellation, or a newer edit of a document
  // that is being checked, is taken as soon as it is read.
  Inbox inbox;
  bool writeFailed = false;
  // The index's threads leave work here for this one, which answers.
  LanguageServer* serverHandle = nullptr;
  options.wake = [&inbox, &serverHandle] {
    inbox.pushOnce([&serverHandle] { serverHandle->doPendingWork(); });
  };
  LanguageServer server(options, [&](const std::string& message) {
    if (writeFailed) return;
    writeFailed = !writeAll(STDOUT_FILENO, frameHeader(message.size())) ||
                  !writeAll(STDOUT_FILENO, message);
  });
  serverHandle = &server;
  // The reading thread waits for input or for the end of the session.
  int stop[2];
  if (::pipe(stop) != 0) {
    std::cerr << "mcgen-lsp: cannot make a pipe" << std::endl;
    return 2;
  }
  std::thread reading([&] {
    FrameReader reader([&](char* buffer, std::size_t size) -> long {
      while (true) {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stop[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return -1;
        }
        if (waits[1].revents != 0) return 0;
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
      }
    });
    std::string message, unreadable;
    while (true) {
      const FrameReader::Outcome outcome = reader.next(message, unreadable);
      if (outcome == FrameReader::Outcome::End) break;
      if (outcome == FrameReader::Outcome::Message) {
        inbox.push([&server, incoming = server.read(message)] { server.answer(incoming); });
      } else {
        inbox.push([&server, unreadable] { server.receiveUnreadable(unreadable); });
      }
    }
    inbox.close();
  });
  int status = 1;  // the client went without exit
  Inbox::Task task;
  while (!server.exited() && !writeFailed && inbox.pop(task)) task();
  if (server.exited()) status = server.exitStatus();
  const char end = 0;
  while (::write(stop[1], &end, 1) < 0 && errno == EINTR) {
  }
  reading.join();
  ::close(stop[0]);
  ::close(stop[1]);
  return status;
}
