// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on the offscreen platform, driven through its controls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/further_settings_dialog.h"
#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "controls/float_edit.h"
#include "controls/spin_button.h"
#include "gfx/font_faces.h"
#include "picture/seal_picture_files.h"
#include "scripted_dialogs.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/measures.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::app {
namespace {

// Works the round seal's tab through its named controls and judges it by the number of renders,
// the place and size of the preview, the messages shown and the bytes of saved files. SetUp shows
// the window, which must draw exactly once, so expected counts start from 1. A changed control
// makes the tab draw again with the renderer it keeps, and the preview follows. Saving and
// importing ask the scripted dialogs, whose answers a test queues beforehand. An imported picture
// takes the seal's place until it is released.
class RoundTab : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_EQ(Renders(), 1);  // the first show draws the seal
  }

  RoundSealTab& Tab() { return window_.RoundTab(); }
  // Looks a control up by name and casts it to the wanted type. A missing control or one of
  // another type is recorded as a failure with its name, but null is still returned and the test
  // runs on.
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* control = qobject_cast<T*>(Tab().Control(QString::fromLatin1(name)));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The count only means something as a difference, so tests note it just before the action they
  // measure or rely on the 1 left by SetUp.
  int Renders() { return Tab().Renderer().RenderCount(); }
  // A file that cannot be opened gives empty bytes, which fail the signature and size checks that
  // follow.
  QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // Writes a GIF of a `width` x `height` picture to `name` for the import.
  QString WriteGif(const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 255));
    // Uses the program's own encoder, so the import reads a GIF of the kind that saving writes.
    const picture::Bytes bytes = picture::EncodeRoundSealGif(image);
    QFile file(Path(name));
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return Path(name);
  }

  testing::ScriptedDialogs dialogs_;
  // Takes the address of dialogs_, which must therefore be declared before it and outlive it.
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

TEST_F(RoundTab, StartsWithTheDefaultSealCentredInThePanel) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("vadodudid(V3.0)"));
  EXPECT_EQ(window_.size(), QSize(718, 506));
  EXPECT_EQ(window_.Tabs()->tabText(0), QStringLiteral("圆形章"));
  EXPECT_EQ(window_.Tabs()->tabText(1), QStringLiteral("方形章"));
  // Centred in a panel of 320 x 329: (320 - 151) / 2 = 84 and (329 - 151) / 2 = 89, halves
  // dropped.
  EXPECT_EQ(Tab().SignImg()->geometry(), QRect(84, 89, 151, 151));
  EXPECT_EQ(Get<QComboBox>("CombFont")->currentText(), gfx::DefaultSealFace());
  EXPECT_EQ(Get<QComboBox>("ComboBoxEx1")->currentIndex(), 0);
  EXPECT_TRUE(Get<QRadioButton>("Red")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_FALSE(Get<QPushButton>("TntButton4")->isEnabled());
  // Every control of the settings table is on the tab (or in its dialog) under its own name.
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    EXPECT_NE(Tab().findChild<QWidget*>(QString::fromLatin1(row.name)), nullptr) << row.name;
  }
}

TEST_F(RoundTab, EmptiedSpinEditDrawsNothingButTheNextKeystrokeDoes) {
  auto* width = Get<QLineEdit>("SpinEdit4");
  // An empty number box has no value to draw, so the count stays at the 1 from SetUp.
  width->clear();
  EXPECT_EQ(Renders(), 1);
  width->setText(QStringLiteral("5"));  // out of range while typing: drawn as it stands
  EXPECT_EQ(Renders(), 2);
  // 5 mm at 96 dots per inch is 5 / 25.4 x 96 = 18.9, rounded to 19 pixels.
  EXPECT_EQ(Tab().Renderer().FSealPxWidth(), 19);
}

