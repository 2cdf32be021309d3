#ifndef MCGEN_COMMANDLINE_H
#define MCGEN_COMMANDLINE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "findings/Rules.h"
#include "graph/GraphFormat.h"
#include "language/checks/GeneratedCode.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/options/ModelOptions.h"
#include "language/options/OptionSyntax.h"

enum class ColourChoice : std::uint8_t { Auto, Always, Never };

// A generator of the user's own that a run is to run.
struct GeneratorChoice {
  std::string name;
  std::string options;  // OPTIONS of --generator=NAME=OPTIONS
  std::string program;  // --generator-path; empty: mcgen-gen-NAME, looked for on the PATH
  bool named = false;   // given by --generator, not by --generator-path alone
};

// How long a generator may take, in seconds, unless --generator-timeout says.
constexpr unsigned DEFAULT_GENERATOR_TIMEOUT = 60;

struct CommandLine {
  std::vector<std::string> modelFiles;
  ModelOptions model;  // the import folders, warnings and error limit
  std::string outDir;  // empty: the current folder
  std::string depfile;  // empty: none
  std::string depfileTarget;  // empty: the stamp and the headers
  std::string stamp;    // empty: none
  std::string outputsFile;  // empty: none
  std::string namesFile;    // empty: none
  std::string commandsOut;  // the build's commands file to merge into; empty: none
  std::string aheadOfBuild;  // the anchor; empty: an ordinary run
  bool ifUnstamped = false;
  std::string umbrella;  // the umbrella header's file name; empty: none
  bool docComments = false;  // the model's doc comments in the headers
  bool mocks = false;        // a gmock class for each component with top services
  std::string doc;           // "markdown" or "html": reference pages in place of headers
  bool prune = false;
  bool listOutputs = false;
  std::optional<GraphFormat> graph;  // draw the model instead of writing headers
  std::string graphOut;              // empty: the graph goes to standard output
  bool describe = false;   // print the model as JSON instead of writing headers
  std::string describeOut;  // empty: the JSON goes to standard output
  std::vector<GeneratorChoice> generators;  // in the order first named
  unsigned generatorTimeout = DEFAULT_GENERATOR_TIMEOUT;  // 0: no limit
  bool generatorTimeoutGiven = false;
  ColourChoice colour = ColourChoice::Auto;
  DiagnosticOutput::Format diagnosticsFormat = DiagnosticOutput::Format::Text;
  bool showSource = true;
  // Lay the model files out in the canonical layout instead of writing
  // headers: print them, rewrite them in place, or check them.
  bool format = false;
  bool inPlace = false;
  bool check = false;
  // Report findings instead of writing headers: of lint, with the rules of a
  // set, and of the comparison with an earlier version (a git revision or a
  // folder), in the selected categories.
  std::optional<LintSet> lint;
  std::string against;  // empty: no comparison
  BreakingSelection breaking;
  bool breakingGiven = false;
  bool help = false;
  bool version = false;
  // The options that shape what the check reports and the headers that are
  // written, in order, each as "NAME=VALUE" (its long name, where it has
  // one): every option but those that say where files go and how
  // diagnostics look.
  std::vector<std::string> shaping;
};

// Reads the arguments after the program name. On a usage error returns
// false with `error` saying what is wrong.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::string& error);

// An option as the help and the documentation show it, in the order of the
// options table.
struct OptionDoc {
  std::vector<std::string> names;  // the short name first
  OptionValue value = OptionValue::None;
  std::string metavar;             // "DIR"; empty without a value
  std::vector<std::string> choices;
  std::string synopsis;            // "-o DIR, --out-dir DIR"
  std::string help;                // one paragraph
};
std::vector<OptionDoc> optionDocs();

// The headers that the command line asks for beside those of every run.
HeaderChoice headerChoiceOf(const CommandLine& line);

#endif
