/*
 * Runs one mcgen command line against model texts held in memory and returns what it would print
 * and write as data. runEngine parses the arguments, refuses options that need the disk, and
 * passes control to format or generate, which fill in the same EngineResult. Both collect
 * diagnostics, pass them with their own messages through an ErrorOutput to get the error text, and
 * list them again as structures. Only a model that passes its check goes on to JSON, graph or
 * headers, and each header's text is traced back to declarations through PartSpans, ModelParts and
 * DeclarationExtents.
 */
#include "playground/Engine.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "generators/UmbrellaContents.h"
#include "language/ModelJson.h"
#include "language/Workspace.h"
#include "language/checks/LoadedModel.h"
#include "language/diagnostics/Diagnostics.h"
#include "language/diagnostics/GithubAnnotations.h"
#include "language/diagnostics/SarifLog.h"
#include "language/diagnostics/SourceLines.h"
#include "language/format/Formatter.h"
#include "language/sources/MemorySources.h"
#include "mcgen/CommandLine.h"
#include "mcgen/HeaderRendering.h"
#include "playground/DeclarationExtents.h"
#include "playground/ModelParts.h"
#include "playground/PartSpans.h"

#ifndef MCGEN_VERSION
#error "MCGEN_VERSION names the version that mcgen reports"
#endif

namespace {

// A model that fails its check, or a file that --format cannot read or format, ends in 1;
// arguments refused before a model is looked at end in 2.
constexpr int EXIT_MODEL_ERROR = 1;
constexpr int EXIT_USAGE = 2;

const char* const OWN_PREFIX = "mcgen: ";

// The first option of the line that reads or writes files of its own or
// runs a program, which a run in memory cannot do; null for none.
const char* diskOption(const CommandLine& line) {
  // The order of the table decides which option is named when several are set: with both --stamp
  // and --prune the message names --stamp.
  const std::pair<bool, const char*> options[] = {
      {!line.outDir.empty(), "-o"},
      {!line.depfile.empty(), "--depfile"},
      {!line.depfileTarget.empty(), "--depfile-target"},
      {!line.stamp.empty(), "--stamp"},
      {!line.outputsFile.empty(), "--outputs-file"},
      {!line.namesFile.empty(), "--names-file"},
      {!line.aheadOfBuild.empty(), "--ahead-of-build"},
      {line.ifUnstamped, "--if-unstamped"},
      {line.prune, "--prune"},
      {line.listOutputs, "--list-outputs"},
      {!line.graphOut.empty(), "--graph-out"},
      {!line.describeOut.empty(), "--describe-out"},
      {!line.generators.empty(), "--generator"},
      {line.generatorTimeoutGiven, "--generator-timeout"},
      {!line.against.empty(), "--against"},
      {line.lint.has_value(), "--lint"},
      {!line.doc.empty(), "--doc"},
      {line.inPlace, "-i"},
      {line.check, "--check"},
      {line.help, "--help"}};
  for (const auto& [set, name] : options) {
    if (set) return name;
  }
  return nullptr;
}

// The byte offset of a line and column in `text`, lines ending as the lexer
// ends them.
std::size_t offsetOf(std::string_view text, int line, int column) {
  std::size_t at = 0;
  for (int current = 1; current < line && at < text.size();) {
    const std::size_t end = SourceLines::lineEndAt(text, at);
    at += end ? end : 1;
    if (end) ++current;
  }
  // A column of 0 or less means the start of the line, and a place past the end of the text is
  // held to its size.
  return std::min(text.size(), at + static_cast<std::size_t>(column > 0 ? column - 1 : 0));
}

EnginePlace placeOf(const SourceRange& where, const SourceFiles& files) {
  EnginePlace place;
  // A location whose file number is outside the set gives a place with an empty file name and
  // zeros, since there is no text to measure an offset in.
  if (where.start.file >= files.size()) return place;
  place.file = files.name(where.start.file);
  place.line = where.start.line;
  place.column = where.start.column;
  place.offset = offsetOf(files.text(where.start.file), where.start.line, where.start.column);
  place.length = where.length;
  return place;
}

std::vector<EngineDiagnostic> diagnosticsOf(const Diagnostics& diagnostics) {
  std::vector<EngineDiagnostic> listed;
  const SourceFiles& files = diagnostics.sourceFiles();
  for (const Diagnostic* diagnostic : diagnostics.sorted()) {
    EngineDiagnostic& added = listed.emplace_back();
    // The severity decides `error`, while the kind decides the name below. A warning raised to an
    // error therefore has `error` set and still carries its "-W" name.
    added.error = diagnostic->severity == Severity::Error;
    const DiagnosticKindInfo& kind = infoOf(diagnostic->kind);
    if (kind.warning) added.name = "-W" + std::string(kind.id);
    added.body = {placeOf(diagnostic->where, files), diagnostic->message, diagnostic->fix};
    for (const Note& note : diagnostic->notes) {
      added.notes.push_back({placeOf(note.where, files), note.message, note.fix});
    }
  }
  return listed;
}

// What mcgen writes on standard error once a run is over: its own messages
// at their places among the diagnostics as text, or everything in one report
// for machines (a SARIF log, GitHub annotations) with the messages in it.
class ErrorOutput {
 public:
  explicit ErrorOutput(const DiagnosticOutput& output) : output(output) {}