// Once the user leaves a whole-number box, it shows the width that is drawn.
TEST_F(RoundTab, ADecimalOrEmptiedWidthShowsWhatIsDrawn) {
  // Keyboard focus moves only in an active window, and the box corrects its text when it loses
  // focus, so the test must wait for activation.
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  auto* width = Get<QLineEdit>("SpinEdit4");
  // Enters a text in one step and returns the pixel width it draws, as the yardstick for the typed
  // version.
  const auto drawnWidth = [&](const QString& text) {
    width->setText(text);
    return Tab().Renderer().FSealPxWidth();
  };
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Halves round up, so 40.5 gives 41 and not the even 40. An empty box and a lone minus sign hold
  // no number and fall back to 20.
  const Case cases[] = {{"40.5", "41"}, {"40.4", "40"}, {"", "20"}, {"-", "20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    width->setFocus();
    width->selectAll();
    QTest::keyClick(width, Qt::Key_Backspace);
    QTest::keyClicks(width, QString::fromLatin1(c.typed));
    // Tab moves the focus away, which is what replaces the typed text with the number in use.
    QTest::keyClick(width, Qt::Key_Tab);
    EXPECT_EQ(width->text(), QString::fromLatin1(c.shown));
    // Read before drawnWidth runs, because that call sets the text again and redraws; the two
    // widths then come from typing and from the shown number.
    const int drawn = Tab().Renderer().FSealPxWidth();
    EXPECT_EQ(drawn, drawnWidth(QString::fromLatin1(c.shown)));
  }
}

// A seal larger than the panel shows whole, scaled down above the ruler, and says its size; the
// picture saved stays at its size.
TEST_F(RoundTab, ALargeSealShowsWholeAboveTheRulerWithItsSize) {
  auto* label = Tab().findChild<QLabel*>(QStringLiteral("LblPreviewScale"));
  ASSERT_NE(label, nullptr);
  const QRect ruler = Get("Panel2")->geometry();
  const QRect panel = Get("PnlBack")->geometry();
  struct Case {
    const char* width;
    const char* height;
    bool scaled;
  };
  // At 96 dots per inch 100 mm is 378 pixels, more than the panel's 320, while 40 mm is 151 and
  // fits. The middle case is too large in width alone.
  const Case cases[] = {{"100", "100", true}, {"100", "40", true}, {"40", "40", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.height);
    Get<QLineEdit>("SpinEdit4")->setText(QString::fromLatin1(c.width));
    Get<QLineEdit>("SpinEdit5")->setText(QString::fromLatin1(c.height));
    // The preview's geometry is relative to the panel; adding the panel's corner puts it in the
    // same coordinates as the panel and the ruler.
    const QRect shown = Tab().SignImg()->geometry().translated(panel.topLeft());
    EXPECT_TRUE(panel.contains(shown));
    EXPECT_LE(shown.bottom(), ruler.top());
    EXPECT_EQ(label->isVisible(), c.scaled);
    if (c.scaled) {
      EXPECT_TRUE(
          label->text().contains(QStringLiteral("实际 %1 × %2 毫米").arg(c.width, c.height)))
          << label->text().toStdString();
      // Scaled alike in both directions.
      const double ratio = double(Tab().ShownPicture().Width()) / Tab().ShownPicture().Height();
      // The tolerance leaves room for the scaled sides being whole pixels.
      EXPECT_NEAR(double(shown.width()) / shown.height(), ratio, 0.02);
    } else {
      // A seal that fits is shown pixel for pixel, without scaling.
      EXPECT_EQ(shown.size(), QSize(Tab().ShownPicture().Width(), Tab().ShownPicture().Height()));
    }
  }
}

// Unlike an emptied number box, an emptied text is a valid design, so the count goes from 1 to 2.
TEST_F(RoundTab, EmptiedTextEditRedraws) {
  Get<QLineEdit>("EdtSignTitle")->clear();
  EXPECT_EQ(Renders(), 2);
}

TEST_F(RoundTab, ColourSwitchesThePatternListAtTheSameIndexAndRedrawsOnce) {
  auto* patterns = Get<QComboBox>("ComboBoxEx1");
  // An index other than 0, so that a list refilled for the new colour and left at its first entry
  // would be noticed.
  patterns->setCurrentIndex(3);
  const int before = Renders();
  const QImage redIcon = patterns->itemIcon(3).pixmap(92, 92).toImage();
  Get<QRadioButton>("Blue")->click();
  // One click unchecks Red, checks Blue and swaps the pattern list, yet these changes must come to
  // a single render.
  EXPECT_EQ(Renders(), before + 1);
  EXPECT_FALSE(Get<QRadioButton>("Red")->isChecked());  // the colours are one group
  EXPECT_EQ(Tab().Renderer().Canvas().PenColor(), seal::kSealBlue);
  EXPECT_EQ(patterns->currentIndex(), 3);
  EXPECT_NE(patterns->itemIcon(3).pixmap(92, 92).toImage(), redIcon);
  Get<QRadioButton>("Blue")->click();  // already checked: nothing happens
  EXPECT_EQ(Renders(), before + 1);
}

TEST_F(RoundTab, OffsetArrowsStepByAThousandth) {
  auto* offset = Get<controls::TFloatEdit>("FloatEdit1");
  auto* arrows = Get<controls::TSpinButton>("SpinButton1");
  emit arrows->UpClick();
  EXPECT_EQ(offset->text(), QStringLiteral("0.001"));
  // The count is 1 from SetUp plus two for one press.
  EXPECT_EQ(Renders(), 3);  // the changed text, then the step itself
  emit arrows->DownClick();
  emit arrows->DownClick();
  // From 0.001 two steps down: 0.001 - 0.002 = -0.001, so the offset passes zero and may be
  // negative.
  EXPECT_EQ(offset->text(), QStringLiteral("-0.001"));

  // The largest offset the box holds; a step further would be 10000.000. Since the text does not
  // change, only the step's own render is left of the usual two.
  offset->setText(QStringLiteral("9999.999"));
  const int before = Renders();
  emit arrows->UpClick();  // clamped: the text stays and one render runs
  EXPECT_EQ(offset->text(), QStringLiteral("9999.999"));
  EXPECT_EQ(Renders(), before + 1);
}

TEST_F(RoundTab, EmptiedOffsetShowsItsFormattedZeroAtOnce) {
  auto* offset = Get<controls::TFloatEdit>("FloatEdit1");
  // Starts from a value other than zero, so the 0.000 below must come from the clearing.
  offset->setText(QStringLiteral("0.5"));
  offset->clear();
  EXPECT_EQ(offset->text(), QStringLiteral("0.000"));
  EXPECT_EQ(Tab().Renderer().Preview().size(), QSize(151, 151));
}

TEST_F(RoundTab, TabSwitchResizesTheWindowAndRedrawsTheRoundSeal) {
  window_.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(window_.size(), QSize(569, 381));
  // Noted after leaving the round tab, so only the return to it is measured.
  const int before = Renders();
  window_.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(window_.size(), QSize(718, 506));
  EXPECT_EQ(Renders(), before + 1);
}

TEST_F(RoundTab, ThePassEnablesTheControlsOfItsCheckBoxes) {
  // Controls that are disabled until the two check boxes below are clicked, and that must then all
  // be enabled.
  const char* innerRing[] = {"SpinEdit15", "EdtSignTitle2", "EdtWordWidth3", "SpinEdit18",
                             "SpinEdit26", "EdtSumAngle3",  "FloatEdit2",    "EdtCircleSpace3",
                             "Title3",     "SpinEdit20",    "SpinEdit22",    "SpinEdit21"};
  EXPECT_FALSE(Get("SpinEdit12")->isEnabled());
  EXPECT_FALSE(Get("SpinEdit25")->isEnabled());
  for (const char* name : innerRing)
    EXPECT_FALSE(Get(name)->isEnabled()) << name;
  // These arrows stay enabled although the controls listed above are off.
  EXPECT_TRUE(Get("SpinButton2")->isEnabled());

  Get<QCheckBox>("CheckBox2")->click();
  Get<QCheckBox>("CheckBox3")->click();
  EXPECT_TRUE(Get("SpinEdit12")->isEnabled());
  EXPECT_TRUE(Get("SpinEdit25")->isEnabled());
  for (const char* name : innerRing)
    EXPECT_TRUE(Get(name)->isEnabled()) << name;

  Get<QCheckBox>("CheckBox4")->click();
  EXPECT_FALSE(Get("EdtCenter")->isEnabled());
}

// Every row of the settings table has its control on the tab where the row places it, with its
// label and its unit, enabled with its group, and its change runs the row's handler: a control
// added to the table without a place or a handler fails here.
TEST_F(RoundTab, EveryRowOfTheSettingsTableIsPlacedEnabledAndHandledAsItSays) {
  using seal::RoundTabHandler;
  const auto enabledAsTheirGroups = [&] {
    for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
      EXPECT_EQ(Get(row.name)->isEnabled(), Tab().Renderer().EnabledGroups().Enables(row.tab.group))
          << row.name;
    }
  };
  enabledAsTheirGroups();
  // Each group turned the other way: the double ring and the inner ring on, the pattern off.
  for (const char* box : {"CheckBox2", "CheckBox3", "CheckBox4"})
    Get<QCheckBox>(box)->click();
  enabledAsTheirGroups();

  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    SCOPED_TRACE(row.name);
    QWidget* control = Get(row.name);
    ASSERT_NE(control, nullptr);
    control->setEnabled(true);
    const seal::RoundTabPlace& place = row.tab.place;
    if (!row.tab.onTab) {
      // In the dialog of further settings, captioned, with a tip that says what it does.
      auto* dialog = Tab().FurtherSettings();
      EXPECT_TRUE(dialog->isAncestorOf(control));
      if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption));
      } else {
        auto* label =
            dialog->findChild<QLabel*>(QString::fromLatin1(row.name) + QStringLiteral("Label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
      }
      EXPECT_TRUE(control->toolTip().startsWith(QString::fromUtf8(row.tab.tip)));
      EXPECT_NE(row.tab.tip, nullptr);
    } else {
      EXPECT_EQ(control->geometry(), QRect(place.left, place.top, place.width, place.height));
      const bool onModePanel = row.tab.handler == RoundTabHandler::Rider3Line ||
                               row.tab.handler == RoundTabHandler::Rider3Arc;
      EXPECT_EQ(control->parentWidget(), onModePanel ? Get("Panel1") : &Tab());
      // A place of its own in the settings column, left of the preview.
      const QRect box(place.left, place.top, place.width, place.height);
      EXPECT_TRUE(QRect(0, 0, Get("PnlBack")->x(), Tab().height()).contains(box));
      for (const seal::RoundSettingRow& other : seal::RoundSettingRows()) {
        const seal::RoundTabPlace& at = other.tab.place;
        if (&other != &row && Get(other.name)->parentWidget() == control->parentWidget()) {
          EXPECT_FALSE(box.intersects(QRect(at.left, at.top, at.width, at.height))) << other.name;
        }
      }
      if (place.labelWidth > 0) {
        const QString labelName = row.tab.labelName != nullptr
                                      ? QString::fromLatin1(row.tab.labelName)
                                      : QString::fromLatin1(row.name) + QStringLiteral("Label");
        auto* label = qobject_cast<QLabel*>(Tab().Control(labelName));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(label->geometry(),
                  QRect(place.labelLeft, place.labelTop, place.labelWidth, 18));  // a row less two
      }
    }
    const bool number = row.kind == seal::ControlKind::SpinEdit ||
                        row.kind == seal::ControlKind::FloatEdit ||
                        row.kind == seal::ControlKind::Millimetres;
    EXPECT_EQ(row.tab.unit != nullptr, number);
    if (number) {
      EXPECT_TRUE(
          control->toolTip().endsWith(QStringLiteral("单位：") + QString::fromUtf8(row.tab.unit)))
          << control->toolTip().toStdString();
    }

    // The change: a text one character longer, another index or face, a box clicked (a radio
    // button from unchecked).
    int before = Renders();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      if (button->isChecked() && button->group() != nullptr) {
        for (QAbstractButton* other : button->group()->buttons()) {
          if (other != button) {
            other->click();
            break;
          }
        }
      }
      before = Renders();
      button->click();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      const QString text = edit->text();
      edit->setText(text + u'1');
      EXPECT_EQ(Renders(), before + (row.tab.handler == RoundTabHandler::None ? 0 : 1));
      edit->setText(text);
      before = Renders();
      if (row.tab.handler == RoundTabHandler::Offset) {
        // The arrow pair at the edit's right steps it: the new text draws, then the step.
        auto* arrows = qobject_cast<controls::TSpinButton*>(
            Tab().Control(QStringLiteral("SpinButton%1").arg(row.name[9])));
        ASSERT_NE(arrows, nullptr);
        EXPECT_EQ(arrows->geometry(), QRect(place.left + place.width, place.top, 14, place.height));
        emit arrows->UpClick();
        EXPECT_EQ(edit->text(), QStringLiteral("0.001"));
        EXPECT_EQ(Renders(), before + 2);
        edit->setText(text);
      }
      continue;
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->isEditable()) {
        combo->setEditText(combo->currentText() + u'x');
      } else {
        combo->setCurrentIndex(combo->currentIndex() + 1);
      }
    }
    EXPECT_EQ(Renders(), before + (row.tab.handler == RoundTabHandler::None ? 0 : 1));
    if (row.tab.handler == RoundTabHandler::Rider3Line ||
        row.tab.handler == RoundTabHandler::Rider3Arc) {
      const bool arc = row.tab.handler == RoundTabHandler::Rider3Arc;
      EXPECT_EQ(Get<QLabel>("Label27")->text(),
                arc ? QStringLiteral("环绕：") : QStringLiteral("下移："));
      EXPECT_EQ(Get("SpinEdit3")->isVisible(), arc);
      Get<QRadioButton>("RadioButton1")->click();  // the captions below are those of a line
    }
  }
}

