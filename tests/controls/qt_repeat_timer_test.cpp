// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/qt_repeat_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <functional>

namespace sealmaker::controls {
namespace {

using std::chrono::milliseconds;

// The timer of the running program: a call can start the next one, and Stop cancels. The waits
// bound the test, they measure nothing.
TEST(QtRepeatTimer, CallsBackOnceAndCanBeRestartedFromTheCallback) {
  QtRepeatTimer timer;
  int calls = 0;
  std::function<void()> onTimeout = [&] {
    if (++calls < 3) timer.Start(milliseconds(1), onTimeout);
  };
  timer.Start(milliseconds(1), onTimeout);
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(calls, 3);
}

TEST(QtRepeatTimer, StopCancelsThePendingCall) {
  QtRepeatTimer timer;
  int calls = 0;
  timer.Start(milliseconds(1), [&] { ++calls; });
  timer.Stop();
  QTest::qWait(20);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace sealmaker::controls
