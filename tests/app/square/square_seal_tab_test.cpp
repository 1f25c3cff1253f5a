// SPDX-License-Identifier: GPL-3.0-or-later
// The "方形章" tab as the user works it: its controls, the redraw on every change, the panel, the
// template accessors and the save of the seal picture.
#include "app/square_seal_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/scripted_dialogs.h"
#include "controls/spin_edit.h"
#include "gfx/font_faces.h"

namespace sealmaker::app {
namespace {

// Drives a square seal tab through its real widgets, looked up by object name, and checks the
// results in the composer's state, in grabbed panel pixels, in the saved bytes and in what the
// scripted dialogs recorded. Each test gets a fresh tab, and those that look at a drawing call
// ts2Show first, because nothing is composed before it. Input arrives as key and mouse events, as
// direct widget changes or through SetControlText. Each route has to end in the same redraw.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;

// Drops the alpha byte, so that an opaque red pixel, 0xFFFF0000, compares equal to kRed, 0xFF0000.
QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

class SquareSealTabTest : public ::testing::Test {
 protected:
  // The lookup matches class and object name together, so a control of another class under the
  // right name also comes back as null and is recorded as a failure.
  template <typename Widget>
  Widget* Find(const char* name) {
    auto* widget = tab_.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // What the drawing panel shows on screen.
  QImage Panel() { return Find<QWidget>("gp")->grab().toImage(); }
  // A file that can't be opened reads as empty, so callers check the size before they index into
  // the bytes.
  QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  testing::ScriptedDialogs dialogs_;
  QString sealName_ = QStringLiteral("财务章");
  // Must stay below dialogs_ and sealName_: the tab is built from the first and reads the second
  // through the lambda when it needs the name. Members are destroyed in reverse, so the tab also
  // goes before both.
  SquareSealTab tab_{dialogs_, [this] { return sealName_; }};
};

TEST_F(SquareSealTabTest, HoldsEveryControlWithItsNameCaptionRangeAndStartValue) {
  struct SpinCase {
    const char* name;
    int min;
    int max;
    const char* text;
  };
  for (const SpinCase& c :
       {SpinCase{"SpinEdit24", 15, 50, "18"}, SpinCase{"SpinEdit23", 15, 50, "18"},
        SpinCase{"SpinEdit17", 30, 200, "88"}, SpinCase{"SpinEdit19", 30, 300, "88"}}) {
    auto* spin = Find<controls::TSpinEdit>(c.name);
    EXPECT_EQ(spin->MinValue(), c.min) << c.name;
    EXPECT_EQ(spin->MaxValue(), c.max) << c.name;
    EXPECT_EQ(spin->text(), QString::fromLatin1(c.text)) << c.name;
  }

  // The count and the two end entries pin a list without spelling it out: ComboBox7 runs from 8 to
  // 30, which makes 23 entries.
  struct ListCase {
    const char* name;
    int count;
    const char* first;
    const char* last;
    const char* current;
  };
  for (const ListCase& c :
       {ListCase{"ComboBox9", 6, "每列1个汉字", "每列6个汉字", "每列2个汉字"},
        ListCase{"ComboBox2", 8, "3", "10", "4"}, ListCase{"ComboBox10", 14, "0", "13", "6"},
        ListCase{"ComboBox7", 23, "8", "30", "25"},
        ListCase{"ComboBox8", 2, "粗体", "常规", "常规"}}) {
    auto* list = Find<QComboBox>(c.name);
    EXPECT_EQ(list->count(), c.count) << c.name;
    EXPECT_EQ(list->itemText(0), QString::fromUtf8(c.first)) << c.name;
    EXPECT_EQ(list->itemText(list->count() - 1), QString::fromUtf8(c.last)) << c.name;
    EXPECT_EQ(list->currentText(), QString::fromUtf8(c.current)) << c.name;
  }
  // The start face is worked out at run time, so it is compared with the same function and not
  // with a fixed name.
  EXPECT_EQ(Find<QComboBox>("CombFont2")->currentText(), gfx::DefaultSealFace());
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("澄岫岚垣"));

