/*
 * Queues tasks under one mutex and wakes the taking thread through a condition variable; pop hands
 * a task out and leaves running it to its caller.
 */
#include "lsp/Inbox.h"

#include <utility>

void Inbox::push(Task task) {
  {
    const std::lock_guard<std::mutex> guard(lock);
    tasks.push_back(std::move(task));
  }
  changed.notify_one();
}

void Inbox::pushOnce(Task task) {
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (onceWaits) return;
    onceWaits = true;
    // The flag is cleared before the task runs, not after: news that comes during the run then
    // queues another run instead of being lost.
    tasks.push_back([this, task = std::move(task)] {
      {
        const std::lock_guard<std::mutex> guard(lock);
        onceWaits = false;
      }
      task();
    });
  }
  changed.notify_one();
}

void Inbox::close() {
  {
    const std::lock_guard<std::mutex> guard(lock);
    closed = true;
  }
  changed.notify_all();
}

bool Inbox::pop(Task& task) {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return closed || !tasks.empty(); });
  if (tasks.empty()) return false;
  task = std::move(tasks.front());
  tasks.pop_front();
  return true;
}
