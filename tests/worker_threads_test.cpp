#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <sched.h>

#include "mcgen/HeaderWriting.h"
#include "mcgen/WorkerThreads.h"

namespace {

// The threads that took the work. Each stays in it until `expected` have
// come (or a while has passed), so that all are alive together and their ids
// are distinct (an ended thread's id may be given to a new one).
class Arrivals {
 public:
  explicit Arrivals(unsigned expected) : expected(expected) {}

  void arrive() {
    std::unique_lock<std::mutex> guard(lock);
    by.insert(std::this_thread::get_id());
    ++count;
    changed.notify_all();
    changed.wait_for(guard, std::chrono::seconds(10), [this] { return count >= expected; });
  }
  // Waits, up to a while, until `expected` threads have come.
  bool allCame() {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(10), [this] { return count >= expected; });
  }
  unsigned arrived() {
    const std::lock_guard<std::mutex> guard(lock);
    return count;
  }
  std::size_t distinctThreads() {
    const std::lock_guard<std::mutex> guard(lock);
    return by.size();
  }
  bool cameFrom(std::thread::id thread) {
    const std::lock_guard<std::mutex> guard(lock);
    return by.count(thread) > 0;
  }

 private:
  const unsigned expected;
  std::mutex lock;
  std::condition_variable changed;
  std::multiset<std::thread::id> by;
  unsigned count = 0;
};

TEST(WorkerThreads, AsManyThreadsAsAskedTakeTheWorkEachOnce) {
  for (const unsigned helpers : {1u, 3u, 5u, 7u}) {
    Arrivals arrivals(helpers);
    WorkerThreads threads(7);
    threads.run(helpers, [&] { arrivals.arrive(); });
    EXPECT_TRUE(arrivals.allCame()) << helpers << " helpers";
    threads.finish();
    EXPECT_EQ(helpers, arrivals.arrived()) << helpers << " helpers";
    EXPECT_EQ(helpers, arrivals.distinctThreads()) << helpers << " helpers";
    EXPECT_FALSE(arrivals.cameFrom(std::this_thread::get_id()));
  }
}

TEST(WorkerThreads, MoreHelpersThanThreadsRunOnTheThreadsThereAre) {
  Arrivals arrivals(2);
  WorkerThreads threads(2);
  threads.run(8, [&] { arrivals.arrive(); });
  EXPECT_TRUE(arrivals.allCame());
  threads.finish();
  EXPECT_EQ(2u, arrivals.arrived());
}

// finish waits for the work that threads took, not for threads that had not
// taken it.
TEST(WorkerThreads, FinishWaitsForTheWorkTaken) {
  std::atomic<int> finished{0};
  Arrivals arrivals(3);
  WorkerThreads threads(3);
  threads.run(3, [&] {
    arrivals.arrive();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  });
  ASSERT_TRUE(arrivals.allCame());
  threads.finish();
  EXPECT_EQ(3, finished.load());
}

TEST(WorkerThreads, NoThreadTakesTheWorkAfterFinish) {
  std::atomic<int> ran{0};
  WorkerThreads threads(4);
  threads.finish();
  threads.run(4, [&] { ++ran; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(0, ran.load());
}

// A run that stops before its headers (a model with errors) never gives
// the threads work: they end when the object goes.
TEST(WorkerThreads, ThreadsNeverGivenWorkEndWithTheObject) {
  for (int round = 0; round < 20; ++round) {
    WorkerThreads threads(7);
  }
  WorkerThreads none(0);
  none.run(3, [] { ADD_FAILURE() << "no thread should run this"; });
  none.finish();
}

}  // namespace

namespace {

TEST(UsableProcessors, AQuotaAllowsTheProcessorsItCoversRoundedUp) {
  struct Case {
    const char* cpuMax;
    unsigned processors;
  };
  const Case cases[] = {
      {"max 100000\n", 0}, {"100000 100000\n", 1}, {"150000 100000\n", 2},
      {"50000 100000\n", 1}, {"800000 100000", 8}, {"", 0},
      {"garbage", 0},        {"-1 100000\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.processors, processorsOfCpuMax(c.cpuMax)) << c.cpuMax;
  }
  EXPECT_EQ(0u, processorsOfQuota(-1, 100000));  // the first version's "no limit"
  EXPECT_EQ(3u, processorsOfQuota(250000, 100000));
  EXPECT_EQ(0u, processorsOfQuota(100000, 0));
}

// On a thread bound to one processor (as taskset binds a process), mcgen
// counts one, and starts no thread for headers.
TEST(UsableProcessors, AThreadBoundToOneProcessorCountsOne) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(0, ::sched_getaffinity(0, sizeof allowed, &allowed));
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  unsigned bound = 0, headerThreads = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) return;
    bound = usableProcessors();
    headerThreads = mostHeaderWorkers();
  }).join();
  EXPECT_EQ(1u, bound);
  EXPECT_EQ(1u, headerThreads);
  // Unbound, as many as the mask holds, or the quota allows.
  EXPECT_LE(usableProcessors(), static_cast<unsigned>(CPU_COUNT(&allowed)));
}

}  // namespace