  for (const auto& [name, caption] :
       {std::pair{"RBred", "红色"}, std::pair{"RBblue", "蓝色"}, std::pair{"RBGreen", "绿色"},
        std::pair{"RBPurple", "紫色"}}) {
    auto* button = Find<QRadioButton>(name);
    EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    // Wrapped in std::string because == on two const char pointers would compare addresses, not
    // letters.
    EXPECT_EQ(button->isChecked(), std::string(name) == "RBred") << name;
  }
  for (const auto& [name, caption] :
       {std::pair{"TntButton5", "保存签章"}, std::pair{"TntButton6", "关闭"},
        std::pair{"TntButton7", "保存模板"}, std::pair{"TntButton8", "选择模板"},
        std::pair{"Paintbt", "生成印章"}}) {
    EXPECT_EQ(Find<QPushButton>(name)->text(), QString::fromUtf8(caption));
  }
  // isHidden, not isVisible: the tab is never shown here, so every child would count as not
  // visible, whether it was hidden on purpose or not.
  EXPECT_TRUE(Find<QPushButton>("Paintbt")->isHidden());
  EXPECT_EQ(tab_.SaveTemplateButton()->objectName(), QStringLiteral("TntButton7"));
  EXPECT_EQ(tab_.OpenTemplateButton()->objectName(), QStringLiteral("TntButton8"));
  EXPECT_EQ(Find<QWidget>("gp")->geometry(), QRect(278, 8, 276, 280));

