// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/float_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "controls/qt_printers.h"
#include "controls/recording_message_display.h"

namespace sealmaker::controls {
namespace {

const QString kMinAboveMax =
    QStringLiteral("Min-Value has to be less than or equal to Max-Value !");
const QString kMaxBelowMin =
    QStringLiteral("Max-Value has to be greater than or equal to Min-Value !");

// A float edit set up as the window sets its offset fields, in an active window beside a plain
// edit that the focus can move to. Every text the edit reports through textChanged is kept.
class FloatEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QHBoxLayout(&window_);
    edit_ = new TFloatEdit;
    neighbour_ = new QLineEdit;
    layout->addWidget(edit_);
    layout->addWidget(neighbour_);
    edit_->SetMessageDisplay(&messages_);
    edit_->SetDigits(3);
    edit_->SetMin(-9999.999L);
    edit_->SetMax(9999.999L);
    edit_->setText(QStringLiteral("0.000"));
    edit_->setMaxLength(9);
    QObject::connect(edit_, &QLineEdit::textChanged,
                     [this](const QString& text) { changes_.append(text); });
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // The window's activation entered the edit; each test enters it afresh.
    neighbour_->setFocus(Qt::OtherFocusReason);
  }

  // Gives the edit `text` (as the program would), then moves the focus in: `text` is the value
  // at entry.
  void EnterWith(const QString& text) {
    edit_->setText(text);
    edit_->setFocus(Qt::OtherFocusReason);
    changes_.clear();
  }

  // While the edit has the focus: replaces its text as the user could (by deleting or pasting)
  // and selects `length` characters from `start` (only places the cursor when `length` is 0).
  void Edit(const QString& text, int start, int length) {
    edit_->setText(text);
    edit_->setSelection(start, length);
    changes_.clear();
  }

  void TabAway() { QTest::keyClick(edit_, Qt::Key_Tab); }

  bool WholeTextSelected() const {
    return edit_->selectionStart() == 0 && edit_->selectedText() == edit_->text();
  }

  QWidget window_;
  TFloatEdit* edit_ = nullptr;
  QLineEdit* neighbour_ = nullptr;
  RecordingMessageDisplay messages_;
  QStringList changes_;
};

TEST(FloatEditCreation, StartsWithTwoDecimalsAndTheDefaultRange) {
  TFloatEdit edit;
  EXPECT_EQ(edit.Digits(), 2);
  EXPECT_EQ(edit.Min(), 0.0L);
  EXPECT_EQ(edit.Max(), 99999999.99L);
  EXPECT_EQ(edit.ErrorMessage(), QStringLiteral("[No Text]"));
  EXPECT_EQ(edit.text(), QStringLiteral("0.00"));
}

TEST_F(FloatEditTest, KeyFilterKeepsTypedTextANumber) {
  struct Case {
    const char* initial;
    int start;   // selection start, or the cursor when `length` is 0
    int length;  // characters selected
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {"", 0, 0, "1.2345", "1.234"},  // the fourth decimal is discarded
      {"", 0, 0, "-5", "-5"},         // "-" gives "-0" with the 0 selected
      {"", 0, 0, ".5", "0.5"},        // "." gives "0.0" with the last 0 selected
      {"", 0, 0, "5-", "5"},          // a minus only at the start
      {"1.5", 1, 0, "-", "1.5"},
      {"1.5", 0, 0, "-", "-1.5"},
      {"", 0, 0, "-5-", "-5"},    // a second minus
      {"", 0, 0, "1.2.", "1.2"},  // a second separator
      {"-5", 0, 1, "-", "-5"},    // unless the selection covers the first one
      {"1.5", 1, 1, ".", "1.5"},
      {"", 0, 0, "a b+1", "1"},               // letters, spaces and plus signs
      {"1.234", 1, 0, "5", "15.234"},         // digits before the separator are free
      {"1.234", 4, 1, "5", "1.235"},          // replacing a decimal keeps the count
      {"1.5", 3, 0, "\b\b2", "12"},           // deleting the separator is never refused
      {"123456789", 9, 0, "1", "123456789"},  // the length limit, after the filter
      {"123456789", 0, 1, "9", "923456789"},  // a replaced selection makes room
  };
  EnterWith(QStringLiteral("0.000"));
  for (const Case& c : cases) {
    Edit(QString::fromLatin1(c.initial), c.start, c.length);
    QTest::keyClicks(edit_, QString::fromLatin1(c.keys));
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.expected))
        << "typing \"" << c.keys << "\" into \"" << c.initial << "\"";
  }
}

