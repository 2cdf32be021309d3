#include "mcgen/SarifRun.h"

#include <iostream>

#include "language/SarifLog.h"

namespace {

const std::string OWN_PREFIX = "mcgen: ";

}  // namespace

SarifRun::SarifRun() : standardError(std::cerr.rdbuf(kept.rdbuf())) {}

SarifRun::~SarifRun() {
  if (finished) return;
  const std::string text = release();
  std::cerr << text << std::flush;
}

std::string SarifRun::release() {
  std::cerr.rdbuf(standardError);
  return kept.str();
}

void SarifRun::finish(const Diagnostics& diagnostics, const std::string& toolVersion,
                      int exitCode) {
  finished = true;
  std::istringstream lines(release());
  SarifInvocation invocation{exitCode, {}};
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, OWN_PREFIX.size(), OWN_PREFIX) == 0) line.erase(0, OWN_PREFIX.size());
    invocation.messages.push_back(line);
  }
  writeSarifLog(std::cerr, diagnostics.sorted(), diagnostics.sourceFiles(), toolVersion,
                &invocation);
}