  QStringList captions;
  for (const QLabel* label : tab_.findChildren<QLabel*>())
    captions << label->text();
  // The labels are found by caption alone. A missing caption fails, while an additional label goes
  // unnoticed.
  for (const char* caption :
       {"印章字体：", "印章正文：", "排版方式：", "框厚度：", "调整边框：", "上边框：", "左边框：",
        "下边框：", "右边框：", "汉字间隔：", "字体大小：", "字体粗细：", "印章颜色："}) {
    EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
  }
}

TEST_F(SquareSealTabTest, ShowingDrawsAndEveryChangeRedraws) {
  EXPECT_EQ(tab_.Composer().PaintCount(), 0);  // nothing before the tab is first shown
  tab_.ts2Show();
  // The width is one less than the 88 in SpinEdit19; further down, 120 gives 119 in the same way.
  EXPECT_EQ(tab_.Composer().Picture().size(), QSize(87, 93));
  // Row 60 of the panel is row 44 of the 93 in the picture, well away from the corners, so the
  // pixel belongs to the left side of the frame.
  EXPECT_EQ(At(Panel(), 15, 60), kRed);  // the picture's frame at (14, 16) + 1

  int paints = tab_.Composer().PaintCount();
  auto* text = Find<QLineEdit>("Edit1");
  text->setFocus();
  // Moves the caret behind the existing text, so that the letters are appended. The text itself
  // stays the same, so this key adds no paint to the count below.
  QTest::keyClick(text, Qt::Key_End);
  QTest::keyClicks(text, QStringLiteral("AB"));
  // One paint for each typed letter, not one for the whole input.
  EXPECT_EQ(tab_.Composer().PaintCount(), paints + 2);
  EXPECT_EQ(tab_.ControlText(u"Edit1"), QStringLiteral("澄岫岚垣AB"));

  Find<QComboBox>("ComboBox9")->setCurrentIndex(0);
  EXPECT_EQ(tab_.Composer().GColumnChars(), 1);
  Find<QComboBox>("ComboBox2")->setCurrentIndex(5);
  // The list starts at 3, so index 5 is the entry "8".
  EXPECT_EQ(tab_.Composer().Shape1().penWidth, 8);

  auto* right = Find<controls::TSpinEdit>("SpinEdit19");
  // With the old "88" selected, the first digit replaces it. The typing passes through "1" and
  // "12", both under the minimum of 30, and only the final value is checked.
  right->selectAll();
  right->setFocus();
  QTest::keyClicks(right, QStringLiteral("120"));
  EXPECT_EQ(tab_.Composer().Shape1().width, 120);
  EXPECT_EQ(tab_.Composer().Picture().width(), 119);

  paints = tab_.Composer().PaintCount();
  QTest::mouseClick(Find<QRadioButton>("RBblue"), Qt::LeftButton);
  // The click changes two buttons, blue on and red off, yet it must cost a single paint.
  EXPECT_EQ(tab_.Composer().PaintCount(), paints + 1);
  EXPECT_FALSE(Find<QRadioButton>("RBred")->isChecked());
  EXPECT_EQ(At(Panel(), 15, 60), kBlue);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(SquareSealTabTest, ClearingTheTextLeavesTheLiveFrameInThePanel) {
  tab_.ts2Show();
  Find<QLineEdit>("Edit1")->clear();
  EXPECT_TRUE(tab_.Composer().Picture().isNull());
  const QImage panel = Panel();
  // One pixel tells the two drawings apart: the finished picture has red at x = 15, while the live
  // frame begins at 16 and leaves 15 white.
  EXPECT_EQ(At(panel, 16, 60), kRed);  // Shape1 at (16, 19)
  EXPECT_EQ(At(panel, 15, 60), kWhite);
}

TEST_F(SquareSealTabTest, TemplateAccessorsSetTheWidgetsAndRunTheirHandlers) {
  tab_.ts2Show();
  EXPECT_TRUE(tab_.SetControlText(u"ComboBox7", QStringLiteral("30")));
  EXPECT_EQ(Find<QComboBox>("ComboBox7")->currentText(), QStringLiteral("30"));
  EXPECT_EQ(tab_.Composer().GSquareFontSize(), 30);
  // The list ends at 30, so 31 matches no entry: the call returns false and the old selection
  // stays.
  EXPECT_FALSE(tab_.SetControlText(u"ComboBox7", QStringLiteral("31")));
  EXPECT_EQ(tab_.ControlText(u"ComboBox7"), QStringLiteral("30"));

  EXPECT_TRUE(tab_.SetControlText(u"ComboBox10", QStringLiteral("x")));  // not a number: item 5
  EXPECT_EQ(Find<QComboBox>("ComboBox10")->currentIndex(), 5);
  EXPECT_EQ(tab_.Composer().GCharStep(), 30);
  EXPECT_TRUE(tab_.SetControlText(u"ComboBox10", QStringLiteral("20")));  // outside: no item
  EXPECT_EQ(Find<QComboBox>("ComboBox10")->currentIndex(), -1);
  // This list is read and written by index, unlike ComboBox7, which goes by the entry's text. No
  // selection therefore reads as "-1".
  EXPECT_EQ(tab_.ControlText(u"ComboBox10"), QStringLiteral("-1"));

  // The start value is 18, so a left edge of 15 shows that the handler ran with the minimum.
  EXPECT_TRUE(tab_.SetControlText(u"SpinEdit23", QStringLiteral("abc")));  // reads the minimum
  EXPECT_EQ(tab_.Composer().Shape1().left, 15);

  // Every colour button set to False leaves none checked, in the widgets and in the seal.
  EXPECT_TRUE(tab_.SetControlText(u"RBGreen", QStringLiteral("True")));
  EXPECT_TRUE(Find<QRadioButton>("RBGreen")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RBred")->isChecked());
  EXPECT_EQ(tab_.Composer().Shape1().penColor, 0x008000u);
  for (const char16_t* name : {u"RBred", u"RBblue", u"RBGreen", u"RBPurple"}) {
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain call
    // would leave green on. This loop pins that the accessor gets past that.
    tab_.SetControlText(QStringView(name), QStringLiteral("False"));
    EXPECT_FALSE(tab_.findChild<QRadioButton*>(QString::fromUtf16(name))->isChecked());
    EXPECT_EQ(tab_.ControlText(QStringView(name)), QStringLiteral("False"));
  }
  // A value that is neither True nor False, or an unknown control name, throws. The false result
  // is kept for a list entry that doesn't exist.
  EXPECT_THROW(tab_.SetControlText(u"RBred", QStringLiteral("yes")), std::invalid_argument);
  EXPECT_THROW(tab_.SetControlText(u"SpinEdit4", QStringLiteral("1")), std::invalid_argument);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(SquareSealTabTest, AFrameTooLargeIsReportedNotDrawn) {
  tab_.ts2Show();
  auto* right = Find<controls::TSpinEdit>("SpinEdit19");
  right->setFocus();
  right->selectAll();
  QTest::keyClicks(right, QStringLiteral("99999"));
  // Guards the call to last() below. Every key can raise a report of its own, so only the newest
  // is compared, and only by its beginning.
  ASSERT_FALSE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.messages.last().startsWith(QStringLiteral("边框太大，无法绘制")))
      << dialogs_.messages.last().toStdString();
  EXPECT_TRUE(tab_.Composer().Picture().isNull());
}

TEST_F(SquareSealTabTest, SavingWritesTheSquareGifWithoutTransparency) {
  tab_.ts2Show();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("seal.gif"));
  // Queued before the click, because the dialog is answered while the click is being handled.
  dialogs_.answers.push_back(path);
  QTest::mouseClick(Find<QPushButton>("TntButton5"), Qt::LeftButton);

  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].initialName, QStringLiteral("财务章"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  const QByteArray gif = ReadFile(path);
  // 13 bytes are the 6-byte signature and the 7-byte screen descriptor, which the index reads
  // below rely on.
  ASSERT_GE(gif.size(), 13);
  EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
  // GIF stores sizes low byte first. The casts keep a byte of 128 or more from turning negative
  // where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(gif[6]) | static_cast<unsigned char>(gif[7]) << 8, 87);
  EXPECT_EQ(static_cast<unsigned char>(gif[8]) | static_cast<unsigned char>(gif[9]) << 8, 93);
  // The graphic control extension follows the global colour table.
  const auto flags = static_cast<unsigned char>(gif[10]);
  // Bit 7 announces a colour table and the low three bits give its size as 2 << n entries of 3
  // bytes. With n = 0 the extension starts at 13 + 6 = 19, with n = 7 at 13 + 768 = 781.
  const qsizetype extension = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
  ASSERT_GE(gif.size(), extension + 8);
  EXPECT_EQ(gif.mid(extension, 3), QByteArray("\x21\xF9\x04", 3));
  // The whole flag byte has to be zero, which also rules out a disposal method.
  EXPECT_EQ(gif[extension + 3], 0);  // flags: no transparent colour
  EXPECT_EQ(gif[extension + 6], 0);  // transparent colour index
}

TEST_F(SquareSealTabTest, CancelledOrEmptySavesWriteNothing) {
  tab_.ts2Show();
  QTemporaryDir folder;
  // No answer is queued, which the script treats as a cancel: the request is recorded, but no
  // message may follow.
  QTest::mouseClick(Find<QPushButton>("TntButton5"), Qt::LeftButton);  // the dialog cancelled
  EXPECT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Two spaces count as no text, so there is no picture to save even though a file name is on
  // offer.
  Find<QLineEdit>("Edit1")->setText(QStringLiteral("  "));
  const QString path = folder.filePath(QStringLiteral("empty.gif"));
  dialogs_.answers.push_back(path);
  QTest::mouseClick(Find<QPushButton>("TntButton5"), Qt::LeftButton);
  EXPECT_EQ(dialogs_.messages, QStringList{QStringLiteral("No GIF Data to write")});
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SquareSealTabTest, CloseAndDesignControlsAreOfferedToTheWindow) {
  QSignalSpy closes(&tab_, &SquareSealTab::closeRequested);
  QTest::mouseClick(Find<QPushButton>("TntButton6"), Qt::LeftButton);
  EXPECT_EQ(closes.count(), 1);

  QStringList named;
  for (const DesignControl& control : tab_.DesignControls()) {
    named << control.className + u':' + control.widget->objectName();
    EXPECT_EQ(control.widget->property("designClass").toString(), control.className);
  }
  // The comparison covers the order as well as the content, so adding or moving a design control
  // means changing this list.
  EXPECT_EQ(named, (QStringList{
                       "TPanel:gp", "TTntButton:TntButton5", "TTntButton:TntButton6",
                       "TTntButton:TntButton7", "TTntButton:TntButton8", "TSpinEdit:SpinEdit17",
                       "TSpinEdit:SpinEdit19", "TSpinEdit:SpinEdit23", "TSpinEdit:SpinEdit24",
                       "TTntComboBox:CombFont2", "TTntRadioButton:RBred", "TTntRadioButton:RBblue",
                       "TTntRadioButton:RBGreen", "TTntRadioButton:RBPurple"}));
  // Edit1 and the plain lists stay usable during an import.
  EXPECT_FALSE(Find<QLineEdit>("Edit1")->property("designClass").isValid());
  EXPECT_FALSE(Find<QComboBox>("ComboBox9")->property("designClass").isValid());
}

}  // namespace
}  // namespace sealmaker::app
