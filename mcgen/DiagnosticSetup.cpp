#include "mcgen/DiagnosticSetup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

bool terminalWantsColour() {
  if (std::getenv("NO_COLOR")) return false;
  const char* const term = std::getenv("TERM");
  return term && std::strcmp(term, "dumb") != 0 && ::isatty(STDERR_FILENO) == 1;
}

DiagnosticOutput diagnosticOutputFor(const CommandLine& line, std::string toolVersion) {
  DiagnosticOutput output;
  output.format = line.diagnosticsFormat;
  output.colour = line.colour == ColourChoice::Always ||
                  (line.colour == ColourChoice::Auto && terminalWantsColour());
  output.showSource = line.showSource;
  output.toolVersion = std::move(toolVersion);
  return output;
}
