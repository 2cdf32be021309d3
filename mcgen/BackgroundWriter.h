#ifndef MCGEN_BACKGROUNDWRITER_H
#define MCGEN_BACKGROUNDWRITER_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Writes a file on a thread of its own, so that the thread that renders a
// large header goes on while the system takes its text: the refinement
// header of 10^5 status variables, 15 MB, took as long to write as to
// render and hash. The text is copied into blocks of its own, a few
// megabytes at most waiting at once; where no thread can be started, it is
// written at once instead.
class BackgroundWriter {
 public:
  explicit BackgroundWriter(int fd);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void write(const char* data, std::size_t size);
  // Waits until everything is written; false with errno set when a write
  // failed (the rest is then not written).
  bool finish();
  // Writes nothing more: what is waiting is dropped.
  void abandon();

 private:
  static constexpr std::size_t BLOCK_SIZE = 256 * 1024;
  static constexpr std::size_t MOST_WAITING = 16;

  using Block = std::vector<char>;
  void hand(std::unique_ptr<Block> block);
  void serve();
  // Writes `block` on this thread; false with the error kept.
  bool writeNow(const Block& block);

  const int fd;
  std::unique_ptr<Block> filling;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::unique_ptr<Block>> waiting;
  std::vector<std::unique_ptr<Block>> spare;
  bool writing = false;  // the thread is writing a block it took
  bool done = false;     // no more blocks come
  std::atomic<int> error{0};
  std::thread thread;
};

#endif
