#ifndef MCGEN_WORKERTHREADS_H
#define MCGEN_WORKERTHREADS_H

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "language/system/UsableProcessors.h"

// Threads started before their work is known, so that starting them
// overlaps reading and checking the model. Starting a thread takes the
// thread that starts it tens of microseconds, and the new thread as long
// again to run, so each thread starts two more: the one that makes the
// object pays for the first alone, and eight run after three steps.
// Used once: run, then finish.
class WorkerThreads {
 public:
  // Up to `count` threads; fewer when the system gives no more (for want of
  // threads or of memory), which leaves their share of the work to the others.
  explicit WorkerThreads(unsigned count);
  // Ends the threads that wait for work, and waits for every thread to end.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Has up to `helpers` threads run `work`, which must not throw; returns at
  // once. A thread takes the work as soon as it runs, until finish().
  void run(unsigned helpers, std::function<void()> work);
  // Waits until the threads that took the work are done with it; threads
  // that have not taken it by then never do. The threads then end on their
  // own, not waited for: joining them at the end of a run of a hundred small
  // components (each thread's end gives its stack back to the system, which
  // holds up the process's other threads) took a tenth of the run. An object
  // that lives until the process ends never waits for them.
  void finish();

 private:
  enum class Slot : unsigned char { Unsettled, Started, NeverStarted };

  void start(std::size_t slot);
  void serve(std::size_t slot);

  std::mutex lock;
  std::condition_variable changed;
  // The threads in a heap's order: slot i starts slots 2i + 1 and 2i + 2.
  std::vector<std::thread> threads;
  std::vector<Slot> slots;
  bool ran = false;
  bool closed = false;
  unsigned helpers = 0;
  unsigned taken = 0;   // threads that have taken the work
  unsigned working = 0;  // of those, the ones not yet done with it
  std::function<void()> work;
};

#endif
