/*
 * Shares numbered items among threads through one atomic counter, from which each thread draws its
 * next item.
 */
#include "lsp/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void inParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<bool()>& stop) {
  std::atomic<std::size_t> next{0};
  const auto serve = [&] {
    for (std::size_t item = next++; item < count; item = next++) {
      if (stop && stop()) {
        // Moving the counter to the end makes the other threads stop after their current item.
        next = count;
        return;
      }
      work(item);
    }
  };
  std::vector<std::thread> helpers;
  // The calling thread serves too, so 4 threads and 2 items start one helper.
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(serve);
    } catch (const std::exception&) {
      break;  // no more threads: those there share the work
    }
  }
  serve();
  for (std::thread& helper : helpers) helper.join();
}
