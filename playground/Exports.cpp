// The engine as the page's script calls it: C functions over bytes in the
// engine's memory (see EngineWire.h for what the bytes hold).
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "playground/EngineWire.h"

namespace {

// The last result, kept until the next run: the script copies it out.
std::string& lastResult() {
  static std::string kept;
  return kept;
}

}  // namespace

extern "C" {

// Runs the request of `size` bytes at `request` and returns the size of the
// result, which modegen_result() then points at; 0 for a request that is not
// one.
std::size_t modegen_run(const char* request, std::size_t size) {
  EngineRequest read;
  if (!readEngineRequest(std::string_view(request, size), read)) {
    lastResult().clear();
    return 0;
  }
  // As mcgen ends a run that fails this way.
  EngineResult result;
  try {
    result = runEngine(read);
  } catch (const std::bad_alloc&) {
    result = {};
    result.exitCode = 1;
    result.errors = "mcgen: out of memory\n";
  } catch (const std::exception& error) {
    result = {};
    result.exitCode = 1;
    result.errors = std::string("mcgen: ") + error.what() + "\n";
  }
  lastResult() = writeEngineResult(result);
  return lastResult().size();
}

const char* modegen_result() { return lastResult().data(); }

}  // extern "C"
