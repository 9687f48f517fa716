/*
 * Exercises a queue whose tasks run on the thread that calls drain or runUntil, whichever thread
 * posted them. The tests cover order per posting thread, tasks posted by running tasks, time
 * limits and a throwing task.
 */
#include "engine/core/queue_executor.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(QueueExecutor, TasksPostedFromOtherThreadsRunHereInOrderPerThread) {
  QueueExecutor ex;
  const std::thread::id here = std::this_thread::get_id();
  constexpr int perThread = 500;
  std::vector<std::vector<int>> seen(4);
  std::atomic<int> wrongThread = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < perThread; ++i) {
        ex.post([&, w, i] {
          if (std::this_thread::get_id() != here) ++wrongThread;
          seen[w].push_back(i);
        });
      }
    });
  }
  // The predicate reads seen without a lock, which works because the tasks that fill it run on
  // this same thread. It turns true at 4 * 500 = 2000 entries.
  const bool done = ex.runUntil([&] {
    std::size_t n = 0;
    for (const auto& s : seen) n += s.size();
    return n == 4 * perThread;
  });
  // Joined before the assertion, since leaving the test with a joinable std::thread would call
  // std::terminate.
  for (std::thread& t : workers) t.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(wrongThread, 0);
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<std::size_t>(perThread));
    for (int i = 0; i < perThread; ++i) EXPECT_EQ(s[i], i);
  }
  EXPECT_EQ(ex.pending(), 0u);
}

TEST(QueueExecutor, DrainRunsWhatTasksPostAndRunUntilTimesOut) {
  QueueExecutor ex;
  std::vector<int> order;
  ex.post([&] {
    order.push_back(1);
    // Queued behind the task that pushes 2, yet run by the same drain, hence the count of 3.
    ex.post([&] { order.push_back(3); });
  });
  ex.post([&] { order.push_back(2); });
  EXPECT_EQ(ex.drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(ex.runUntil([] { return false; }, std::chrono::milliseconds(20)));
  // The last look at done() after the wait ran out may look at the queue itself.
  EXPECT_FALSE(ex.runUntil([&] { return ex.pending() > 0; }, std::chrono::milliseconds(20)));
}

TEST(QueueExecutor, ATaskThatThrowsLeavesTheRestQueued) {
  QueueExecutor ex;
  int ran = 0;
  ex.post([] { throw std::runtime_error("task failed"); });
  ex.post([&] { ++ran; });
  EXPECT_THROW(ex.drain(), std::runtime_error);
  // The throwing task has left the queue; only the second one still waits.
  EXPECT_EQ(ex.pending(), 1u);
  ex.drain();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace vantor