TEST_F(RoundTab, Rider3ModeSwitchesCaptionAndAngleControl) {
  Get<QRadioButton>("RadioButton2")->click();
  EXPECT_EQ(Get<QLabel>("Label27")->text(), QStringLiteral("环绕："));
  // isVisible() is true only while the parents are visible as well, so this depends on the window
  // being shown with the round tab in front.
  EXPECT_TRUE(Get("Label26")->isVisible());
  EXPECT_TRUE(Get("SpinEdit3")->isVisible());
  Get<QRadioButton>("RadioButton1")->click();
  EXPECT_EQ(Get<QLabel>("Label27")->text(), QStringLiteral("下移："));
  EXPECT_FALSE(Get("SpinEdit3")->isVisible());
}

TEST_F(RoundTab, RenderErrorsAreShownAndThePreviewKept) {
  Get<QLineEdit>("SpinEdit4")->setText(QStringLiteral("99999"));
  // The failed render is reported once, and the preview below still has the 151 pixels of the last
  // seal that could be drawn.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("印章太大，无法绘制")));
  EXPECT_EQ(Tab().SignImg()->size(), QSize(151, 151));
}

TEST_F(RoundTab, SaveWritesGifOrBmpByTheCheckBoxAloneUnderTheNameChosen) {
  dialogs_.answers = {QString()};  // cancelled
  Tab().BtnSaveClick();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].initialName, QStringLiteral("财务章"));
  EXPECT_EQ(dialogs_.requests[0].filter,
            QStringLiteral("GIF图像(*.gif)|*.gif|GIF图像(*.bmp)|*.bmp"));
  EXPECT_TRUE(dialogs_.requests[0].confirmOverwrite);
  EXPECT_EQ(dialogs_.requests[0].initialFilter, 0);
  EXPECT_EQ(dialogs_.requests[0].defaultSuffix, QStringLiteral("gif"));

  dialogs_.answers = {QStringLiteral("  ")};  // a blank name: nothing happens
  Tab().BtnSaveClick();
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  dialogs_.answers = {Path("seal.bmp")};  // GIF data, whatever the extension
  Tab().BtnSaveClick();
  EXPECT_TRUE(FileBytes(Path("seal.bmp")).startsWith("GIF89a"));

  // With BMP ticked the dialog proposes its BMP entry and appends ".bmp" to a bare name.
  Get<QCheckBox>("chk1")->setChecked(true);
  dialogs_.requests.clear();
  dialogs_.answers = {QString()};  // cancelled: the preview is given back as it was
  Tab().BtnSaveClick();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].initialFilter, 1);
  EXPECT_EQ(dialogs_.requests[0].defaultSuffix, QStringLiteral("bmp"));
  EXPECT_EQ(dialogs_.requests[0].filter,
            QStringLiteral("GIF图像(*.gif)|*.gif|GIF图像(*.bmp)|*.bmp"));
  EXPECT_EQ(Tab().ShownPicture().BitsPerPixel(), 24);
  dialogs_.answers = {Path("seal.gif")};  // typed with ".gif": BMP data all the same
  Tab().BtnSaveClick();
  const QByteArray bmp = FileBytes(Path("seal.gif"));
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(bmp.size(), 62 + 20 * 151);  // rows of 151 bits padded to 20 bytes

  // The GIF of the two-coloured preview has a two-entry colour table.
  Get<QCheckBox>("chk1")->setChecked(false);
  dialogs_.answers = {Path("two.gif")};
  Tab().BtnSaveClick();
  const QByteArray gif = FileBytes(Path("two.gif"));
  ASSERT_GT(gif.size(), 13);
  EXPECT_EQ(static_cast<unsigned char>(gif[10]) & 0x07, 0);  // 2^(0 + 1) entries
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();

  // The next render brings the 24-bit preview back.
  Get<QLineEdit>("EdtRider1")->setText(QStringLiteral("x"));
  EXPECT_EQ(Tab().ShownPicture().BitsPerPixel(), 24);
}

