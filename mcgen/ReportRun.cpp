/*
 * Holds back what goes to std::cerr during a run and puts it into a machine-readable report at the
 * end. The constructor swaps the stream's buffer for that of `kept`; finish(), or else the
 * destructor, swaps it back through release() before writing, so that the output reaches the real
 * standard error.
 */
#include "mcgen/ReportRun.h"

#include <iostream>
#include <vector>

#include "language/diagnostics/SarifLog.h"

namespace {

const std::string OWN_PREFIX = "mcgen: ";

}  // namespace

// rdbuf() returns the buffer it replaces. `kept` must stay declared before `standardError`, since
// members are initialized in that order.
ReportRun::ReportRun() : standardError(std::cerr.rdbuf(kept.rdbuf())) {}

ReportRun::~ReportRun() {
  if (finished) return;
  const std::string text = release();
  std::cerr << text << std::flush;
}

std::string ReportRun::release() {
  std::cerr.rdbuf(standardError);
  return kept.str();
}

void ReportRun::finish(const Diagnostics& diagnostics, const DiagnosticOutput& output,
                       int exitCode, const AnnotatedFileOf& annotatedFile) {
  finished = true;
  std::istringstream lines(release());
  std::vector<std::string> messages;
  for (std::string line; std::getline(lines, line);) {
    // "mcgen: cannot write x" becomes "cannot write x"; lines without the prefix stay whole.
    if (line.compare(0, OWN_PREFIX.size(), OWN_PREFIX) == 0) line.erase(0, OWN_PREFIX.size());
    messages.push_back(line);
  }
  if (output.format == DiagnosticOutput::Format::Github) {
    writeGithubAnnotations(std::cerr, diagnostics.sorted(), diagnostics.sourceFiles(), messages,
                           annotatedFile);
    return;
  }
  SarifInvocation invocation{exitCode, std::move(messages)};
  writeSarifLog(std::cerr, diagnostics.sorted(), diagnostics.sourceFiles(), output.toolVersion,
                &invocation);
}
