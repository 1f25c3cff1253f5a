// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/worker_pool.h"

#include <utility>

namespace sealmaker::cli {

WorkerPool::WorkerPool(int threads, StateMaker makeState) : makeState_(std::move(makeState)) {
  threads_.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  {
    // Without the lock, the flag could change between a worker's check and its wait; that worker
    // would miss the wake-up and join() would hang.
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

void WorkerPool::Post(Task task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::Run() {
  std::unique_ptr<WorkerState> state;
  // A state that cannot be made leaves the thread's tasks to work without one, as they can.
  try {
    if (makeState_) state = makeState_();
  } catch (...) {
    state.reset();
  }
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
      // An empty queue here means closing; while tasks remain, workers keep taking them even after
      // `closing_` is set.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, so other workers and Post() can go on meanwhile.
    task(state.get());
  }
}

}  // namespace sealmaker::cli
