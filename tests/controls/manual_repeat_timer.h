// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "controls/repeat_timer.h"

namespace sealmaker::controls {

// A repeat timer on a clock that only the test moves: Advance fires every call that falls due,
// in order, at its own time.
class ManualRepeatTimer : public RepeatTimer {
 public:
  using Milliseconds = std::chrono::milliseconds;

  void Start(Milliseconds delay, std::function<void()> onTimeout) override {
    requestedDelays.push_back(delay);
    deadline_ = now_ + delay;
    onTimeout_ = std::move(onTimeout);
  }
  void Stop() override { deadline_.reset(); }

  void Advance(Milliseconds span) {
    const Milliseconds end = now_ + span;
    while (deadline_ && *deadline_ <= end) {
      now_ = *deadline_;
      deadline_.reset();
      const std::function<void()> callback = onTimeout_;
      callback();
    }
    now_ = end;
  }

  bool IsRunning() const { return deadline_.has_value(); }

  std::vector<Milliseconds> requestedDelays;

 private:
  Milliseconds now_{0};
  std::optional<Milliseconds> deadline_;
  std::function<void()> onTimeout_;
};

}  // namespace sealmaker::controls
