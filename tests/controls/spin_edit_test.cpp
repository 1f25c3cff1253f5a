// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/spin_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "controls/qt_printers.h"
#include "controls/spin_button.h"

namespace sealmaker::controls {
namespace {

// A spin edit with the range of the seal width (20..100, text "40") in an active window beside a
// plain edit that the focus can move to. Every text the edit reports through textChanged is kept.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QHBoxLayout(&window_);
    edit_ = new TSpinEdit;
    neighbour_ = new QLineEdit;
    layout->addWidget(edit_);
    layout->addWidget(neighbour_);
    edit_->SetMinValue(20);
    edit_->SetMaxValue(100);
    edit_->setText(QStringLiteral("40"));
    // Connected after the first text is set, so that "40" is not recorded as a change.
    QObject::connect(edit_, &QLineEdit::textChanged,
                     [this](const QString& text) { changes_.append(text); });
    window_.show();
    window_.activateWindow();
    // Focus checks and focus changes need an active window; a fatal failure here makes GoogleTest
    // skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // The window's activation entered the edit; each test enters it afresh.
    neighbour_->setFocus(Qt::OtherFocusReason);
  }

  // The order matters: the text is in place before the focus arrives, the selection lets the first
  // key replace all of it, and clearing changes_ last leaves only what the test itself causes. The
  // focus must be elsewhere before the call for this to be a fresh entry.
  void EnterAllSelected(const QString& text) {
    edit_->setText(text);
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
    changes_.clear();
  }

  void ClickArrow(bool up) {
    TSpinButton* arrows = edit_->Arrows();
    // The layout sets the height, so the point is a quarter or three quarters of the way down: for
    // a height of 20, y is 5 or 15.
    const int y = up ? arrows->height() / 4 : arrows->height() * 3 / 4;
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, y));
  }

  QWidget window_;
  TSpinEdit* edit_ = nullptr;
  QLineEdit* neighbour_ = nullptr;
  QStringList changes_;
};

TEST_F(SpinEditTest, TextThatIsNoWholeNumberReadsTheMinimum) {
  edit_->setText(QStringLiteral("abc"));
  EXPECT_EQ(edit_->Value(), 20);
  // A number with decimals is not rounded when read: it gives the minimum, just as "abc" does.
  edit_->setText(QStringLiteral("1.5"));
  EXPECT_EQ(edit_->Value(), 20);
}

// While the focus stays, Value() gives a typed whole number even when it is out of range: 5 reads
// as 5, so it can still grow into 50. Leaving the edit is what rewrites the text.
TEST_F(SpinEditTest, TypedValuesAreClampedOnlyWhenTheFocusLeaves) {
  struct Case {
    const char* typed;
    int valueWhileTyping;
    const char* textAfterExit;
  };
  const Case cases[] = {
      {"500", 500, "100"},
      {"5", 5, "20"},
      {"+060", 60, "+060"},  // a text in range is kept
      // A number with decimals reads the minimum while typed and becomes the nearest whole
      // number in range; a text that is no number becomes the minimum it reads as.
      {"40.5", 20, "41"},
      {"40.4", 20, "40"},
      {"1.5", 20, "20"},
      {"500.5", 20, "100"},
      {"-", 20, "20"},
      {"+", 20, "20"},
  };
  for (const Case& c : cases) {
    EnterAllSelected(QStringLiteral("40"));
    QTest::keyClicks(edit_, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit_->Value(), c.valueWhileTyping) << c.typed;
    // Tab moves the focus to the neighbour, and that exit applies the range.
    QTest::keyClick(edit_, Qt::Key_Tab);
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.textAfterExit)) << c.typed;
    // The next case needs the focus outside the edit to enter it afresh, so a failure here ends
    // the loop.
    ASSERT_TRUE(neighbour_->hasFocus());
  }
}

TEST_F(SpinEditTest, EmptiedControlReportsTheEmptyText) {
  EnterAllSelected(QStringLiteral("40"));
  QTest::keyClick(edit_, Qt::Key_Backspace);
  // This is a list of one empty text, not an empty list: deleting the selection must report
  // exactly one change.
  EXPECT_EQ(changes_, QStringList{QString()});
  EXPECT_EQ(edit_->Value(), 20);
  // Left empty, it shows the minimum that is drawn.
  QTest::keyClick(edit_, Qt::Key_Tab);
  EXPECT_EQ(edit_->text(), QStringLiteral("20"));
}

TEST_F(SpinEditTest, OnlyDigitsSignsAndTheSeparatorCanBeTyped) {
  EnterAllSelected(QStringLiteral("40"));
  QTest::keyClicks(edit_, "1a+- x.2");
  // Typing is filtered character by character: "a", the space and "x" are dropped, while the rest
  // stays in order even though the result is no number.
  EXPECT_EQ(edit_->text(), QStringLiteral("1+-.2"));
}

TEST_F(SpinEditTest, ArrowsAndArrowKeysStepByOneWithinTheRange) {
  struct Case {
    const char* initial;
    bool up;
    int steps;
    const char* expected;
  };
  // The cases cover a plain step, stopping at either limit, starting outside the range and
  // starting from no number: "abc" reads as the minimum 20, so one step up gives 21.
  const Case cases[] = {
      {"40", true, 1, "41"},   {"99", true, 3, "100"}, {"21", false, 3, "20"},
      {"500", true, 1, "100"}, {"-7", false, 1, "20"}, {"abc", true, 1, "21"},
  };
  for (const Case& c : cases) {
    edit_->setText(QString::fromLatin1(c.initial));
    for (int i = 0; i < c.steps; ++i)
      ClickArrow(c.up);
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.expected)) << "arrow from " << c.initial;

    // The text is set again so that the keys start where the arrows did and must reach the same
    // result.
    edit_->setText(QString::fromLatin1(c.initial));
    for (int i = 0; i < c.steps; ++i)
      QTest::keyClick(edit_, c.up ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.expected)) << "key from " << c.initial;
  }
}

TEST_F(SpinEditTest, PressingAnArrowFocusesTheEdit) {
  neighbour_->setFocus(Qt::OtherFocusReason);
  ClickArrow(true);
  EXPECT_TRUE(edit_->hasFocus());
  EXPECT_EQ(edit_->text(), QStringLiteral("41"));
}

TEST_F(SpinEditTest, ArrowsOnlyModeRefusesTypingDeletingAndPasting) {
  edit_->SetArrowsOnly(true);
  // With everything selected, an accepted key or paste would visibly replace "40". Setting the
  // text from code still works in this mode.
  EnterAllSelected(QStringLiteral("40"));
  QTest::keyClicks(edit_, "5");
  QTest::keyClick(edit_, Qt::Key_Backspace);
  QTest::keyClick(edit_, Qt::Key_Delete);
  // 77 lies within 20..100, so only the mode, not the range, can keep it out.
  QGuiApplication::clipboard()->setText(QStringLiteral("77"));
  QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), QStringLiteral("40"));

  // The arrows still step in this mode, from the text that the refused keys left alone.
  ClickArrow(true);
  EXPECT_EQ(edit_->text(), QStringLiteral("41"));
}

TEST_F(SpinEditTest, WritingAValueClampsItAndReportsTheChange) {
  changes_.clear();
  edit_->SetValue(1000);
  edit_->SetValue(-5);
  // Exactly two reports are expected, so the unclamped 1000 and -5 must never appear as texts on
  // the way. The edit does not have the focus here: SetValue clamps at once, without waiting for
  // an exit.
  EXPECT_EQ(changes_, (QStringList{QStringLiteral("100"), QStringLiteral("20")}));
}

}  // namespace
}  // namespace sealmaker::controls
