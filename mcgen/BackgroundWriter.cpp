#include "mcgen/BackgroundWriter.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "language/system/PosixFiles.h"

BackgroundWriter::BackgroundWriter(int fd) : fd(fd) {
  try {
    thread = std::thread([this] { serve(); });
  } catch (const std::system_error&) {
    // No thread: every block is written as it is handed on.
  }
}

BackgroundWriter::~BackgroundWriter() {
  if (!thread.joinable()) return;
  {
    const std::lock_guard<std::mutex> guard(lock);
    done = true;
  }
  changed.notify_all();
  thread.join();
}

void BackgroundWriter::write(const char* data, std::size_t size) {
  while (size > 0) {
    if (!filling) {
      {
        const std::lock_guard<std::mutex> guard(lock);
        if (!spare.empty()) {
          filling = std::move(spare.back());
          spare.pop_back();
        }
      }
      if (!filling) filling = std::make_unique<Block>();
      filling->clear();
      filling->reserve(BLOCK_SIZE);
    }
    const std::size_t taken = std::min(size, BLOCK_SIZE - filling->size());
    filling->insert(filling->end(), data, data + taken);
    data += taken;
    size -= taken;
    if (filling->size() == BLOCK_SIZE) hand(std::move(filling));
  }
}

void BackgroundWriter::abandon() {
  const std::lock_guard<std::mutex> guard(lock);
  int none = 0;
  error.compare_exchange_strong(none, ECANCELED);
  for (std::unique_ptr<Block>& block : waiting) spare.push_back(std::move(block));
  waiting.clear();
  changed.notify_all();
}

bool BackgroundWriter::writeNow(const Block& block) {
  if (error != 0) return false;
  if (writeAll(fd, std::string_view(block.data(), block.size()))) return true;
  int none = 0;
  error.compare_exchange_strong(none, errno != 0 ? errno : EIO);
  return false;
}

void BackgroundWriter::hand(std::unique_ptr<Block> block) {
  if (!thread.joinable()) {
    writeNow(*block);
    spare.push_back(std::move(block));
    return;
  }
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return waiting.size() < MOST_WAITING; });
  waiting.push_back(std::move(block));
  changed.notify_all();
}

void BackgroundWriter::serve() {
  std::unique_lock<std::mutex> guard(lock);
  while (true) {
    changed.wait(guard, [this] { return !waiting.empty() || done; });
    if (waiting.empty()) return;
    std::unique_ptr<Block> block = std::move(waiting.front());
    waiting.pop_front();
    writing = true;
    changed.notify_all();
    guard.unlock();
    writeNow(*block);
    guard.lock();
    writing = false;
    spare.push_back(std::move(block));
    changed.notify_all();
  }
}

bool BackgroundWriter::finish() {
  if (filling && !filling->empty()) hand(std::move(filling));
  if (thread.joinable()) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return waiting.empty() && !writing; });
  }
  if (error == 0) return true;
  errno = error;
  return false;
}
