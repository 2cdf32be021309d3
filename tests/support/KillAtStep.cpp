// Linked into a copy of mcgen for the tests, to act at the steps of a run
// (see mcgen/FaultPoints.h):
// - MCGEN_KILL_AT="STEP:N" kills the process (SIGKILL, as a build's timeout
//   or an out-of-memory killer would) when it reaches STEP for the Nth time;
// - MCGEN_RUN_AT="STEP:COMMAND" runs COMMAND with /bin/sh, and waits for it,
//   each time the process reaches STEP, as another process that changes
//   files meanwhile would.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "mcgen/FaultPoints.h"

namespace {

std::string killStep;
std::atomic<long> stepsLeft{0};
std::string runStep;
std::string command;

void atStep(const char* step) {
  if (killStep == step && --stepsLeft == 0) ::kill(::getpid(), SIGKILL);
  if (runStep == step) {
    const int status = std::system(command.c_str());
    (void)status;  // what the command did shows in the files
  }
}

// "STEP:REST" split at its first colon; false without one.
bool stepAndRest(const char* variable, std::string& step, std::string& rest) {
  const char* const given = std::getenv(variable);
  if (!given) return false;
  const std::string at = given;
  const std::size_t colon = at.find(':');
  if (colon == std::string::npos) return false;
  step = at.substr(0, colon);
  rest = at.substr(colon + 1);
  return true;
}

struct StepHooks {
  StepHooks() {
    std::string count;
    if (stepAndRest("MCGEN_KILL_AT", killStep, count)) {
      stepsLeft = std::atol(count.c_str());
      faultHook = atStep;
    }
    if (stepAndRest("MCGEN_RUN_AT", runStep, command)) faultHook = atStep;
  }
} installed;

}  // namespace