  // In text form the message is written at once, so the order of the calls to say and show is the
  // order of the output. It is also kept in `messages`, which the machine formats take as a whole
  // in finish.
  void say(const std::string& message) {
    messages.push_back(message);
    if (output.format == DiagnosticOutput::Format::Text) text << OWN_PREFIX << message << "\n";
  }
  // Does nothing for the machine formats, whose diagnostics are written by finish.
  void show(const Diagnostics& diagnostics) {
    if (output.format == DiagnosticOutput::Format::Text) diagnostics.print(text, output);
  }
  // Call this last: a machine report is built here and holds only the messages said so far. The
  // exit code goes into the SARIF log alone, but has to be settled before the call for that log to
  // agree with the result.
  std::string finish(const Diagnostics& diagnostics, int exitCode) {
    if (output.format == DiagnosticOutput::Format::Text) return text.str();
    std::ostringstream log;
    if (output.format == DiagnosticOutput::Format::Github) {
      writeGithubAnnotations(log, diagnostics.sorted(), diagnostics.sourceFiles(), messages);
      return log.str();
    }
    SarifInvocation invocation{exitCode, messages};
    writeSarifLog(log, diagnostics.sorted(), diagnostics.sourceFiles(), output.toolVersion,
                  &invocation);
    return log.str();
  }

