#ifndef MCGEN_HEADERWRITING_H
#define MCGEN_HEADERWRITING_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "generators/HeaderKinds.h"
#include "language/checks/GeneratedCode.h"
#include "language/checks/LoadedModel.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/WorkerThreads.h"

struct HeaderOutcome {
  HeaderWrite result = HeaderWrite::Failed;
  std::string reason;  // why it failed
  ContentDigest digest;  // of the header's text, unless it failed
};

// The model objects as the threads build them, a few components at a time,
// for the threads that render the headers of what is built: a component's
// headers need only that component (and the types, which the plan built),
// the constraint triggers the whole model. Built on the main thread alone,
// the objects of a hundred small components were a fifth of the run.
class ModelInProgress {
 public:
  // `whenBuilt` runs once every object is built, on the thread that built
  // the last of them.
  ModelInProgress(LoadedModel& model, std::function<void()> whenBuilt);

  // Builds components while any are left to build. Should it throw (out of
  // memory), abandoned() must follow.
  void build();
  // Building failed: nothing more will be complete.
  void abandoned();
  // Waits until what `header` is rendered from is complete, and returns the
  // model; null once building has failed.
  LoadedModel* waitFor(const HeaderName& header);

 private:
  static constexpr std::size_t COMPONENTS_PER_TURN = 8;
  void tellWaiting();

  LoadedModel& model;
  const std::function<void()> whenBuilt;
  const std::size_t turns;  // at least one, so that the last builds the refinements
  std::atomic<std::size_t> nextTurn{0};
  std::atomic<std::size_t> turnsDone{0};
  const std::unique_ptr<std::atomic<bool>[]> ready;  // for each component
  std::atomic<bool> complete{false};
  std::atomic<bool> failed{false};
  std::atomic<unsigned> waiting{0};
  std::mutex lock;
  std::condition_variable changed;
};

// Builds the model's objects and renders every header and puts it in
// `folder`, on up to `workers` threads (this one and `workers` - 1 of
// `threads`): each thread first builds components while any are left, then
// takes headers, each rendered once what it needs is built. The outcomes are
// in the order of `headers`, so whatever the threads did first, what is
// reported of a run is the same every time; each is rendered with `options`
// (the umbrella header, if among `headers`, from its contents). An exception
// on a thread (out
// of memory) stops the others, and is thrown again here once they have
// stopped.
std::vector<HeaderOutcome> writeHeadersWhileBuilding(const std::vector<HeaderName>& headers,
                                                     ModelInProgress& progress,
                                                     HeaderFolder& folder, WorkerThreads& threads,
                                                     unsigned workers,
                                                     const RenderOptions& options = {});

// The threads worth starting to put `headers`, from a model of `modelBytes`
// bytes of text, into `folder` on this machine.
unsigned headerWorkers(const std::vector<HeaderName>& headers, const HeaderFolder& folder,
                       std::size_t modelBytes);
// The most threads that headerWorkers gives on this machine.
unsigned mostHeaderWorkers();

#endif
