#include "mcgen/HeaderWriting.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "mcgen/HeaderPlacement.h"
#include "mcgen/HeaderRendering.h"

namespace {

// More threads than this gain nothing: past it, the headers wait for the
// file system rather than for the processor.
constexpr std::size_t MOST_WORKERS = 8;
// Threads creating files in one folder mostly wait for the folder's lock
// (in linkat); past four they only burn processor time that a parallel
// build needs for its other jobs.
constexpr std::size_t MOST_CREATING_WORKERS = 4;
// A thread takes tens of microseconds to start, a small header some ten to
// render and compare: a thread pays for itself from about this many headers,
// or this much model text, on.
constexpr std::size_t HEADERS_PER_WORKER = 16;
constexpr std::size_t MODEL_BYTES_PER_WORKER = 32 * 1024;

// Ends a thread's rendering from the model, however the rendering ends.
struct RenderingTurn {
  ModelInProgress& progress;
  ~RenderingTurn() { progress.doneRendering(); }
};

}  // namespace

unsigned mostHeaderWorkers() {
  return static_cast<unsigned>(
      std::min<std::size_t>(MOST_WORKERS, std::max(1u, std::thread::hardware_concurrency())));
}

unsigned headerWorkers(const std::vector<HeaderName>& headers, const HeaderFolder& folder,
                       std::size_t modelBytes) {
  // Most headers are new when the folder holds fewer files than half of them
  // (a guess good enough here, and no lookup for each header).
  const bool mostlyNew = 2 * folder.filesListed() < headers.size();
  const std::size_t most = mostlyNew ? MOST_CREATING_WORKERS : MOST_WORKERS;
  const std::size_t worthwhile =
      std::max(headers.size() / HEADERS_PER_WORKER, modelBytes / MODEL_BYTES_PER_WORKER);
  // Counting the cores reads a file of the system, some 13 us; a small
  // model runs on this thread alone in any case.
  if (worthwhile <= 1) return 1;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(
      std::max<std::size_t>(1, std::min({worthwhile, headers.size(), most, cores})));
}

// Waiting threads are woken every so many components, not for each.
constexpr std::size_t COMPONENTS_PER_WAKING = 64;

void ModelInProgress::componentsLoaded(LoadedModel& built, std::size_t count) {
  if (count == LoadedModel::FAILED) return abandoned();
  model.store(&built, std::memory_order_relaxed);
  complete.store(count, std::memory_order_release);
  if (count % COMPONENTS_PER_WAKING == 0) tellWaiting();
}

void ModelInProgress::allLoaded(LoadedModel& built) {
  model.store(&built, std::memory_order_relaxed);
  complete.store(ALL, std::memory_order_release);
  tellWaiting();
}

void ModelInProgress::abandoned() {
  // Either a thread starting to render sees `failed`, or this sees it
  // rendering (both sequentially consistent).
  failed = true;
  tellWaiting();
  std::unique_lock<std::mutex> guard(lock);
  while (rendering != 0) changed.wait_for(guard, std::chrono::milliseconds(1));
}

void ModelInProgress::doneRendering() {
  if (--rendering == 0 && failed) tellWaiting();
}

void ModelInProgress::tellWaiting() {
  const std::lock_guard<std::mutex> guard(lock);
  changed.notify_all();
}

LoadedModel* ModelInProgress::waitFor(const HeaderName& header) {
  const std::size_t needed =
      header.kind == HeaderKind::ConstraintTrigger ? ALL : header.declaration + 1;
  const auto ready = [&] {
    return failed || complete.load(std::memory_order_acquire) >= needed;
  };
  if (!ready()) {
    // Progress is told without the lock, so a wake-up may come just before
    // the wait: the wait is short, and the condition is looked at again.
    std::unique_lock<std::mutex> guard(lock);
    while (!ready()) changed.wait_for(guard, std::chrono::milliseconds(1));
  }
  ++rendering;
  if (failed) {
    doneRendering();
    return nullptr;
  }
  return model.load(std::memory_order_relaxed);
}

std::vector<HeaderOutcome> writeHeadersWhileLoading(
    const std::vector<HeaderName>& headers,
    const std::function<void(ModelInProgress& progress)>& load, HeaderFolder& folder,
    WorkerThreads& threads, unsigned workers) {
  ModelInProgress progress;
  std::vector<HeaderOutcome> outcomes(headers.size());
  std::atomic<std::size_t> nextHeader{0};
  std::atomic<bool> stopped{false};
  std::exception_ptr firstFailure;
  std::mutex failureLock;

  // The generators only read the model, so threads share it.
  const auto work = [&] {
    try {
      // One of each per thread, reused for each header.
      HeaderRenderer renderer;
      std::string text;
      while (!stopped) {
        const std::size_t index = nextHeader++;
        if (index >= headers.size()) return;
        LoadedModel* const model = progress.waitFor(headers[index]);
        if (!model) return;
        const RenderingTurn turn{progress};
        HeaderPlacement placement(folder, headers[index].fileName, text);
        renderer.render(headers[index], *model, placement);
        HeaderOutcome& outcome = outcomes[index];
        outcome.result = placement.finish(outcome.reason);
      }
    } catch (...) {
      stopped = true;
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!firstFailure) firstFailure = std::current_exception();
    }
  };

  threads.run(workers > 0 ? workers - 1 : 0, work);
  try {
    load(progress);
  } catch (...) {
    progress.abandoned();
    stopped = true;
    const std::lock_guard<std::mutex> lock(failureLock);
    if (!firstFailure) firstFailure = std::current_exception();
  }
  work();
  threads.join();
  if (firstFailure) std::rethrow_exception(firstFailure);
  return outcomes;
}
