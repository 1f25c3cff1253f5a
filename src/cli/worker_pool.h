// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sealmaker::cli {

// What one thread of a pool keeps from task to task (a renderer, its fonts): made on the thread
// when it starts and destroyed on it before it ends, since Qt's fonts belong to their thread.
class WorkerState {
 public:
  virtual ~WorkerState() = default;
};

// A fixed number of threads kept for the pool's life, running tasks in the order posted. A
// thread that starts once and stays keeps Qt's per-thread font engines and its state warm, where
// a thread per task builds them again each time.
class WorkerPool {
 public:
  using Task = std::function<void(WorkerState*)>;
  using StateMaker = std::function<std::unique_ptr<WorkerState>()>;

  // `threads` >= 1. `makeState` (may be empty: no state) runs once on each thread; a task gets
  // nullptr for no state, also when making it threw.
  WorkerPool(int threads, StateMaker makeState = {});
  // Runs every task posted, then joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task`; it must not throw (a task reports through a promise of its own).
  void Post(Task task);

 private:
  void Run();

  StateMaker makeState_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sealmaker::cli
