// mcgen-lsp: the language server of model files, over standard input and
// output.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "language/PosixFiles.h"
#include "language/DiskSources.h"
#include "lsp/Framing.h"
#include "lsp/LanguageServer.h"

namespace {

const char* const USAGE =
    "usage: mcgen-lsp [-I DIR]... [-WNAME]... [-fmax-errors=N]\n"
    "Speaks the Language Server Protocol on standard input and output.\n"
    "  -I DIR, --import-dir DIR  also look for imports in DIR (after the\n"
    "                            importing file's folder)\n"
    "  -Wno-NAME, -Werror=NAME, --werror\n"
    "                            warning settings, as mcgen takes them\n"
    "  -fmax-errors=N            stop checking a model after N errors\n"
    "                            (default: 20; 0: no limit), as mcgen does\n"
    "A file mcgen_flags.txt in a model's folder or above adds options of\n"
    "these kinds for that model, one a line.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << USAGE;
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
  if (!applyModelFlags(arguments, "", options.flags, problem)) {
    std::cerr << "mcgen-lsp: " << problem << "\nTry 'mcgen-lsp --help'." << std::endl;
    return 2;
  }
  bool writeFailed = false;
  LanguageServer server(options, [&](const std::string& message) {
    if (!writeFailed && !writeAll(STDOUT_FILENO, framed(message))) writeFailed = true;
  });
  FrameReader reader([](char* buffer, std::size_t size) -> long {
    while (true) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      return static_cast<long>(got);
    }
  });
  std::string message;
  while (!server.exited() && !writeFailed) {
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