// Typed at a print size, where the kept renderer draws its passes paletted, in bands, on two
// threads and from what the passes before remembered: what 保存签章 writes after each edit must
// be the GIF a fresh renderer draws from the same settings, as the command line writes it.
TEST_F(RoundTab, EditsAtAPrintSizeSaveWhatAFreshRendererDraws) {
  // The resolution in dots per inch: 100 mm then gives 100 / 25.4 x 200 = 787.4, so 787 pixels.
  Get<QLineEdit>("SpinEdit13")->setText(QStringLiteral("200"));
  Get<QLineEdit>("SpinEdit4")->setText(QStringLiteral("100"));  // 787 pixels a side
  Get<QLineEdit>("SpinEdit5")->setText(QStringLiteral("100"));
  auto* text = Get<QLineEdit>("EdtSignTitle");
  // The edits run later, in this order, and build on each other. The last two take SpinEdit6 to 9
  // and then to 4, so nothing remembered for 9 may remain in the picture.
  const std::vector<std::function<void()>> edits = {
      [&] { text->insert(QStringLiteral("股")); },  // as an input method commits a character
      [&] { text->insert(QStringLiteral("份")); },
      [&] { QTest::keyClick(text, Qt::Key_Backspace); },
      [&] { Get<QCheckBox>("TntCheckBox1")->setChecked(true); },  // the comparison line
      [&] { QTest::keyClicks(Get<QLineEdit>("EdtRider1"), QStringLiteral("AB")); },
      [&] { Get<QLineEdit>("SpinEdit6")->setText(QStringLiteral("9")); },
      [&] { Get<QLineEdit>("SpinEdit6")->setText(QStringLiteral("4")); },
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    edits[i]();
    const QString path = Path("edit.gif");
    dialogs_.answers = {path};
    Tab().BtnSaveClick();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
    // Built anew for each edit, so it has no earlier passes to draw on; it shares only the pattern
    // library with the window.
    seal::RoundSealRenderer fresh(seal::PatternLibrary::Shared());
    const seal::RoundSealSettings settings = Tab().ReadSettings();
    fresh.RenderRoundSeal(settings);
    // Guards the size: if the seal were drawn smaller, the comparison would no longer cover
    // drawing at a print size.
    ASSERT_EQ(fresh.FSealPxWidth(), 787);
    const picture::Bytes expected = picture::EncodeRoundSealGif(fresh.Preview());
    // Compared byte for byte, so a single differing pixel or palette entry fails the edit named in
    // the message.
    EXPECT_EQ(FileBytes(path), QByteArray(reinterpret_cast<const char*>(expected.data()),
                                          static_cast<qsizetype>(expected.size())))
        << "after edit " << i;
  }
}

