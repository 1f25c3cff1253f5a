// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/qt_repeat_timer.h"

#include <utility>

namespace sealmaker::controls {

QtRepeatTimer::QtRepeatTimer() {
  timer_.setSingleShot(true);
  // The callback may start the timer again, so it runs from a copy that a new Start cannot free.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    const std::function<void()> callback = onTimeout_;
    if (callback) callback();
  });
}

void QtRepeatTimer::Start(std::chrono::milliseconds delay, std::function<void()> onTimeout) {
  onTimeout_ = std::move(onTimeout);
  timer_.start(delay);
}

void QtRepeatTimer::Stop() {
  timer_.stop();
}

}  // namespace sealmaker::controls
