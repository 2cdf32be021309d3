#ifndef MCGEN_HEADERWRITING_H
#define MCGEN_HEADERWRITING_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "language/HeaderNames.h"
#include "language/LoadedModel.h"
#include "mcgen/HeaderFolder.h"
#include "mcgen/WorkerThreads.h"

struct HeaderOutcome {
  HeaderWrite result = HeaderWrite::Failed;
  std::string reason;  // why it failed
};

// The model objects as one thread builds them, for the threads that render
// the headers of what is built: a component's headers need only that
// component (and the types, built before any), the constraint triggers the
// whole model.
class ModelInProgress {
 public:
  // The first `count` components of `model` are complete; LoadedModel::FAILED:
  // as abandoned().
  void componentsLoaded(LoadedModel& model, std::size_t count);
  void allLoaded(LoadedModel& model);
  // Building failed: nothing more will be complete. Returns once no thread
  // renders from the model any more, so that it may be freed.
  void abandoned();

  // Waits until what `header` is rendered from is complete, and returns the
  // model; null once building has failed. Unless null, doneRendering() must
  // follow.
  LoadedModel* waitFor(const HeaderName& header);
  void doneRendering();

 private:
  static constexpr std::size_t ALL = static_cast<std::size_t>(-1);
  void tellWaiting();

  std::atomic<LoadedModel*> model{nullptr};
  std::atomic<std::size_t> complete{0};  // components; ALL once all is
  std::atomic<bool> failed{false};
  std::atomic<unsigned> rendering{0};  // threads between waitFor and doneRendering
  std::mutex lock;
  std::condition_variable changed;
};

// Renders every header and puts it in `folder`, on up to `workers` threads
// (this one and `workers` - 1 of `threads`), each header by one of them, while the model is built on the calling
// thread by `load`, which tells `progress` what is complete: a header is
// rendered once what it needs is. The outcomes are in the order of
// `headers`, so whatever the threads did first, what is reported of a run is
// the same every time. An exception on a thread (out of memory) stops the
// others taking new headers, and is thrown again here, as is what `load`
// throws, once the other threads have stopped.
std::vector<HeaderOutcome> writeHeadersWhileLoading(
    const std::vector<HeaderName>& headers,
    const std::function<void(ModelInProgress& progress)>& load, HeaderFolder& folder,
    WorkerThreads& threads, unsigned workers);

// The threads worth starting to put `headers`, from a model of `modelBytes`
// bytes of text, into `folder` on this machine.
unsigned headerWorkers(const std::vector<HeaderName>& headers, const HeaderFolder& folder,
                       std::size_t modelBytes);
// The most threads that headerWorkers gives on this machine.
unsigned mostHeaderWorkers();

#endif
