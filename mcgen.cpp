// mcgen: reads model files, checks the model, and writes its headers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "emit/Naming.h"
#include "generators/HeaderKinds.h"
#include "generators/HeaderNames.h"
#include "generators/UmbrellaContents.h"
#include "graph/GraphFormat.h"
#include "graph/ModelGraph.h"
#include "language/Checker.h"
#include "language/Diagnostics.h"
#include "language/DiskSources.h"
#include "language/LoadedModel.h"
#include "language/ModelJson.h"
#include "language/QuotedText.h"
#include "language/SourceFiles.h"
#include "language/SourceProvider.h"
#include "language/Workspace.h"
#include "mcgen/BuildFiles.h"
#include "mcgen/CommandLine.h"
#include "mcgen/CommandsOut.h"
#include "mcgen/DependencyFile.h"
#include "mcgen/DiagnosticSetup.h"
#include "mcgen/EnoughStack.h"
#include "mcgen/FailureReport.h"
#include "mcgen/FaultPoints.h"
#include "mcgen/FindingsRun.h"
#include "mcgen/GeneratorAnswer.h"
#include "mcgen/GeneratorFiles.h"
#include "mcgen/Generators.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/HeaderWriting.h"
#include "mcgen/LargeModelMemory.h"
#include "mcgen/ModelFormatting.h"
#include "mcgen/OptionDocuments.h"
#include "mcgen/OutputPaths.h"
#include "mcgen/OutputRecord.h"
#include "mcgen/RecordedSources.h"
#include "mcgen/RunInputs.h"
#include "mcgen/UnchangedRun.h"
#include "language/PosixFiles.h"
#include "mcgen/ReportRun.h"

namespace {

constexpr int EXIT_MODEL_OR_WRITE_ERROR = 1;
constexpr int EXIT_USAGE = 2;

// The one object of type T, made on the first call and never freed. A large
// model is millions of objects; freeing them one by one as the process ends
// would take a good part of the run, and the system takes the memory back at
// once. The static pointer keeps them reachable, so leak checkers stay quiet.
// Some thirty small components: below it, listing the output folder on a
// thread of its own made a run slower, at a hundred faster.
constexpr std::size_t LARGE_MODEL_BYTES = 8 * 1024;
// From a quarter of a megabyte of model text on, a run's memory is taken in
// large pages (see LargeModelMemory.h): a run holds some 15 to 30 times its
// model's bytes at its peak.
constexpr std::size_t LARGE_HEAP_MODEL_BYTES = 256 * 1024;
constexpr std::size_t HEAP_BYTES_PER_MODEL_BYTE = 32;

// What the files hold together, as far as they can be looked at.
std::size_t bytesOf(const std::vector<std::string>& paths) {
  std::size_t bytes = 0;
  for (const std::string& path : paths) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) bytes += static_cast<std::size_t>(status.st_size);
  }
  return bytes;
}

template <typename T, typename... Arguments>
T& keptUntilExit(Arguments&&... arguments) {
  static T* const kept = new T(std::forward<Arguments>(arguments)...);
  return *kept;
}

// What mcgen prints is read by builds and scripts, so output that does not
// arrive in full (a full disk, a closed stream) is an error.
int printed(std::string_view text) {
  if (writeAll(STDOUT_FILENO, text)) return 0;
  std::cerr << "mcgen: cannot write standard output: " << reasonOf(errno) << std::endl;
  return EXIT_MODEL_OR_WRITE_ERROR;
}

