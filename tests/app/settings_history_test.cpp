// SPDX-License-Identifier: GPL-3.0-or-later
// 撤销 and 重做 of the seal tabs, driven by the keys a user presses: every change of a control and
// a template applied are taken back and redone; the keystrokes of one word are one step.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/settings_history.h"
#include "app/square_seal_tab.h"
#include "scripted_dialogs.h"

namespace sealmaker::app {
namespace {

using std::chrono::milliseconds;

TEST(SettingsHistory, StepsCoalesceWithinTheirTimeAndRedoEndsAtANewChange) {
  SettingsHistory history(milliseconds(800));
  const SettingsHistory::Clock::time_point t0{};
  history.Start("a");
  history.Record("ab", t0);
  history.Record("abc", t0 + milliseconds(300));    // the same word
  history.Record("abcd", t0 + milliseconds(2000));  // a new step
  EXPECT_EQ(history.Undo(), QByteArray("abc"));
  EXPECT_EQ(history.Undo(), QByteArray("a"));
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(history.Redo(), QByteArray("abc"));
  history.Record("x", t0 + milliseconds(2100));  // right after an undo: a step, redo dropped
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(history.Undo(), QByteArray("abc"));
}

TEST(SettingsHistory, KeepsAtMostItsDepth) {
  SettingsHistory history(milliseconds(0), 3);
  history.Start("0");
  for (const char* state : {"1", "2", "3", "4"})
    history.Record(state,
                   SettingsHistory::Clock::time_point{} + std::chrono::hours(std::atoi(state)));
  EXPECT_EQ(history.Undo(), QByteArray("3"));
  EXPECT_EQ(history.Undo(), QByteArray("2"));
  EXPECT_FALSE(history.Undo());
}

class WindowHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  template <typename T = QWidget>
  T* Find(const char* name) {
    return window_.findChild<T*>(QString::fromLatin1(name));
  }
  // Presses `keys` on the widget that has the focus, as the user does.
  void Press(QWidget* focus, QKeySequence keys) {
    focus->setFocus();
    QTest::keySequence(focus, keys);
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
};

TEST_F(WindowHistory, CtrlZTakesBackEveryChangeOfTheRoundTabAndATemplateApplied) {
  auto* title = Find<QLineEdit>("EdtSignTitle");
  const QString start = title->text();
  auto* rider = Find<QLineEdit>("EdtRider1");
  const QString startRider = rider->text();
  title->setText(QStringLiteral("甲公司"));
  QTest::qWait(900);  // a pause: the next change is a step of its own
  rider->setText(QStringLiteral("合同专用章"));

  // Ctrl+Z in the text edit itself: the window's history, not the edit's own undo.
  Press(title, QKeySequence::Undo);
  EXPECT_EQ(rider->text(), startRider);
  EXPECT_EQ(title->text(), QStringLiteral("甲公司"));
  Press(title, QKeySequence::Undo);
  EXPECT_EQ(title->text(), start);
  Press(title, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_EQ(title->text(), QStringLiteral("甲公司"));

  // A preset applied replaces the typed name; Ctrl+Z brings it back.
  QTemporaryDir dir;
  const QString preset = QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl");
  window_.OpenFile(preset);
  EXPECT_NE(title->text(), QStringLiteral("甲公司"));
  Press(title, QKeySequence::Undo);
  EXPECT_EQ(title->text(), QStringLiteral("甲公司"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

TEST_F(WindowHistory, TheSquareTabHasItsOwnHistory) {
  Find<QTabWidget>("pgc1")->setCurrentIndex(1);
  auto* square = window_.findChild<SquareSealTab*>();
  const QString start = square->Composer().Settings().text;
  auto* text = square->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  ASSERT_NE(text, nullptr);
  text->setText(QStringLiteral("张伟之印"));
  ASSERT_EQ(square->Composer().Settings().text, QStringLiteral("张伟之印"));
  Press(text, QKeySequence::Undo);
  EXPECT_EQ(square->Composer().Settings().text, start);
  EXPECT_EQ(text->text(), start);
  Press(text, QKeySequence::Redo);
  EXPECT_EQ(square->Composer().Settings().text, QStringLiteral("张伟之印"));
}

}  // namespace
}  // namespace sealmaker::app