 private:
  // Held by reference, so the DiagnosticOutput has to outlive this object, as runEngine's local
  // one does.
  const DiagnosticOutput& output;
  std::ostringstream text;
  std::vector<std::string> messages;
};

// Where each part of a header comes from, as stretches of the model files.
std::vector<EngineSpan> spansOf(const PartSpans& recorded, const ModelParts& parts,
                                DeclarationExtents& extents, const SourceFiles& files) {
  // Spans keep their recorded order. One is left out when its part has no place in the model files
  // or no token starts at that place; the header's text is not affected.
  std::vector<EngineSpan> spans;
  for (const PartSpans::Span& span : recorded.spans()) {
    const std::optional<SourceLocation> place = parts.placeOf(span.part);
    if (!place) continue;
    const std::optional<ByteRange> extent = extents.of(*place);
    if (!extent) continue;
    spans.push_back(
        {span.begin, span.end, files.name(place->file), extent->begin, extent->end});
  }
  return spans;
}

// mcgen --format, each named file on its own, printed.
void format(const CommandLine& line, MemorySources& memory, const DiagnosticOutput& output,
            EngineResult& result) {
  SourceFiles sources;
  Diagnostics diagnostics(sources, line.model.warnings);
  ErrorOutput errors(output);
  for (const std::string& path : line.modelFiles) {
    const std::string name = path == "-" ? "<stdin>" : path;
    const std::string* text = memory.find(path);
    if (!text) {
      // An unreadable file does not stop the run: the files after it are still formatted, and the
      // exit code stays 1.
      errors.say("cannot read " + name + ": No such file or directory");
      result.exitCode = EXIT_MODEL_ERROR;
      continue;
    }
    std::string formatted;
    SourceFiles unkept;
    Diagnostics unreported(unkept);
    // The first try uses file number 0 and throws its diagnostics away. Only a text that fails is
    // added to `sources` and formatted again, so that its diagnostics point at its own name.
    // Whatever the second try leaves in `formatted` is not printed.
    if (!formatModel(*text, 0, unreported, formatted)) {
      const std::size_t file = sources.add(name, *text);
      formatModel(sources.text(file), file, diagnostics, formatted);
      result.exitCode = EXIT_MODEL_ERROR;
      continue;
    }
    // Texts are joined in the order of the command line with nothing between them.
    result.out += formatted;
  }
  errors.show(diagnostics);
  result.errors = errors.finish(diagnostics, result.exitCode);
  result.diagnostics = diagnosticsOf(diagnostics);
}

void generate(const CommandLine& line, MemorySources& memory, const DiagnosticOutput& output,
              EngineResult& result) {
  Workspace workspace(memory, generatedCode(), line.model.importDirs, line.model.warnings,
                      line.model.maxErrors, headerChoiceOf(line));
  ModelCheck& check = workspace.check(line.modelFiles);
  ErrorOutput errors(output);
  // Order matters in text form: unreadable files come first, then the diagnostics, then the
  // message that the error limit was reached.
  for (const ModelCheck::UnreadableFile& file : check.unreadable) {
    errors.say("cannot read " + file.path + ": " + file.reason);
  }
  errors.show(check.diagnostics);
  if (check.diagnostics.stopped()) {
    errors.say("too many errors emitted, stopping now [-fmax-errors=" +
               std::to_string(check.diagnostics.errorLimitOf()) + "]");
  }
  result.exitCode = check.succeeded() ? 0 : EXIT_MODEL_ERROR;
  result.errors = errors.finish(check.diagnostics, result.exitCode);
  result.diagnostics = diagnosticsOf(check.diagnostics);
  // The exit code, error text and diagnostics are set by now, so a failed check still returns
  // them, but with no JSON, graph or header.
  if (!check.succeeded()) return;

  // Returns before the graph and the headers are made, so `graph` and `outputs` stay empty.
  if (line.describe) {
    std::ostringstream json;
    writeModelJson(json, check, generatedCode());
    result.out = json.str();
    return;
  }
  const ModelAst& model = check.model;
  const ModelResolution& resolution = check.resolution;
  const SourceFiles& sources = check.sources;
  if (line.graph) result.graph = graphOf(model, resolution, sources);
  UmbrellaContents umbrella;
  if (!line.umbrella.empty()) {
    // Components declared in imported files are kept out of the umbrella's contents. Without the
    // option `umbrella` stays as constructed, yet its address is still passed to each rendering
    // below.
    umbrella = umbrellaContentsOf(model, resolution.headers, [&](const ComponentDecl& component) {
      return !sources.imported(component.name.where.file);
    });
  }
  const std::vector<HeaderName> headers = headerNamesOfNamedFiles(resolution.headers, sources);
  LoadedModel loaded(model, resolution);
  const ModelParts parts(loaded, model);
  // Shared by the whole loop, so a model file is lexed at most once however many headers draw on
  // it.
  DeclarationExtents extents(sources);
  for (const HeaderName& header : headers) {
    // Hides the DiagnosticOutput parameter of the same name. The reference holds only for this
    // turn of the loop, as the next emplace_back may move the elements.
    EngineOutput& output = result.outputs.emplace_back();
    output.name = header.fileName;
    PartSpans recorded;
    renderHeader(header, loaded, output.text,
                 RenderOptions{&umbrella, line.docComments, nullptr, &recorded});
    // Has to follow renderHeader, which fills `recorded` while it writes the text.
    output.spans = spansOf(recorded, parts, extents, sources);
  }
  // Added after the loop so that the graph is the last output; it has no spans.
  if (result.graph) {
    result.outputs.push_back(
        {graphFileName(*line.graph), graphText(*result.graph, *line.graph), {}});
  }
}

}  // namespace

std::string graphFileName(GraphFormat format) {
  switch (format) {
    case GraphFormat::Dot:
      return "graph.dot";
    case GraphFormat::Mermaid:
      return "graph.mmd";
    case GraphFormat::Svg:
      return "graph.svg";
  }
  // Reached only by a value that is none of the three cases.
  return "graph";
}

// The early returns are ordered: arguments that do not parse, then an option that needs the disk,
// then --version. The model texts are stored only after these, and the result's exit code stays 0
// unless a step sets it.
EngineResult runEngine(const EngineRequest& request) {
  EngineResult result;
  CommandLine line;
  std::string usageError;
  if (!parseCommandLine(request.arguments, line, usageError)) {
    result.exitCode = EXIT_USAGE;
    result.errors = OWN_PREFIX + usageError + "\nTry 'mcgen --help'.\n";
    return result;
  }
  if (const char* option = diskOption(line)) {
    result.exitCode = EXIT_USAGE;
    result.errors = std::string(OWN_PREFIX) + "option '" + option +
                    "' is not for a run in memory, which reads and writes no files and runs "
                    "no program\n";
    return result;
  }
  // Tested after diskOption, so a line that also sets one of those options is refused instead of
  // answered.
  if (line.version) {
    result.out = std::string("mcgen ") + MCGEN_VERSION + "\n";
    return result;
  }
  MemorySources memory;
  for (const EngineFile& file : request.files) memory.set(file.name, file.text);
  DiagnosticOutput output;
  output.format = line.diagnosticsFormat;
  // No terminal: "auto" gives no colour, as mcgen's output into a pipe.
  output.colour = line.colour == ColourChoice::Always;
  output.showSource = line.showSource;
  output.toolVersion = MCGEN_VERSION;
  if (line.format) {
    format(line, memory, output, result);
  } else {
    generate(line, memory, output, result);
  }
  return result;
}