// The dependency file of a run: the stamp, if any, is the first target, as a
// build rule that uses one names it first among its outputs (Ninja wants the
// first target to be the rule's first output); then the headers and the
// generators' files as --list-outputs prints them. The prerequisites are
// the model files read and the generators' programs. Reports a path that
// it cannot hold.
bool dependencyFileOf(const CommandLine& line, const std::vector<HeaderName>& headers,
                      const GeneratorResults& generated, const SourceFiles& sources,
                      std::string& text) {
  std::vector<std::string> targets, prerequisites;
  if (!line.depfileTarget.empty()) {
    targets.push_back(line.depfileTarget);
  } else {
    if (!line.stamp.empty()) targets.push_back(line.stamp);
    if (!line.describeOut.empty()) targets.push_back(line.describeOut);
    for (const HeaderName& header : headers) {
      targets.push_back(headerPath(line.outDir, header.fileName));
    }
    for (const GeneratedFile& file : generated.files) {
      targets.push_back(headerPath(line.outDir, file.name));
    }
  }
  for (std::size_t file = 0; file < sources.size(); ++file) {
    prerequisites.push_back(sources.name(file));
  }
  prerequisites.insert(prerequisites.end(), generated.programs.begin(), generated.programs.end());
  std::string unwritable;
  if (dependencyFileText(targets, prerequisites, text, unwritable)) return true;
  std::cerr << "mcgen: cannot write " << line.depfile << ": Make and Ninja would not read '"
            << unwritable << "' alike" << std::endl;
  return false;
}

// Writes a file of the run (left alone when it holds `text` already), or
// says why it cannot.
bool writtenFile(const std::string& path, const std::string& text) {
  std::string reason;
  if (writeWholeFile(path, text, reason)) return true;
  std::cerr << "mcgen: cannot write " << path << ": " << reason << std::endl;
  return false;
}

// Whether the files that the run is to write may be written, told before
// anything is: none of them may be a model file that the run read, the
// headers and generators' files included, nor anything that is no place for
// a file (a folder, a link that leads nowhere). Reports each that may not.
bool outputsAllowed(const CommandLine& line, const ModelCheck& check,
                    const std::vector<HeaderName>& headers,
                    const GeneratorResults& generated = {}) {
  bool allowed = true;
  const std::pair<const std::string&, const char*> files[] = {
      {line.graphOut, "write"}, {line.describeOut, "write"}, {line.depfile, "write"},
      {line.stamp, "touch"},    {line.outputsFile, "write"}, {line.namesFile, "write"}};
  for (const auto& [path, verb] : files) {
    if (path.empty()) continue;
    const std::string problem = outputProblem(path, check.fileIdentities, check.sources);
    if (problem.empty()) continue;
    std::cerr << "mcgen: cannot " << verb << " " << path << ": " << problem << std::endl;
    allowed = false;
  }
  if (line.graph || line.describe) return allowed;
  if (const std::string problem = outputFolderProblem(line.outDir); !problem.empty()) {
    std::cerr << "mcgen: cannot write headers into " << line.outDir << ": " << problem
              << std::endl;
    return false;
  }
  // A header is put in place by a rename, so it replaces the file of its
  // name in the folder, and no other: a model file of that name there. Only
  // a model named like a header (NAME.H, a page or the umbrella header,
  // which hardly any is) is looked up.
  std::unordered_set<std::string> headerNames;
  for (std::size_t file = 0; file < check.sources.size(); ++file) {
    const std::filesystem::path model(check.sources.name(file));
    const bool page = !line.doc.empty() && (model.extension() == ".md" || model.extension() == ".html");
    if (model.extension() != DOT_H && model.filename() != line.umbrella && !page) continue;
    if (headerNames.empty()) {
      for (const HeaderName& header : headers) headerNames.insert(header.fileName);
    }
    if (!headerNames.count(model.filename().string())) continue;
    const std::string header = headerPath(line.outDir, model.filename().string());
    if (outputProblem(header, check.fileIdentities, check.sources).empty()) continue;
    std::cerr << "mcgen: cannot write " << header << ": is " << model.string()
              << ", a model file that this run reads" << std::endl;
    allowed = false;
  }
  for (const GeneratedFile& file : generated.files) {
    const std::string path = headerPath(line.outDir, file.name);
    const std::string problem = outputProblem(path, check.fileIdentities, check.sources);
    if (problem.empty()) continue;
    std::cerr << "mcgen: cannot write " << path << ": " << problem << std::endl;
    allowed = false;
  }
  return allowed;
}

