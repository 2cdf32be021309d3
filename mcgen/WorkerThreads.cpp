#include "mcgen/WorkerThreads.h"

#include <algorithm>
#include <exception>
#include <utility>

WorkerThreads::WorkerThreads(unsigned count) : threads(count), slots(count, Slot::Unsettled) {
  if (count > 0) start(0);
}

// Every slot is settled in the end: a thread settles its two before it
// does anything else, and the slots of a thread that never started are
// settled here. Slots come after the one that settles them, so going
// through them in order finds each settled in its turn.
WorkerThreads::~WorkerThreads() {
  std::unique_lock<std::mutex> guard(lock);
  closed = true;
  changed.notify_all();
  for (std::size_t slot = 0; slot < threads.size(); ++slot) {
    if (slot > 0 && slots[(slot - 1) / 2] == Slot::NeverStarted) slots[slot] = Slot::NeverStarted;
    changed.wait(guard, [&] { return slots[slot] != Slot::Unsettled; });
    if (slots[slot] != Slot::Started) continue;
    guard.unlock();
    threads[slot].join();
    guard.lock();
  }
}

void WorkerThreads::start(std::size_t slot) {
  if (slot >= threads.size()) return;
  std::thread started;
  bool wanted;
  {
    const std::lock_guard<std::mutex> guard(lock);
    wanted = !closed;
  }
  if (wanted) {
    try {
      started = std::thread([this, slot] { serve(slot); });
    } catch (const std::exception&) {
      // No more threads: the slots below this one stay empty.
    }
  }
  const bool running = started.joinable();
  const std::lock_guard<std::mutex> guard(lock);
  if (running) threads[slot] = std::move(started);
  slots[slot] = running ? Slot::Started : Slot::NeverStarted;
  changed.notify_all();
}

void WorkerThreads::serve(std::size_t slot) {
  start(2 * slot + 1);
  start(2 * slot + 2);
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return ran || closed; });
  if (!closed && taken < helpers) {
    ++taken;
    ++working;
    guard.unlock();
    work();
    guard.lock();
    if (--working == 0) changed.notify_all();
  }
}

void WorkerThreads::run(unsigned helperCount, std::function<void()> given) {
  {
    const std::lock_guard<std::mutex> guard(lock);
    work = std::move(given);
    helpers = helperCount;
    ran = true;
  }
  changed.notify_all();
}

void WorkerThreads::finish() {
  std::unique_lock<std::mutex> guard(lock);
  closed = true;
  changed.notify_all();
  changed.wait(guard, [this] { return working == 0; });
}
