// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/spin_button.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

#include "controls/float_edit.h"
#include "controls/manual_repeat_timer.h"

namespace sealmaker::controls {
namespace {

using std::chrono::milliseconds;

// An arrow pair of 16 x 22 pixels whose repeat runs on a test clock; counts the steps.
class SpinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto timer = std::make_unique<ManualRepeatTimer>();
    // The raw pointer has to be taken before the move, which hands the timer to the arrows and
    // leaves the local unique_ptr null. The tests move the clock through it while arrows_ is
    // alive.
    timer_ = timer.get();
    arrows_.SetRepeatTimer(std::move(timer));
    arrows_.resize(16, 22);
    QObject::connect(&arrows_, &TSpinButton::UpClick, [this] { ++ups_; });
    QObject::connect(&arrows_, &TSpinButton::DownClick, [this] { ++downs_; });
  }

  // Both points fit the 16 x 22 size set in SetUp: the halves meet at y = 11, so y = 5 lies in the
  // upper one and y = 16 in the lower.
  static constexpr QPoint kUpArrow{8, 5};
  static constexpr QPoint kDownArrow{8, 16};

  TSpinButton arrows_;
  ManualRepeatTimer* timer_ = nullptr;
  int ups_ = 0;
  int downs_ = 0;
};

TEST_F(SpinButtonTest, OneClickStepsOnceInTheDirectionOfItsHalf) {
  QTest::mouseClick(&arrows_, Qt::LeftButton, {}, kUpArrow);
  EXPECT_EQ(ups_, 1);
  EXPECT_EQ(downs_, 0);
  QTest::mouseClick(&arrows_, Qt::LeftButton, {}, kDownArrow);
  EXPECT_EQ(ups_, 1);
  EXPECT_EQ(downs_, 1);
  // Only the left button steps. The timer check also shows that the releases of the two earlier
  // clicks left no repeat pending.
  QTest::mouseClick(&arrows_, Qt::RightButton, {}, kUpArrow);
  EXPECT_EQ(ups_, 1);
  EXPECT_FALSE(timer_->IsRunning());
}

TEST_F(SpinButtonTest, HoldingRepeatsAfter400MsThenEvery100Ms) {
  QTest::mousePress(&arrows_, Qt::LeftButton, {}, kUpArrow);
  EXPECT_EQ(ups_, 1);
  // 399 ms and then 1 ms bracket the deadline from both sides; Advance also fires a call that
  // falls due exactly at its end.
  timer_->Advance(milliseconds(399));
  EXPECT_EQ(ups_, 1);
  timer_->Advance(milliseconds(1));
  EXPECT_EQ(ups_, 2);  // at 400 ms
  timer_->Advance(milliseconds(99));
  EXPECT_EQ(ups_, 2);
  timer_->Advance(milliseconds(1));
  EXPECT_EQ(ups_, 3);  // at 500 ms
  // The clock goes from 500 to 850 ms. Each callback starts the next wait from its own due time,
  // so one Advance runs three steps and leaves the fourth due at 900 ms.
  timer_->Advance(milliseconds(350));
  EXPECT_EQ(ups_, 6);  // at 600, 700 and 800 ms
  QTest::mouseRelease(&arrows_, Qt::LeftButton, {}, kUpArrow);
  // A hold that survived the release would add ten steps here, at 900 to 1800 ms.
  timer_->Advance(milliseconds(1000));
  EXPECT_EQ(ups_, 6);
  EXPECT_EQ(downs_, 0);
  EXPECT_EQ(timer_->requestedDelays.front(), TSpinButton::kFirstRepeatDelay);
  EXPECT_EQ(timer_->requestedDelays.back(), TSpinButton::kRepeatInterval);
}

TEST_F(SpinButtonTest, RepeatPausesWhileThePointerIsOffTheHeldArrow) {
  QTest::mousePress(&arrows_, Qt::LeftButton, {}, kUpArrow);
  QTest::mouseMove(&arrows_, kDownArrow);
  // Calls due at 400, 500 and 600 ms would each have stepped had the pointer stayed on the arrow.
  timer_->Advance(milliseconds(600));
  EXPECT_EQ(ups_, 1);
  EXPECT_EQ(downs_, 0);
  QTest::mouseMove(&arrows_, kUpArrow);
  // One step follows the return, so the steps missed while the pointer was away are not made up.
  timer_->Advance(milliseconds(100));
  EXPECT_EQ(ups_, 2);
  QTest::mouseRelease(&arrows_, Qt::LeftButton, {}, kUpArrow);
}

TEST_F(SpinButtonTest, HidingOrDisablingEndsTheHold) {
  QTest::mousePress(&arrows_, Qt::LeftButton, {}, kUpArrow);
  // The button is still down and no release is sent, so disabling alone has to end the hold;
  // otherwise 1000 ms would add seven steps.
  arrows_.setEnabled(false);
  timer_->Advance(milliseconds(1000));
  EXPECT_EQ(ups_, 1);
}

TEST(SpinButtonWindows, AnotherWindowTakingTheFocusEndsTheHold) {
  // A message box opened by a step swallows the mouse release; the hold must not outlive it.
  QWidget window;
  auto* arrows = new TSpinButton(&window);
  auto timer = std::make_unique<ManualRepeatTimer>();
  ManualRepeatTimer* clock = timer.get();
  arrows->SetRepeatTimer(std::move(timer));
  arrows->resize(16, 22);
  int ups = 0;
  QObject::connect(arrows, &TSpinButton::UpClick, [&] { ++ups; });
  window.show();
  window.activateWindow();
  // The window must really be active before the press, or the box could not take the activation
  // away from it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QTest::mousePress(arrows, Qt::LeftButton, {}, QPoint(8, 5));
  QWidget box;
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  clock->Advance(milliseconds(1000));
  EXPECT_EQ(ups, 1);
}

TEST(SpinButtonFocus, PressingAnArrowEntersTheLinkedEditBeforeTheFirstStep) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* edit = new TFloatEdit;
  auto* arrows = new TSpinButton;
  auto* neighbour = new QLineEdit;
  layout->addWidget(edit);
  layout->addWidget(arrows);
  layout->addWidget(neighbour);
  arrows->SetFocusControl(edit);
  edit->SetDigits(3);
  // With a minimum of -1, zero lies inside the range, so the expected "0.000" is not a lower limit
  // showing through.
  edit->SetMin(-1.0L);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The focus leaves the edit before its text is emptied, so the entry caused by the click is the
  // one that meets the empty text.
  neighbour->setFocus(Qt::OtherFocusReason);
  edit->setText(QString());

  QStringList textsAtStep;
  // The handler records the text before it writes the new value, so the list holds what the entry
  // left and has one element for each step.
  QObject::connect(arrows, &TSpinButton::UpClick, [&] {
    EXPECT_TRUE(edit->hasFocus());
    textsAtStep.append(edit->text());
    edit->SetValue(edit->Value() + 0.001L);
  });
  // The layout chooses the size here, so x comes from the width, and y = 2 stays close to the top
  // edge, in the upper half.
  QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
  // The entry read the emptied edit, which wrote its formatted zero before the step.
  EXPECT_EQ(textsAtStep, QStringList{QStringLiteral("0.000")});
  EXPECT_EQ(edit->text(), QStringLiteral("0.001"));
}

}  // namespace
}  // namespace sealmaker::controls