// Merges the run's commands into the file of --commands-out, or says why it
// cannot.
bool mergedCommands(const CommandLine& line) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  std::string reason = error.message();
  if (!error && mergeIntoCommandsFile(line.commandsOut,
                                      commandsOfRun(line.modelFiles, line.model.importDirs,
                                                    line.model.warnings, here),
                                      line.modelFiles, reason)) {
    return true;
  }
  std::cerr << "mcgen: cannot merge the build's commands into " << line.commandsOut << ": "
            << reason << std::endl;
  return false;
}

// Whether each named model file gives a page of a name of its own that is
// a plain file name; reports each that does not.
bool pagesAllowed(const CommandLine& line, const SourceFiles& sources,
                  const std::vector<HeaderName>& pages) {
  bool allowed = true;
  std::unordered_map<std::string, std::size_t> byName;
  for (const HeaderName& page : pages) {
    const std::string& model = sources.name(page.declaration);
    if (const std::string problem = pageNameProblem(model); !problem.empty()) {
      std::cerr << "mcgen: cannot name the page of " << model << ": " << problem << std::endl;
      allowed = false;
      continue;
    }
    const auto [entry, added] = byName.emplace(page.fileName, page.declaration);
    if (added) continue;
    std::cerr << "mcgen: cannot write " << headerPath(line.outDir, page.fileName)
              << " for both " << sources.name(entry->second) << " and " << model << std::endl;
    allowed = false;
  }
  return allowed;
}

// Whether each generator's file may take its place in the folder: no file
// there is lost that mcgen did not write. Reports each that may not.
bool generatedFilesPlaceable(const std::vector<GeneratedFile>& files, const HeaderFolder& folder) {
  FilesMcgenWrote written(folder);
  bool placeable = true;
  for (const GeneratedFile& file : files) {
    const std::string problem =
        generatorReplacementProblem(folder, written, file.name, file.content);
    if (problem.empty()) continue;
    std::cerr << "mcgen: " << file.generator << " cannot write " << quote(file.name) << ": it "
              << problem << std::endl;
    placeable = false;
  }
  return placeable;
}

// Puts each generator's file in the folder as a header is put, its folders
// made first.
std::vector<HeaderOutcome> writeGeneratedFiles(const std::vector<GeneratedFile>& files,
                                               HeaderFolder& folder) {
  std::vector<HeaderOutcome> outcomes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    HeaderOutcome& outcome = outcomes[i];
    if (!makeGeneratorFolders(folder.path(), files[i].name, outcome.reason)) continue;
    outcome.digest = digestOf(files[i].content);
    outcome.result = folder.write(files[i].name, files[i].content, outcome.reason, &outcome.digest);
  }
  return outcomes;
}

// What a successful run writes last, the stamp at the very end: its time
// says when the run was complete.
int finishRun(const CommandLine& line, const std::string& dependencies,
              const std::string& outputs, const std::string& names) {
  if (!line.depfile.empty() && !writtenFile(line.depfile, dependencies)) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  if (!line.outputsFile.empty() && !writtenFile(line.outputsFile, outputs)) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  if (!line.namesFile.empty() && !writtenFile(line.namesFile, names)) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  std::string reason;
  if (!line.stamp.empty() && !touchStamp(line.stamp, reason)) {
    std::cerr << "mcgen: cannot touch " << line.stamp << ": " << reason << std::endl;
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  return 0;
}

// A describe run: the checked model as JSON, on standard output or into its
// file, and for a build the dependency file and the stamp.
int describe(const CommandLine& line, const ModelCheck& check) {
  if (!outputsAllowed(line, check, {})) return EXIT_MODEL_OR_WRITE_ERROR;
  std::string dependencies;
  if (!line.depfile.empty() && !dependencyFileOf(line, {}, {}, check.sources, dependencies)) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  std::ostringstream json;
  writeModelJson(json, check, generatedCode());
  if (line.describeOut.empty()) {
    if (const int status = printed(json.str())) return status;
  } else if (!writtenFile(line.describeOut, json.str())) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }
  return finishRun(line, dependencies, "", "");
}

