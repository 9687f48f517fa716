#pragma once
// A few threads that run jobs in submission order, for work that must not hold up the engine thread
// (parsing meshes). Jobs report back by posting to the engine's Executor; the pool itself knows
// nothing of the engine. The destructor lets running jobs finish, drops the queued ones and joins the threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantor {

class WorkerPool {
public:
  // threads 0: one fewer than the hardware has, at least 1 and at most 8.
  explicit WorkerPool(unsigned threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A job must not throw; it runs on one of the pool's threads.
  void run(std::function<void()> job);
  size_t threads() const { return threads_.size(); }

private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vantor
