#include "mcgen/WorkerThreads.h"

#include <exception>
#include <utility>

WorkerThreads::WorkerThreads(unsigned count) : threads(count) { startFrom(0); }

WorkerThreads::~WorkerThreads() {
  bool idle;
  {
    const std::lock_guard<std::mutex> guard(lock);
    idle = !ran;
  }
  if (idle) run(0, {});
  join();
}

void WorkerThreads::startFrom(std::size_t slot) {
  if (slot >= threads.size()) return;
  try {
    threads[slot] = std::thread([this, slot] { serve(slot); });
  } catch (const std::exception&) {
    // No more threads: the chain ends here.
  }
}

void WorkerThreads::serve(std::size_t slot) {
  startFrom(slot + 1);
  {
    std::unique_lock<std::mutex> guard(lock);
    told.wait(guard, [this] { return ran; });
    if (slot >= helpers) return;
  }
  work();
}

void WorkerThreads::run(unsigned helperCount, std::function<void()> given) {
  {
    const std::lock_guard<std::mutex> guard(lock);
    work = std::move(given);
    helpers = helperCount;
    ran = true;
  }
  told.notify_all();
}

void WorkerThreads::join() {
  for (std::thread& thread : threads) {
    // An empty slot after a joined one: the chain ended there.
    if (!thread.joinable()) break;
    thread.join();
  }
}