TEST_F(RoundTab, ImportShowsThePictureAndDisablesTheDesignControls) {
  dialogs_.answers = {QString()};
  Tab().TntButton3Click();
  ASSERT_FALSE(dialogs_.requests.empty());
  EXPECT_EQ(dialogs_.requests.back().filter,
            QStringLiteral("GIF Image (*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|"
                           "PNG图像(*.png)|*.png|JPEG图像(*.jpeg)|*.jpeg"));
  dialogs_.answers = {Path("missing.gif")};
  Tab().TntButton3Click();
  EXPECT_FALSE(Tab().FPictureImported());

  struct Case {
    const char* name;
    QSize size;
    QRect placed;
  };
  // A larger picture is shrunk into the panel with its proportions kept (640 x 480 at a half).
  const Case cases[] = {{"LOGO.GIF", {640, 480}, {0, 44, 320, 240}},
                        {"tall.gif", {100, 658}, {135, 0, 50, 329}},
                        {"small.gif", {100, 50}, {110, 139, 100, 50}}};
  for (const Case& c : cases) {
    dialogs_.answers = {WriteGif(c.name, c.size.width(), c.size.height())};
    Tab().TntButton3Click();
    EXPECT_TRUE(Tab().FPictureImported());
    EXPECT_EQ(Tab().SignImg()->geometry(), c.placed) << c.name;
    EXPECT_EQ(QSize(Tab().ShownPicture().Width(), Tab().ShownPicture().Height()), c.size);
  }
  const QString sealName = QStringLiteral("财务章");
  EXPECT_EQ(Get<QLineEdit>("TntEdit1")->text(), QStringLiteral("small"));
  for (const char* name : {"BtnSave", "Button1", "TntButton1", "SpinEdit4", "EdtSignTitle",
                           "CombFont", "Red", "ComboBoxEx1", "FloatEdit1", "CheckBox2", "Panel2"}) {
    EXPECT_FALSE(Get(name)->isEnabled()) << name;
  }
  for (const char* name :
       {"CheckBox3", "CheckBox4", "chk1", "SpinButton1", "TntEdit1", "TntButton4"}) {
    EXPECT_TRUE(Get(name)->isEnabled()) << name;
  }

  const int before = Renders();
  Tab().TntButton4Click();  // release: the seal again, everything enabled
  EXPECT_FALSE(Tab().FPictureImported());
  EXPECT_EQ(Renders(), before + 1);
  EXPECT_EQ(Tab().SignImg()->geometry(), QRect(84, 89, 151, 151));
  // The seal's name comes back as it was before the first of the imports.
  EXPECT_EQ(Get<QLineEdit>("TntEdit1")->text(), sealName);
  EXPECT_TRUE(Get("BtnSave")->isEnabled());
  EXPECT_TRUE(Get("SpinEdit4")->isEnabled());
  EXPECT_FALSE(Get("TntButton4")->isEnabled());
  EXPECT_FALSE(Get("SpinEdit12")->isEnabled());  // the pass disables the double ring's controls
}

