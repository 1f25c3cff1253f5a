// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

#include "controls/repeat_timer.h"

namespace sealmaker::controls {

// The repeat timer of the running program, on a QTimer of the user-interface thread.
class QtRepeatTimer : public RepeatTimer {
 public:
  QtRepeatTimer();
  void Start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
  void Stop() override;

 private:
  QTimer timer_;
  std::function<void()> onTimeout_;
};

}  // namespace sealmaker::controls
