// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

namespace sealmaker::controls {

// A single-shot timer that an arrow pair uses to repeat its steps while an arrow is held. It is an
// interface so that tests can drive the repeat with a clock of their own instead of waiting.
class RepeatTimer {
 public:
  virtual ~RepeatTimer();
  // Calls `onTimeout` once, `delay` from now, from the event loop. Replaces any pending call.
  virtual void Start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
  // Cancels the pending call, if any.
  virtual void Stop() = 0;
};

}  // namespace sealmaker::controls