// Whether a run writes headers, and so may keep its inputs in the output
// record (see RunInputs): not one that writes pages, a graph or the model's
// JSON, lists its outputs only, or runs generators, whose files depend on
// more than the model.
bool writesHeadersOnly(const CommandLine& line) {
  return line.doc.empty() && !line.graph && !line.describe && !line.listOutputs &&
         line.generators.empty();
}

// Whether a run that finds its headers unchanged since their record (see
// UnchangedRun) has nothing else to do: no file of its own to write, and
// no report of its diagnostics but their text, which is empty.
bool writesNothingElse(const CommandLine& line, const DiagnosticOutput& output) {
  return writesHeadersOnly(line) && line.depfile.empty() && line.stamp.empty() &&
         line.outputsFile.empty() && line.namesFile.empty() && line.aheadOfBuild.empty() &&
         output.format == DiagnosticOutput::Format::Text;
}

// What stands for the settings of the run in its inputs: the options that
// shape it, then its model files.
bool settingsOf(const CommandLine& line, std::uint64_t& digest) {
  std::vector<std::string> settings = line.shaping;
  settings.push_back("");
  settings.insert(settings.end(), line.modelFiles.begin(), line.modelFiles.end());
  return settingsDigest(settings, digest);
}

// A run from the reading of the model on, its check made in `workspace`,
// which reads the files through `recorded`.
int generate(const CommandLine& line, Workspace& workspace, RecordedSources& recorded,
             const DiagnosticOutput& output) {
  // The build's commands come from the command line alone, so they are
  // merged whatever the check of the model finds: an editor then reads a
  // model that does not build yet with the import folders of its build.
  if (!line.commandsOut.empty() && !mergedCommands(line)) return EXIT_MODEL_OR_WRITE_ERROR;
  // Before anything is read: the model's text too is in large pages.
  const std::size_t namedBytes = bytesOf(line.modelFiles);
  if (namedBytes >= LARGE_HEAP_MODEL_BYTES) prepareMemoryFor(HEAP_BYTES_PER_MODEL_BYTE * namedBytes);
  const std::string runs = runsOf(line.modelFiles);
  std::uint64_t settings = 0;
  const bool keepsInputs = writesHeadersOnly(line) && settingsOf(line, settings);
  // Made by a look for the headers as recorded, and kept for the rest of the
  // run when they are not.
  std::unique_ptr<HeaderFolder> listedAlready;
  if (keepsInputs && writesNothingElse(line, output) &&
      foundUnchanged(line.outDir, runs, settings, line.prune, recorded, listedAlready)) {
    faultPoint("found-unchanged");
    return 0;
  }

  // Listing a large output folder takes a while, so for a large model it
  // runs while the model is read; for a small one, starting a thread costs
  // more than the listing. Whatever changes in the folder meanwhile, the
  // listing only guides how each header is put in place, never whether it is.
  const bool writesLargeModel =
      !line.listOutputs && !line.graph && !line.describe && namedBytes >= LARGE_MODEL_BYTES;
  std::future<std::unique_ptr<HeaderFolder>> listing;
  if (writesLargeModel && !listedAlready) {
    try {
      listing = std::async(std::launch::async, [dir = line.outDir] {
        return std::make_unique<HeaderFolder>(dir);
      });
    } catch (const std::system_error&) {
      // No thread to spare: the folder is listed when it is needed.
    }
  }

  // For a large model the threads that will render its headers are started
  // now, while it is read: starting them after the checks was a tenth of a
  // run of a hundred small components. The object is never destroyed, so
  // that no run waits for its threads to end.
  std::optional<WorkerThreads>& threads = keptUntilExit<std::optional<WorkerThreads>>();
  if (writesLargeModel) threads.emplace(mostHeaderWorkers() - 1);

  // The whole model is read and checked before anything is written.
  recorded.forget();
  ModelCheck& check = workspace.check(line.modelFiles);
  for (const ModelCheck::UnreadableFile& file : check.unreadable) {
    std::cerr << "mcgen: cannot read " << file.path << ": " << file.reason << std::endl;
  }
  // The diagnostics of the model and of the generators, printed together
  // in the order of their places.
  const auto printDiagnostics = [&] {
    if (output.format == DiagnosticOutput::Format::Text) {
      check.diagnostics.print(std::cerr, output);
    }
    if (check.diagnostics.stopped()) {
      std::cerr << "mcgen: too many errors emitted, stopping now [-fmax-errors="
                << check.diagnostics.errorLimitOf() << "]" << std::endl;
    }
  };
  // The generators read the model with every header, so they run before
  // the headers are taken from it.
  GeneratorResults generated;
  const bool generatorsSucceeded = !check.succeeded() || line.generators.empty() ||
                                   runGenerators(line, check, std::cerr, generated);
  printDiagnostics();
  if (!check.succeeded() || !generatorsSucceeded) return EXIT_MODEL_OR_WRITE_ERROR;
  ModelAst& model = check.model;
  ModelResolution& resolution = check.resolution;
  const SourceFiles& sources = check.sources;

  if (line.describe) return describe(line, check);
  if (line.graph) {
    if (!outputsAllowed(line, check, {})) return EXIT_MODEL_OR_WRITE_ERROR;
    const std::string graph = graphText(graphOf(model, resolution, sources), *line.graph);
    if (line.graphOut.empty()) return printed(graph);
    std::string reason;
    if (writeWholeFile(line.graphOut, graph, reason)) return 0;
    std::cerr << "mcgen: cannot write " << line.graphOut << ": " << reason << std::endl;
    return EXIT_MODEL_OR_WRITE_ERROR;
  }

  // Of every header of the model, imported ones too; the model is gone once
  // the headers are written.
  UmbrellaContents umbrella;
  if (!line.umbrella.empty() && !line.listOutputs) {
    umbrella = umbrellaContentsOf(model, resolution.headers, [&](const ComponentDecl& component) {
      return !sources.imported(component.name.where.file);
    });
  }
  // Made once, by the checker; a page run writes pages in their place.
  std::optional<PageSources> pages;
  std::vector<HeaderName> headers;
  if (line.doc.empty()) {
    headers = headerNamesOfNamedFiles(std::move(resolution.headers), sources);
  } else {
    headers = pageNamesOf(sources, headerKindAskedBy("--doc=" + line.doc));
    if (!pagesAllowed(line, sources, headers)) return EXIT_MODEL_OR_WRITE_ERROR;
    const ModelGraph graph = graphOf(model, resolution, sources);
    pages.emplace(PageSources{model, resolution, sources, check.importedFiles,
                              line.doc == "html" ? inlineSvgOf(graph)
                                                 : graphText(graph, GraphFormat::Mermaid)});
  }
  std::string outputs, names;
  if (line.listOutputs || !line.outputsFile.empty()) {
    for (const HeaderName& header : headers) {
      outputs += headerPath(line.outDir, header.fileName) + "\n";
    }
    for (const GeneratedFile& file : generated.files) {
      outputs += headerPath(line.outDir, file.name) + "\n";
    }
  }
  if (!line.namesFile.empty()) {
    for (const HeaderName& header : headers) names += header.fileName + "\n";
    for (const GeneratedFile& file : generated.files) names += file.name + "\n";
  }
  if (line.listOutputs) {
    if (!line.outputsFile.empty() && !writtenFile(line.outputsFile, outputs)) {
      return EXIT_MODEL_OR_WRITE_ERROR;
    }
    if (!line.namesFile.empty() && !writtenFile(line.namesFile, names)) {
      return EXIT_MODEL_OR_WRITE_ERROR;
    }
    return printed(outputs);
  }
  if (!outputsAllowed(line, check, headers, generated)) return EXIT_MODEL_OR_WRITE_ERROR;

  // The dependency file's text is made before anything is written: a path
  // that it cannot hold stops the run while every file is as it was.
  std::string dependencies;
  if (!line.depfile.empty() &&
      !dependencyFileOf(line, headers, generated, sources, dependencies)) {
    return EXIT_MODEL_OR_WRITE_ERROR;
  }

  if (!line.outDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(line.outDir, error);
    if (error) {
      std::cerr << "mcgen: cannot create folder " << line.outDir << ": " << error.message()
                << std::endl;
      return EXIT_MODEL_OR_WRITE_ERROR;
    }
  }
  std::size_t modelBytes = 0;
  for (std::size_t file = 0; file < sources.size(); ++file) modelBytes += sources.text(file).size();
  const std::unique_ptr<HeaderFolder> listed =
      listedAlready ? std::move(listedAlready)
                    : listing.valid() ? listing.get() : std::make_unique<HeaderFolder>(line.outDir);
  HeaderFolder& folder = *listed;
  if (!generatedFilesPlaceable(generated.files, folder)) return EXIT_MODEL_OR_WRITE_ERROR;
  // The model objects are built by all the threads, a few components at a
  // time, and each component's headers rendered as soon as it is built.
  LoadedModel& loaded = keptUntilExit<LoadedModel>(LoadedModel::Planned{}, model, resolution);
  ModelInProgress progress(loaded, [&model, &pages] {
    // The model objects hold what the headers need; the syntax tree and its
    // symbols, a third of the memory of a large model, go before the
    // headers take theirs. Freeing them costs little: their items own few
    // blocks. Pages are made from the syntax tree.
    if (!pages) model = ModelAst();
  });
  folder.journalAs(runs);
  const unsigned workers = headerWorkers(headers, folder, modelBytes);
  if (!threads) threads.emplace(workers - 1);
  std::vector<HeaderOutcome> outcomes =
      writeHeadersWhileBuilding(headers, progress, folder, *threads, workers,
                                RenderOptions{&umbrella, line.docComments, pages ? &*pages : nullptr});
  std::vector<std::string_view> written;
  written.reserve(headers.size() + generated.files.size());
  for (const HeaderName& header : headers) written.push_back(header.fileName);
  if (!generated.files.empty()) {
    const std::vector<HeaderOutcome> files = writeGeneratedFiles(generated.files, folder);
    outcomes.insert(outcomes.end(), files.begin(), files.end());
    for (const GeneratedFile& file : generated.files) written.push_back(file.name);
  }
  const bool headersFailed = reportFailedHeaders(std::cerr, written, outcomes, folder);
  // Kept up to date on every run that writes, so that a later --prune knows
  // what this one wrote; it removes nothing after a failed file.
  // A check that reported nothing gives the headers alone: the next run on
  // the same inputs may find them as they are.
  RunInputs inputs{settings, 0, 0, recorded.steps()};
  const bool recordKept =
      keepOutputRecord(folder, runs, written, outcomes, line.prune, std::cerr,
                       keepsInputs && check.diagnostics.sorted().empty() ? &inputs : nullptr);
  if (headersFailed || !recordKept) return EXIT_MODEL_OR_WRITE_ERROR;

  return finishRun(line, dependencies, outputs, names);
}

