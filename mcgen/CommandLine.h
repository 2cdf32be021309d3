#ifndef MCGEN_COMMANDLINE_H
#define MCGEN_COMMANDLINE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/GraphFormat.h"
#include "language/Diagnostics.h"
#include "language/WarningSettings.h"

enum class ColourChoice : std::uint8_t { Auto, Always, Never };

struct CommandLine {
  std::vector<std::string> modelFiles;
  std::vector<std::string> importDirs;  // searched in this order
  std::string outDir;  // empty: the current folder
  std::string depfile;  // empty: none
  std::string depfileTarget;  // empty: the stamp and the headers
  std::string stamp;    // empty: none
  std::string outputsFile;  // empty: none
  std::string aheadOfBuild;  // the anchor; empty: an ordinary run
  bool ifUnstamped = false;
  std::string umbrella;  // the umbrella header's file name; empty: none
  bool prune = false;
  bool listOutputs = false;
  std::optional<GraphFormat> graph;  // draw the model instead of writing headers
  std::string graphOut;              // empty: the graph goes to standard output
  WarningSettings warnings;
  ColourChoice colour = ColourChoice::Auto;
  DiagnosticOutput::Format diagnosticsFormat = DiagnosticOutput::Format::Text;
  bool showSource = true;
  // Lay the model files out in the canonical layout instead of writing
  // headers: print them, rewrite them in place, or check them.
  bool format = false;
  bool inPlace = false;
  bool check = false;
  std::size_t maxErrors = 20;  // 0: no limit
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a usage error returns
// false with `error` saying what is wrong.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error);

// Every option's names, long and short: for suggestions.
std::vector<std::string> optionNames();

extern const char* const USAGE;

#endif
