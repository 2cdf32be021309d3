#ifndef MCGEN_WORKERTHREADS_H
#define MCGEN_WORKERTHREADS_H

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads started before their work is known, so that starting them
// overlaps reading and checking the model. Starting a thread takes the
// thread that starts it tens of microseconds, so each starts the next: the
// one that makes them pays for the first alone. Used once: run, then join.
class WorkerThreads {
 public:
  // Up to `count` threads; fewer when the system gives no more (for want of
  // threads or of memory), which leaves their share of the work to the others.
  explicit WorkerThreads(unsigned count);
  // Ends the threads that were given no work, and waits for all.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Has the first `helpers` threads run `work`, which must not throw, and
  // ends the others. Returns at once.
  void run(unsigned helpers, std::function<void()> work);
  // Waits until every thread has ended.
  void join();

 private:
  void startFrom(std::size_t slot);
  void serve(std::size_t slot);

  // A slot is filled by the thread before it, before that thread ends, so
  // joining the slots in order finds each thread that was started.
  std::vector<std::thread> threads;
  std::mutex lock;
  std::condition_variable told;
  bool ran = false;
  unsigned helpers = 0;
  std::function<void()> work;
};

#endif
