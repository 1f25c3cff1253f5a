// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/row_bands.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>

namespace sealmaker::gfx {
namespace {

// Chunks of rows per band of work; the threads take them in turn, so a helper that starts late
// (the machine is busy) takes fewer and the caller never waits for one that has not begun.
constexpr int kChunksPerCall = 16;

enum HelperState : int { kWaiting, kRunning, kCancelled, kDone };

struct SharedRows {
  const std::function<void(int, int)>* work = nullptr;  // valid while the helper may run
  int count = 0;
  int chunk = 1;
  std::atomic<int> next{0};
  std::atomic<int> helper{kWaiting};

  void TakeChunks() {
    for (;;) {
      const int begin = next.fetch_add(chunk);
      if (begin >= count) return;
      (*work)(begin, std::min(begin + chunk, count));
    }
  }
};

}  // namespace

void ForRowBands(int count, bool parallel, const std::function<void(int begin, int end)>& work) {
  if (count <= 0) return;
  if (!parallel || count < 2) {
    work(0, count);
    return;
  }
  auto shared = std::make_shared<SharedRows>();
  shared->work = &work;
  shared->count = count;
  shared->chunk = std::max(1, count / kChunksPerCall);
  // The helper holds the shared state, so it may start after this call returned; it then finds
  // itself cancelled and touches nothing else.
  QThreadPool::globalInstance()->start([shared] {
    int expected = kWaiting;
    if (!shared->helper.compare_exchange_strong(expected, kRunning)) return;
    shared->TakeChunks();
    shared->helper.store(kDone);
    shared->helper.notify_one();
  });
  shared->TakeChunks();
  int state = kWaiting;
  if (shared->helper.compare_exchange_strong(state, kCancelled)) return;
  while (state != kDone) {
    shared->helper.wait(state);
    state = shared->helper.load();
  }
}

}  // namespace sealmaker::gfx
