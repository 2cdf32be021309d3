#include "mcgen/HeaderWriting.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "generators/HeaderKinds.h"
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

}  // namespace

unsigned mostHeaderWorkers() {
  return static_cast<unsigned>(std::min<std::size_t>(MOST_WORKERS, usableProcessors()));
}

unsigned headerWorkers(const std::vector<HeaderName>& headers, const HeaderFolder& folder,
                       std::size_t modelBytes) {
  // Most headers are new when the folder holds fewer files than half of them
  // (a guess good enough here, and no lookup for each header).
  const bool mostlyNew = 2 * folder.filesListed() < headers.size();
  const std::size_t most = mostlyNew ? MOST_CREATING_WORKERS : MOST_WORKERS;
  const std::size_t worthwhile =
      std::max(headers.size() / HEADERS_PER_WORKER, modelBytes / MODEL_BYTES_PER_WORKER);
  // Counting the processors reads files of the system, some tens of
  // microseconds; a small model runs on this thread alone in any case.
  if (worthwhile <= 1) return 1;
  return static_cast<unsigned>(std::max<std::size_t>(
      1, std::min({worthwhile, headers.size(), most, std::size_t{mostHeaderWorkers()}})));
}

ModelInProgress::ModelInProgress(LoadedModel& model, std::function<void()> whenBuilt)
    : model(model),
      whenBuilt(std::move(whenBuilt)),
      turns(std::max<std::size_t>(
          1, (model.componentCount() + COMPONENTS_PER_TURN - 1) / COMPONENTS_PER_TURN)),
      ready(new std::atomic<bool>[model.componentCount()]) {
  for (std::size_t index = 0; index < model.componentCount(); ++index) ready[index] = false;
}

void ModelInProgress::build() {
  const std::size_t count = model.componentCount();
  for (std::size_t turn; !failed && (turn = nextTurn++) < turns;) {
    const std::size_t end = std::min(count, (turn + 1) * COMPONENTS_PER_TURN);
    for (std::size_t index = turn * COMPONENTS_PER_TURN; index < end; ++index) {
      model.buildComponent(index);
      ready[index] = true;
    }
    // The last turn done sees every component built, by whichever thread.
    if (++turnsDone == turns) {
      model.buildRefinements();
      if (whenBuilt) whenBuilt();
      complete = true;
    }
    tellWaiting();
  }
}

void ModelInProgress::abandoned() {
  failed = true;
  tellWaiting();
}

// A thread counts itself waiting before it looks at what is ready, and a
// builder looks at the count after it has made something ready (all
// sequentially consistent): either the thread sees it ready, or the builder
// sees it waiting and wakes it.
void ModelInProgress::tellWaiting() {
  if (waiting == 0) return;
  const std::lock_guard<std::mutex> guard(lock);
  changed.notify_all();
}

LoadedModel* ModelInProgress::waitFor(const HeaderName& header) {
  const bool wholeModel = headerKind(header.kind).facts.source != HeaderSource::Component;
  const auto isReady = [&] {
    return failed || (wholeModel ? complete.load() : ready[header.declaration].load());
  };
  if (!isReady()) {
    std::unique_lock<std::mutex> guard(lock);
    ++waiting;
    while (!isReady()) changed.wait_for(guard, std::chrono::milliseconds(1));
    --waiting;
  }
  return failed ? nullptr : &model;
}

std::vector<HeaderOutcome> writeHeadersWhileBuilding(const std::vector<HeaderName>& headers,
                                                     ModelInProgress& progress,
                                                     HeaderFolder& folder, WorkerThreads& threads,
                                                     unsigned workers,
                                                     const RenderOptions& options) {
  std::vector<HeaderOutcome> outcomes(headers.size());
  std::atomic<std::size_t> nextHeader{0};
  std::atomic<bool> stopped{false};
  std::exception_ptr firstFailure;
  std::mutex failureLock;

  // The generators only read the model, so threads share it.
  const auto work = [&] {
    try {
      progress.build();
      // One of each per thread, reused for each header.
      HeaderRenderer renderer;
      std::string text;
      while (!stopped) {
        const std::size_t index = nextHeader++;
        if (index >= headers.size()) return;
        LoadedModel* const model = progress.waitFor(headers[index]);
        if (!model) return;
        HeaderPlacement placement(folder, headers[index].fileName, text);
        renderer.render(headers[index], *model, placement, options);
        HeaderOutcome& outcome = outcomes[index];
        outcome.result = placement.finish(outcome.reason);
        outcome.digest = placement.digest();
      }
    } catch (...) {
      stopped = true;
      progress.abandoned();
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!firstFailure) firstFailure = std::current_exception();
    }
  };

  threads.run(workers > 0 ? workers - 1 : 0, work);
  work();
  threads.finish();
  if (firstFailure) std::rethrow_exception(firstFailure);
  return outcomes;
}
