// Linked into a copy of mcgen for the tests: MCGEN_KILL_AT="STEP:N" kills
// the process (SIGKILL, as a build's timeout or an out-of-memory killer
// would) when it reaches STEP (see mcgen/FaultPoints.h) for the Nth time.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "mcgen/FaultPoints.h"

namespace {

std::string killStep;
std::atomic<long> stepsLeft{0};

void killAtStep(const char* step) {
  if (killStep == step && --stepsLeft == 0) ::kill(::getpid(), SIGKILL);
}

struct KillAtStep {
  KillAtStep() {
    const char* const given = std::getenv("MCGEN_KILL_AT");
    if (!given) return;
    const std::string at = given;
    const std::size_t colon = at.find(':');
    if (colon == std::string::npos) return;
    killStep = at.substr(0, colon);
    stepsLeft = std::atol(at.c_str() + colon + 1);
    faultHook = killAtStep;
  }
} installed;

}  // namespace