// A run as the early check of a build (--ahead-of-build): it never fails,
// so that a fault in a model cannot block the build tool's own update of its
// files. It shows its diagnostics either way. On an error it removes the
// stamp, which the build then misses, and names in the dependency file a
// path that can never exist (inside the anchor, a file), so that the next
// build runs it again.
int runAheadOfBuild(const CommandLine& line, Workspace& workspace, RecordedSources& sources,
                    const DiagnosticOutput& output) {
  int status = EXIT_MODEL_OR_WRITE_ERROR;
  try {
    status = generate(line, workspace, sources, output);
  } catch (const std::exception& failure) {
    std::cerr << "mcgen: " << failure.what() << std::endl;
  }
  if (status != 0) {
    if (!line.stamp.empty()) ::unlink(line.stamp.c_str());
    if (!line.depfile.empty()) {
      const std::string target = line.depfileTarget.empty() ? line.stamp : line.depfileTarget;
      std::vector<std::string> prerequisites = line.modelFiles;
      prerequisites.push_back(line.aheadOfBuild + "/failed");
      std::string text, unwritable, reason;
      if (!target.empty() && dependencyFileText({target}, prerequisites, text, unwritable)) {
        writeWholeFile(line.depfile, text, reason);
      }
    }
  }
  // The anchor is made when missing and never touched otherwise: the build
  // tool then finds its files current.
  const FileDescriptor anchor(
      ::open(line.aheadOfBuild.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  return 0;
}

// A --format run: each file on its own, no model, no header.
int format(const CommandLine& line, const DiagnosticOutput& output) {
  SourceFiles& sources = keptUntilExit<SourceFiles>();
  Diagnostics diagnostics(sources, line.model.warnings);
  if (output.format == DiagnosticOutput::Format::Text) {
    const int status = formatModelFiles(line, sources, diagnostics, std::cerr);
    diagnostics.print(std::cerr, output);
    return status;
  }
  ReportRun report;
  const int status = formatModelFiles(line, sources, diagnostics, std::cerr);
  report.finish(diagnostics, output, status);
  return status;
}

int run(int argc, char** argv) {
  CommandLine line;
  std::string usageError;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, usageError)) {
    std::cerr << "mcgen: " << usageError << "\nTry 'mcgen --help'." << std::endl;
    return EXIT_USAGE;
  }
  if (line.help) return printed(helpText());
  if (!line.generators.empty() && !generatorsSupported()) {
    std::cerr << "mcgen: this mcgen runs no generator: it was built without the JSON library "
                 "nlohmann_json\nTry 'mcgen --help'." << std::endl;
    return EXIT_USAGE;
  }
  if (line.version) return printed(std::string("mcgen ") + MCGEN_VERSION + "\n");
  struct stat stamped {};
  if (line.ifUnstamped && ::stat(line.stamp.c_str(), &stamped) == 0) return 0;

  if (line.format) return format(line, diagnosticOutputFor(line, MCGEN_VERSION));

  // Kept until the process ends: see keptUntilExit.
  RecordedSources& sources = keptUntilExit<RecordedSources>(keptUntilExit<DiskSources>());
  Workspace& workspace = keptUntilExit<Workspace>(
      sources, generatedCode(), line.model.importDirs, line.model.warnings,
      line.model.maxErrors,
      // A graph run checks the umbrella header too: its diagnostics are those
      // of the run that writes.
      headerChoiceOf(line));
  const DiagnosticOutput output = diagnosticOutputFor(line, MCGEN_VERSION);
  if (!line.aheadOfBuild.empty()) return runAheadOfBuild(line, workspace, sources, output);
  if (line.lint || !line.against.empty()) {
    if (!line.commandsOut.empty() && !mergedCommands(line)) return EXIT_MODEL_OR_WRITE_ERROR;
    return runFindings(line, workspace, output, headerChoiceOf(line));
  }
  if (output.format == DiagnosticOutput::Format::Text) {
    return generate(line, workspace, sources, output);
  }
  ReportRun report;
  const int status = generate(line, workspace, sources, output);
  report.finish(workspace.last().diagnostics, output, status);
  return status;
}

}  // namespace

// The header threads are never joined, on purpose (see WorkerThreads), so
// ThreadSanitizer is not to report them; the hook is only called by its
// runtime.
extern "C" const char* __tsan_default_options() { return "report_thread_leaks=0"; }

int main(int argc, char** argv) {
  int status = EXIT_MODEL_OR_WRITE_ERROR;
  const auto guardedRun = [&] {
    try {
      status = run(argc, argv);
    } catch (const std::bad_alloc&) {
      std::cerr << "mcgen: out of memory" << std::endl;
    } catch (const std::exception& error) {
      std::cerr << "mcgen: " << error.what() << std::endl;
    }
  };
  std::string reason;
  if (!runOnEnoughStack(guardedRun, reason)) {
    std::cerr << "mcgen: the stack limit is too small, and no thread with a larger stack could "
                 "be started: "
              << reason << std::endl;
  }
  return status;
}
