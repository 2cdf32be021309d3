#include "mcgen/FindingsRun.h"

#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "findings/BreakingChanges.h"
#include "findings/FindingReporter.h"
#include "findings/Lint.h"
#include "generators/HeaderKinds.h"
#include "mcgen/BuildFiles.h"
#include "mcgen/DependencyFile.h"
#include "mcgen/FolderVersionSources.h"
#include "mcgen/GitRevisionSources.h"
#include "mcgen/OutputPaths.h"
#include "mcgen/ReportRun.h"

namespace {

constexpr int EXIT_MODEL_ERROR = 1;

// Each file by the name that the provider shows it under.
void reportUnreadable(const ModelCheck& check, SourceProvider* provider = nullptr) {
  for (const ModelCheck::UnreadableFile& file : check.unreadable) {
    std::cerr << "mcgen: cannot read " << (provider ? provider->displayName(file.path) : file.path)
              << ": " << file.reason << std::endl;
  }
}

// What a run shows at its end: diagnostics, and for GitHub the files of the
// tree that places in the earlier version's files are attached to.
struct Outcome {
  int status = 0;
  const Diagnostics* diagnostics = nullptr;
  AnnotatedFileOf annotatedFile;
  std::string closing = "";  // a line of mcgen's own after the diagnostics
};

// Everything that the diagnostics of a comparison refer to, kept until
// they are shown.
struct Comparing {
  std::unique_ptr<EarlierVersion> provider;
  std::unique_ptr<Workspace> workspace;
  std::unique_ptr<ComparedFiles> files;
  std::unique_ptr<Diagnostics> diagnostics;
};

Outcome compare(const CommandLine& line, const HeaderChoice& choice, ModelCheck& now,
                Comparing& comparing) {
  std::string error;
  comparing.provider = earlierVersion(line.against, line.modelFiles.front(), error);
  if (!comparing.provider) {
    std::cerr << "mcgen: " << error << std::endl;
    return {EXIT_MODEL_ERROR, &now.diagnostics, nullptr};
  }
  // Read from the disk, a named file would be compared with itself, and
  // nothing found in it.
  for (const std::string& path : line.modelFiles) {
    const std::string problem = comparing.provider->unplaced(path);
    if (problem.empty()) continue;
    std::cerr << "mcgen: cannot compare " << path << " with " << line.against << ": it "
              << problem << std::endl;
    return {EXIT_MODEL_ERROR, &now.diagnostics, nullptr};
  }
  // A named file that the earlier version lacks is new: all it declares is.
  std::vector<std::string> named;
  for (const std::string& path : line.modelFiles) {
    FileIdentity identity;
    if (comparing.provider->importableAt(path, identity)) named.push_back(path);
  }
  // The earlier version's warnings are not this change's concern.
  comparing.workspace = std::make_unique<Workspace>(
      *comparing.provider, generatedCode(), line.model.importDirs, WarningSettings(),
      line.model.maxErrors, choice);
  ModelCheck& old = comparing.workspace->check(named);
  reportUnreadable(old, comparing.provider.get());
  comparing.files = std::make_unique<ComparedFiles>(comparedFiles(old, now));
  comparing.diagnostics =
      std::make_unique<Diagnostics>(comparing.files->files, line.model.warnings);
  Diagnostics& shown = *comparing.diagnostics;
  shown.addAll(now.diagnostics, 0);

  // A place in an old file is shown on the file of its path in the tree,
  // as a whole, if there is one.
  std::unordered_map<std::string, std::size_t> nowFiles;
  for (std::size_t file = 0; file < now.paths.size(); ++file) nowFiles.emplace(now.paths[file], file);
  const std::uint32_t offset = comparing.files->oldOffset;
  std::vector<std::string> oldPaths = old.paths;
  const SourceFiles& nowSources = now.sources;
  AnnotatedFileOf annotated = [offset, oldPaths, nowFiles,
                               &nowSources](std::size_t file) -> std::optional<AnnotatedFile> {
    if (file < offset) return AnnotatedFile{nowSources.name(file), true};
    const auto found = nowFiles.find(oldPaths.at(file - offset));
    if (found == nowFiles.end()) return std::nullopt;
    return AnnotatedFile{nowSources.name(found->second), false};
  };

  if (!old.succeeded()) {
    shown.addAll(old.diagnostics, offset);
    return {EXIT_MODEL_ERROR, &shown, annotated,
            "mcgen: the models of " + line.against +
                " cannot be checked, so there is nothing to compare with"};
  }
  FindingReporter findings(shown);
  compareModels(old, now, offset, generatedCode(), line.breaking, findings);
  if (line.lint) lintModel(now, *line.lint, findings);
  return {findings.count() > 0 ? EXIT_FINDINGS : 0, &shown, annotated};
}

Outcome findingsOf(const CommandLine& line, const HeaderChoice& choice, Workspace& workspace,
                   Comparing& comparing) {
  ModelCheck& now = workspace.check(line.modelFiles);
  reportUnreadable(now);
  if (!now.succeeded()) return {EXIT_MODEL_ERROR, &now.diagnostics, nullptr};
  if (!line.against.empty()) return compare(line, choice, now, comparing);
  FindingReporter findings(now.diagnostics);
  lintModel(now, *line.lint, findings);
  return {findings.count() > 0 ? EXIT_FINDINGS : 0, &now.diagnostics, nullptr};
}

// After a run that found nothing, what a build reads of it: the dependency
// file, whose one target is the stamp (or the target given), and the stamp.
int buildFilesWritten(const CommandLine& line, const ModelCheck& now) {
  // Neither may be a model file that the run read, nor what is no place for
  // a file.
  bool allowed = true;
  for (const auto& [path, verb] :
       {std::pair<const std::string&, const char*>{line.depfile, "write"}, {line.stamp, "touch"}}) {
    if (path.empty()) continue;
    const std::string problem = outputProblem(path, now.fileIdentities, now.sources);
    if (problem.empty()) continue;
    std::cerr << "mcgen: cannot " << verb << " " << path << ": " << problem << std::endl;
    allowed = false;
  }
  if (!allowed) return EXIT_MODEL_ERROR;
  std::string reason;
  if (!line.depfile.empty()) {
    std::vector<std::string> prerequisites;
    for (std::size_t file = 0; file < now.sources.size(); ++file) {
      prerequisites.push_back(now.sources.name(file));
    }
    std::string text, unwritable;
    const std::string target = line.depfileTarget.empty() ? line.stamp : line.depfileTarget;
    if (!dependencyFileText({target}, prerequisites, text, unwritable)) {
      std::cerr << "mcgen: cannot write " << line.depfile << ": Make and Ninja would not read '"
                << unwritable << "' alike" << std::endl;
      return EXIT_MODEL_ERROR;
    }
    if (!writeWholeFile(line.depfile, text, reason)) {
      std::cerr << "mcgen: cannot write " << line.depfile << ": " << reason << std::endl;
      return EXIT_MODEL_ERROR;
    }
  }
  if (!line.stamp.empty() && !touchStamp(line.stamp, reason)) {
    std::cerr << "mcgen: cannot touch " << line.stamp << ": " << reason << std::endl;
    return EXIT_MODEL_ERROR;
  }
  return 0;
}

}  // namespace

std::unique_ptr<EarlierVersion> earlierVersion(const std::string& against,
                                               const std::string& anyModel, std::string& error) {
  struct stat status {};
  if (::stat(against.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return std::make_unique<FolderVersionSources>(against);
  }
  return GitRevisionSources::open(against, anyModel, error);
}

int runFindings(const CommandLine& line, Workspace& workspace, const DiagnosticOutput& output,
                const HeaderChoice& choice) {
  std::optional<ReportRun> report;
  if (output.format != DiagnosticOutput::Format::Text) report.emplace();
  Comparing comparing;
  const Outcome outcome = findingsOf(line, choice, workspace, comparing);
  if (!report) outcome.diagnostics->print(std::cerr, output);
  if (outcome.diagnostics->stopped()) {
    std::cerr << "mcgen: too many errors emitted, stopping now [-fmax-errors="
              << outcome.diagnostics->errorLimitOf() << "]" << std::endl;
  }
  if (!outcome.closing.empty()) std::cerr << outcome.closing << std::endl;
  const int status = outcome.status == 0 ? buildFilesWritten(line, workspace.last()) : outcome.status;
  if (report) report->finish(*outcome.diagnostics, output, status, outcome.annotatedFile);
  return status;
}
