// mcgen-lsp: the language server of model files, over standard input and
// output.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "language/ModelOptions.h"
#include "language/OptionSyntax.h"
#include "language/PosixFiles.h"
#include "language/DiskSources.h"
#include "lsp/Framing.h"
#include "lsp/LanguageServer.h"

namespace {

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
  out << "\n";
  for (const std::string& line :
       wrappedText("A file mcgen_flags.txt in a model's folder or above, up to the workspace's "
                   "folder, adds options of these kinds for that model, one a line.",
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
  if (!readModelOptions(arguments, "", options.flags, problem)) {
    std::cerr << "mcgen-lsp: " << problem << "\nTry 'mcgen-lsp --help'." << std::endl;
    return 2;
  }
  bool writeFailed = false;
  LanguageServer server(options, [&](const std::string& message) {
    if (writeFailed) return;
    writeFailed = !writeAll(STDOUT_FILENO, frameHeader(message.size())) ||
                  !writeAll(STDOUT_FILENO, message);
  });
  FrameReader reader([](char* buffer, std::size_t size) -> long {
    while (true) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      return static_cast<long>(got);
    }
  });
  // Between messages, the work the server has left; a message that comes
  // waits for one step of it at most.
  const auto messageWaits = [&] {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return reader.hasBuffered() || ::poll(&input, 1, 0) != 0;
  };
  std::string message;
  while (!server.exited() && !writeFailed) {
    if (server.hasPendingWork() && !messageWaits()) {
      server.doPendingWork();
      continue;
    }
    switch (reader.next(message, problem)) {
      case FrameReader::Outcome::Message:
        server.receive(message);
        break;
      case FrameReader::Outcome::BadHeader:
      case FrameReader::Outcome::TooLarge:
        server.receiveUnreadable(problem);
        break;
      case FrameReader::Outcome::End:
        // The client went without exit.
        return 1;
    }
  }
  return server.exited() ? server.exitStatus() : 1;
}