// A picture that cannot be read says why, in the window's words around the reader's, and changes
// nothing: the seal stays, its name stays, the window stays out of the imported state.
TEST_F(RoundTab, AnImportThatCannotBeReadSaysSoAndChangesNothing) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"photo.tif", "not read",
       "无法导入图片“photo.tif”：只能导入 GIF、JPG、JPEG、PNG 和 BMP 图片"},
      {"photo.png", "\x89PNG\r\n",
       "无法导入图片“photo.png”：图片已损坏或格式不支持（详细信息：PNG image is not valid）"},
      {"bad.gif", "GIF12a.....",
       "无法导入图片“bad.gif”：图片已损坏或格式不支持（详细信息：Unknown GIF version）"},
      {"empty.gif", "", "无法导入图片“empty.gif”："},
      {"cut.jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF",
       "无法导入图片“cut.jpeg”：图片已损坏或格式不支持（详细信息：JPEG error #"},
      // A bitmap whose core header says 20000 x 1 pixels, wider than any picture is read.
      {"wide.bmp",
       QByteArray("BM\x1A\0\0\0\0\0\0\0\x1A\0\0\0"         // file header: size, offset 26
                  "\x0C\0\0\0\x20\x4E\x01\0\x01\0\x18\0",  // 12 bytes, 20000 x 1, 24 bits
                  26),
       "无法导入图片“wide.bmp”：图片太大：20000 × 1 像素（每边最多 16384 像素）"},
  };
  const QString sealName = Get<QLineEdit>("TntEdit1")->text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile file(Path(c.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    dialogs_.messages.clear();
    dialogs_.answers = {Path(c.name)};
    Get<QPushButton>("TntButton3")->click();  // through the button, as the user does
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QString::fromUtf8(c.message)))
        << dialogs_.messages[0].toStdString();
    EXPECT_FALSE(Tab().FPictureImported());
    EXPECT_EQ(Tab().ShownPicture().Width(), 151);  // still the seal
    EXPECT_EQ(Get<QLineEdit>("TntEdit1")->text(), sealName);
    EXPECT_TRUE(Get("BtnSave")->isEnabled());
  }
}

}  // namespace
}  // namespace sealmaker::app