TEST_F(FloatEditTest, MinusOrSeparatorAloneBecomeNumbersWithTheZeroSelected) {
  EnterWith(QStringLiteral("0.000"));
  Edit(QString(), 0, 0);
  QTest::keyClick(edit_, '-');
  EXPECT_EQ(edit_->text(), QStringLiteral("-0"));
  EXPECT_EQ(edit_->selectionStart(), 1);
  EXPECT_EQ(edit_->selectedText(), QStringLiteral("0"));

  Edit(QStringLiteral("-0"), 0, 2);
  QTest::keyClick(edit_, '.');
  EXPECT_EQ(edit_->text(), QStringLiteral("0.0"));
  EXPECT_EQ(edit_->selectionStart(), 2);
  EXPECT_EQ(edit_->selectedText(), QStringLiteral("0"));
  EXPECT_EQ(changes_, QStringList{QStringLiteral("0.0")});
}

TEST_F(FloatEditTest, RangeAndDigitsNarrowWhatCanBeTyped) {
  edit_->SetMin(0.0L);
  EnterWith(QStringLiteral("0.000"));
  Edit(QString(), 0, 0);
  QTest::keyClicks(edit_, "-5");
  EXPECT_EQ(edit_->text(), QStringLiteral("5"));

  edit_->SetDigits(0);
  Edit(QString(), 0, 0);
  QTest::keyClicks(edit_, "12.5");
  EXPECT_EQ(edit_->text(), QStringLiteral("125"));
}

TEST_F(FloatEditTest, ReadOnlyEditTakesNoKeys) {
  EnterWith(QStringLiteral("1.500"));
  edit_->setReadOnly(true);
  Edit(QString(), 0, 0);
  QTest::keyClicks(edit_, "-.5");
  QTest::keyClick(edit_, Qt::Key_Escape);
  EXPECT_TRUE(changes_.isEmpty());
}

TEST_F(FloatEditTest, ProgramTextsAndPastesBypassTheFilterAndTheLengthLimit) {
  edit_->setText(QStringLiteral("-1234.5678"));
  EXPECT_EQ(edit_->text(), QStringLiteral("-1234.5678"));
  EXPECT_EQ(edit_->Value(), -1234.5678L);

  QGuiApplication::clipboard()->setText(QStringLiteral("12.34567"));
  EnterWith(QStringLiteral("0.000"));
  edit_->selectAll();
  QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), QStringLiteral("12.34567"));
  TabAway();
  EXPECT_EQ(edit_->text(), QStringLiteral("12.346"));
}

TEST_F(FloatEditTest, FocusExitFormatsReadableTextsAndRefusesTheRest) {
  struct Case {
    const char* text;
    const char* expected;
    bool focusStays;
  };
  const Case cases[] = {
      {"5", "5.000", false},
      {"", "0.000", false},
      {"  ", "0.000", false},
      {"-0", "0.000", false},
      {" 2.5 ", "2.500", false},
      {"1e2", "100.000", false},
      {"-9999.999", "-9999.999", false},
      {"12345", "1.500", true},
      {"-", "1.500", true},
      {"1.2.3", "1.500", true},
      {"9999.9991", "1.500", true},
  };
  for (const Case& c : cases) {
    EnterWith(QStringLiteral("1.500"));
    edit_->setText(QString::fromLatin1(c.text));
    TabAway();
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.expected)) << "leaving \"" << c.text << "\"";
    EXPECT_EQ(edit_->hasFocus(), c.focusStays) << "leaving \"" << c.text << "\"";
    if (c.focusStays) {
      EXPECT_TRUE(WholeTextSelected()) << "leaving \"" << c.text << "\"";
    }
  }
  EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(FloatEditTest, RefusedExitKeepsTheEntryValueForTheNextAttempt) {
  EnterWith(QStringLiteral("1.500"));
  edit_->setText(QStringLiteral("12345"));
  neighbour_->setFocus(Qt::MouseFocusReason);  // a click elsewhere is refused as a Tab is
  ASSERT_TRUE(edit_->hasFocus());
  EXPECT_FALSE(neighbour_->hasFocus());

  edit_->setText(QStringLiteral("-"));
  TabAway();
  EXPECT_EQ(edit_->text(), QStringLiteral("1.500"));
  ASSERT_TRUE(edit_->hasFocus());

  QTest::keyClicks(edit_, "7");  // replaces the selection
  TabAway();
  EXPECT_EQ(edit_->text(), QStringLiteral("7.000"));
  EXPECT_TRUE(neighbour_->hasFocus());
}

TEST_F(FloatEditTest, RefusedExitShowsTheErrorMessageWhenOneIsSet) {
  edit_->SetErrorMessage(QStringLiteral("Out of range"));
  EnterWith(QStringLiteral("1.500"));
  edit_->setText(QStringLiteral("12345"));
  TabAway();
  EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Out of range")});
  EXPECT_EQ(edit_->text(), QStringLiteral("1.500"));
}

