#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "mcgen/WorkerThreads.h"

namespace {

// The threads that ran the work. Each waits, up to a while, until `expected`
// are in, so that all are alive together and their ids are distinct (an
// ended thread's id may be given to a new one).
struct Ran {
  explicit Ran(unsigned expected) : expected(expected) {}
  const unsigned expected;
  std::mutex lock;
  std::condition_variable changed;
  std::multiset<std::thread::id> by;
  void note() {
    std::unique_lock<std::mutex> guard(lock);
    by.insert(std::this_thread::get_id());
    changed.notify_all();
    changed.wait_for(guard, std::chrono::seconds(10), [this] { return by.size() >= expected; });
  }
};

TEST(WorkerThreads, TheFirstHelpersRunTheWorkOnceEachAndTheRestEnd) {
  for (const unsigned helpers : {0u, 1u, 3u, 5u}) {
    Ran ran(helpers);
    WorkerThreads threads(5);
    threads.run(helpers, [&] { ran.note(); });
    threads.join();
    EXPECT_EQ(helpers, ran.by.size()) << helpers << " helpers";
    EXPECT_EQ(helpers, std::set<std::thread::id>(ran.by.begin(), ran.by.end()).size());
    EXPECT_EQ(0u, ran.by.count(std::this_thread::get_id()));
  }
}

TEST(WorkerThreads, MoreHelpersThanThreadsRunOnTheThreadsThereAre) {
  Ran ran(2);
  WorkerThreads threads(2);
  threads.run(8, [&] { ran.note(); });
  threads.join();
  EXPECT_EQ(2u, ran.by.size());
}

// Work given while the later threads of the chain are still being started
// reaches them too, and join waits for it.
TEST(WorkerThreads, WorkGivenAtOnceReachesEveryThreadAndJoinWaitsForIt) {
  std::atomic<int> finished{0};
  WorkerThreads threads(7);
  threads.run(7, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ++finished;
  });
  threads.join();
  EXPECT_EQ(7, finished.load());
}

// A run that stops before its headers (a model with errors) never gives
// the threads work: they end when the object goes.
TEST(WorkerThreads, ThreadsNeverGivenWorkEndWithTheObject) {
  for (int round = 0; round < 20; ++round) {
    WorkerThreads threads(4);
  }
  WorkerThreads none(0);
  none.run(3, [] { ADD_FAILURE() << "no thread should run this"; });
  none.join();
}

}  // namespace
