#ifndef LSP_INBOX_H
#define LSP_INBOX_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The work of the thread that answers the client, in the order it is given:
// the messages that the reading thread read, and the work that other threads
// leave it (the index's news, to be published). Any thread gives; one takes.
class Inbox {
 public:
  using Task = std::function<void()>;

  void push(Task task);
  // Gives `task` unless one given this way still waits, for work that one
  // run does whenever it comes (taking news that pile up).
  void pushOnce(Task task);
  // No more tasks come; those given are still taken.
  void close();
  // The next task, waiting for one; false once the inbox is closed and empty.
  bool pop(Task& task);

 private:
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Task> tasks;
  bool closed = false;
  bool onceWaits = false;
};

#endif