TEST_F(FloatEditTest, ContextMenuAndOtherWindowsDoNotCountAsLeaving) {
  EnterWith(QStringLiteral("1.500"));
  edit_->setText(QStringLiteral("-"));
  QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
  QCoreApplication::sendEvent(edit_, &popupOut);
  QFocusEvent windowOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(edit_, &windowOut);
  EXPECT_EQ(edit_->text(), QStringLiteral("-"));
}

TEST_F(FloatEditTest, EscapeRestoresTheValueAtEntryAllSelected) {
  EnterWith(QStringLiteral("2.000"));
  edit_->selectAll();
  QTest::keyClicks(edit_, "7.5");
  QTest::keyClick(edit_, Qt::Key_Escape);
  EXPECT_EQ(edit_->text(), QStringLiteral("2.000"));
  EXPECT_TRUE(WholeTextSelected());
  EXPECT_TRUE(edit_->hasFocus());
}

TEST_F(FloatEditTest, ReadingAnEmptiedControlWritesZeroTwice) {
  edit_->setText(QString());
  changes_.clear();
  EXPECT_EQ(edit_->Value(), 0.0L);
  EXPECT_EQ(changes_, (QStringList{QStringLiteral("0"), QStringLiteral("0.000")}));
}

TEST_F(FloatEditTest, ReadingIsClampedButNotRounded) {
  struct Case {
    const char* text;
    long double value;
  };
  const Case cases[] = {
      {"1.23456", 1.23456L}, {"12345", 9999.999L}, {"-", 0.0L},
      {".", 0.0L},           {"abc", -9999.999L},  {"-20000", -9999.999L},
  };
  for (const Case& c : cases) {
    edit_->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(edit_->Value(), c.value) << c.text;
    EXPECT_EQ(edit_->text(), QString::fromLatin1(c.text)) << "reading rewrote " << c.text;
  }
}

TEST_F(FloatEditTest, WritingClampsFormatsAndFiresOnlyOnAChange) {
  edit_->SetValue(12345.0L);
  EXPECT_EQ(edit_->text(), QStringLiteral("9999.999"));
  edit_->SetValue(-1e30L);
  EXPECT_EQ(edit_->text(), QStringLiteral("-9999.999"));
  edit_->SetValue(0.0015L);
  EXPECT_EQ(edit_->text(), QStringLiteral("0.002"));
  EXPECT_TRUE(messages_.messages.isEmpty());

  changes_.clear();
  edit_->SetValue(0.002L);
  EXPECT_TRUE(changes_.isEmpty());

  edit_->SetErrorMessage(QStringLiteral("Out of range"));
  edit_->SetValue(12345.0L);
  edit_->SetValue(5.0L);
  EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Out of range")});
}

TEST_F(FloatEditTest, DigitsReformatTheTextAndStopAtEighteen) {
  edit_->SetValue(12.345L);
  edit_->SetDigits(0);
  EXPECT_EQ(edit_->text(), QStringLiteral("12"));
  edit_->SetDigits(25);
  EXPECT_EQ(edit_->Digits(), 18);
  EXPECT_EQ(edit_->text(), QStringLiteral("12.000000000000000000"));
}

TEST_F(FloatEditTest, RangeSettersWarnAboutAnInvertedRangeWhateverErrorMessageSays) {
  edit_->SetValue(-5.0L);
  edit_->SetMin(0.0L);  // a valid range clamps the text without a message
  EXPECT_EQ(edit_->text(), QStringLiteral("0.000"));
  EXPECT_TRUE(messages_.messages.isEmpty());

  edit_->SetMin(10000.0L);
  EXPECT_EQ(edit_->Min(), 9999.999L);
  EXPECT_EQ(edit_->text(), QStringLiteral("9999.999"));

  edit_->SetMax(-10000.0L);
  EXPECT_EQ(edit_->Max(), 9999.999L);
  EXPECT_EQ(messages_.messages, (QStringList{kMinAboveMax, kMaxBelowMin}));
}

// Whatever the locale writes, the edit writes a point and takes a typed comma as one; restores the
// default locale afterwards.
class FloatEditLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(FloatEditLocaleTest, TypesEitherSeparatorAndWritesAPoint) {
  TFloatEdit edit;
  edit.SetDigits(3);
  edit.SetMin(-10.0L);
  for (const char* typed : {".,5", ",.5", ",5"}) {
    edit.setText(QString());
    QTest::keyClicks(&edit, QString::fromLatin1(typed));
    EXPECT_EQ(edit.text(), QStringLiteral("0.5")) << typed;
    EXPECT_EQ(edit.Value(), 0.5L);
  }
  edit.setText(QStringLiteral("-1,25"));
  EXPECT_EQ(edit.Value(), -1.25L);
  edit.SetValue(-1.25L);
  EXPECT_EQ(edit.text(), QStringLiteral("-1.250"));
}

}  // namespace
}  // namespace sealmaker::controls
