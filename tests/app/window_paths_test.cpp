// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own paths, driven as a user drives them: pictures imported in their colours,
// templates applied as the command line applies them, numbers read alike in every locale, the
// export and template dialogs, the readable number boxes and the window's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/control_tips.h"
#include "app/error_wording.h"
#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "app/window_messages.h"
#include "cli/command_line.h"
#include "controls/float_edit.h"
#include "controls/spin_button.h"
#include "controls/spin_edit.h"
#include "gfx/gdi_types.h"
#include "picture/seal_picture_files.h"
#include "scripted_dialogs.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/measures.h"
#include "seal/round/round_seal_renderer.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/template_file.h"

namespace sealmaker::app {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of `sealmaker render square -t SEAL -o OUT`, to hold the window's file against.
QByteArray SquareSealOfCommandLine(const QString& sealFile, const QString& output) {
  QString out;
  QString err;
  QTextStream outStream(&out);
  QTextStream errStream(&err);
  EXPECT_EQ(
      cli::RunCommand({"render", "square", "-t", sealFile, "-o", output}, outStream, errStream),
      cli::kExitDone)
      << err.toStdString();
  return FileBytes(output);
}

// A window shown on the offscreen platform, its dialogs answered from a script.
class WindowPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  RoundSealTab& Round() { return window_->RoundTab(); }
  SquareSealTab& Square() { return window_->SquareTab(); }
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* control = qobject_cast<T*>(Round().Control(QString::fromLatin1(name)));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* name) { Get<QPushButton>(name)->click(); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Path(const char* name) const { return Path(QString::fromUtf8(name)); }
  QImage Shown() { return Round().ShownPicture().ToQImage(); }
  // "保存模板" of the round tab, to `name`.
  QString SaveRoundTemplate(const char* name) {
    dialogs_.answers = {Path(name)};
    Click("TntButton1");
    return Path(name);
  }
  void OpenRoundTemplate(const QString& path) {
    dialogs_.answers = {path};
    Click("TntButton2");
  }

  QTemporaryDir dir_;
  testing::ScriptedDialogs dialogs_;
  std::unique_ptr<TFrmCorvelin> window_ = std::make_unique<TFrmCorvelin>(&dialogs_);
};

// --- imported pictures -------------------------------------------------------------------------

// A picture of four coloured quarters and a grey stripe, written as `format`.
QString WriteColourPicture(const QString& path, const char* format) {
  QImage image(48, 30, QImage::Format_RGB888);
  image.fill(QColor(250, 200, 0));
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 24; ++x) {
      image.setPixelColor(x, y, QColor(220, 20, 30));
      image.setPixelColor(x + 24, y, QColor(20, 160, 40));
      image.setPixelColor(x, y + 15, QColor(30, 60, 210));
    }
  }
  for (int x = 0; x < 48; ++x)
    image.setPixelColor(x, 14, QColor(128, 128, 128));
  if (QByteArrayView(format) == "GIF") {
    const picture::Bytes bytes = picture::EncodeRoundSealGif(image);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  } else {
    image.save(path, format, 95);
  }
  return path;
}

TEST_F(WindowPaths, AnImportedPictureShowsInItsOwnColoursWhileThePanelIsDisabled) {
  for (const char* format : {"GIF", "JPEG", "BMP"}) {
    SCOPED_TRACE(format);
    const QString extension = QByteArrayView(format) == "JPEG" ? "jpg" : QString(format).toLower();
    dialogs_.answers = {WriteColourPicture(Path("colours." + extension), format)};
    Click("TntButton3");
    ASSERT_TRUE(Round().FPictureImported());
    QWidget* panel = Get("PnlBack");
    EXPECT_FALSE(panel->isEnabled());  // still unresponsive while the picture is shown

    const QImage picture = Shown().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(48, 30));
    const QImage view = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = Round().SignImg()->pos();
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x)
        differing += view.pixel(at + QPoint(x, y)) != picture.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    Click("TntButton4");
  }
}

// --- templates -----------------------------------------------------------------------------------

// The square seal's GIF that "保存签章" writes after "选择模板" opened a template is the file that
// `sealmaker render square -t` makes of it: every value takes its handler's effect, also one the
// control already holds.
TEST(WindowSquareTemplate, OpenedInTheWindowGivesTheCommandLinesSeal) {
  QTemporaryDir dir;
  const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  {  // the start template, and one with other values, saved from the tab
    testing::ScriptedDialogs dialogs;
    TFrmCorvelin window(&dialogs);
    window.show();
    window.Tabs()->setCurrentIndex(1);
    SquareSealTab& tab = window.SquareTab();
    dialogs.answers = {path("start.tpl"), path("changed.tpl")};
    tab.SaveTemplateButton()->click();
    tab.SetControlText(u"Edit1", QStringLiteral("合同专用章"));
    tab.SetControlText(u"RBblue", QStringLiteral("True"));
    tab.SetControlText(u"SpinEdit19", QStringLiteral("120"));
    tab.SaveTemplateButton()->click();
  }
  for (const QString& tpl : {path("start.tpl"), path("changed.tpl")}) {
    SCOPED_TRACE(tpl.toStdString());
    testing::ScriptedDialogs dialogs;
    TFrmCorvelin window(&dialogs);
    window.show();
    window.Tabs()->setCurrentIndex(1);
    dialogs.answers = {tpl, path("window.gif")};
    window.SquareTab().OpenTemplateButton()->click();
    window.SquareTab().findChild<QPushButton*>(QStringLiteral("TntButton5"))->click();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();

    EXPECT_EQ(FileBytes(path("window.gif")), SquareSealOfCommandLine(tpl, path("cli.gif")));
  }
}

// "保存模板" with the JSON type chosen writes a JSON seal file; "选择模板" opens it as the command
// line does: the file's values, the defaults for the rest.
TEST(WindowJsonSealFiles, SavedAndOpenedThroughTheTemplateButtons) {
  QTemporaryDir dir;
  const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  {
    testing::ScriptedDialogs dialogs;
    TFrmCorvelin window(&dialogs);
    window.show();
    RoundSealTab& round = window.RoundTab();
    round.findChild<QLineEdit*>(QStringLiteral("SpinEdit13"))->setText(QStringLiteral("150"));
    round.findChild<QRadioButton*>(QStringLiteral("Blue"))->click();
    round.findChild<QComboBox*>(QStringLiteral("ComboBoxEx1"))->setCurrentIndex(7);
    dialogs.chosenFilter = 1;  // JSON(*.json)
    dialogs.answers = {path("round"), path("typed.tpl")};
    auto* save = round.findChild<QPushButton*>(QStringLiteral("TntButton1"));
    save->click();  // a name without extension takes the chosen type's
    EXPECT_EQ(dialogs.requests.back().filter,
              QStringLiteral("模板文件(*.tpl)|*.tpl|JSON(*.json)|*.json"));
    EXPECT_EQ(FileBytes(path("round.json")), templates::SealJsonText(round.ReadSettings()));
    save->click();  // a typed ".tpl" is a template whatever type is chosen
    EXPECT_TRUE(FileBytes(path("typed.tpl")).startsWith("\xFF\xFE"));
    EXPECT_EQ(dialogs.requests.back().initialFilter, 1);

    window.Tabs()->setCurrentIndex(1);
    SquareSealTab& square = window.SquareTab();
    square.SetControlText(u"Edit1", QStringLiteral("合同专用章"));
    square.SetControlText(u"ComboBox8", QStringLiteral("粗体"));
    square.SetControlText(u"RBGreen", QStringLiteral("True"));
    dialogs.answers = {path("square.json")};
    square.SaveTemplateButton()->click();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
  }
  // Opened in a window whose controls hold other values.
  testing::ScriptedDialogs dialogs;
  TFrmCorvelin window(&dialogs);
  window.show();
  RoundSealTab& round = window.RoundTab();
  round.findChild<QLineEdit*>(QStringLiteral("SpinEdit4"))->setText(QStringLiteral("50"));
  dialogs.answers = {path("round.json")};
  round.findChild<QPushButton*>(QStringLiteral("TntButton2"))->click();
  EXPECT_EQ(round.findChild<QLineEdit*>(QStringLiteral("SpinEdit13"))->text(), u"150");
  EXPECT_EQ(round.findChild<QLineEdit*>(QStringLiteral("SpinEdit4"))->text(), u"40");
  EXPECT_TRUE(round.findChild<QRadioButton*>(QStringLiteral("Blue"))->isChecked());
  EXPECT_EQ(templates::SealJsonText(round.ReadSettings()), FileBytes(path("round.json")));

  window.Tabs()->setCurrentIndex(1);
  window.SquareTab().SetControlText(u"SpinEdit19", QStringLiteral("150"));
  dialogs.answers = {path("square.json"), path("window.gif")};
  window.SquareTab().OpenTemplateButton()->click();
  window.SquareTab().findChild<QPushButton*>(QStringLiteral("TntButton5"))->click();
  ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
  EXPECT_EQ(FileBytes(path("window.gif")),
            SquareSealOfCommandLine(path("square.json"), path("cli.gif")));

  // A value the tab does not take: the message, and nothing changes.
  QFile bad(path("bad.json"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(R"({"dpi": 150, "width-mm": 500})");
  bad.close();
  window.Tabs()->setCurrentIndex(0);
  const QByteArray before = templates::SealJsonText(round.ReadSettings());
  dialogs.answers = {path("bad.json")};
  round.findChild<QPushButton*>(QStringLiteral("TntButton2"))->click();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].contains(u"“印章宽度”（width-mm）应为 20 到 100 之间的整数"))
      << dialogs.messages[0].toStdString();
  EXPECT_EQ(templates::SealJsonText(round.ReadSettings()), before);
}

struct Colour {
  const char* button;
  seal::PatternColor list;
  gfx::ColorRef seal;
};
constexpr Colour kColours[] = {
    {"Red", seal::PatternColor::Red, seal::kSealRed},
    {"Blue", seal::PatternColor::Blue, seal::kSealBlue},
    {"Green", seal::PatternColor::Green, seal::kSealGreen},
    {"Purple", seal::PatternColor::Purple, seal::kSealPurple},
};

QImage PatternPicture(seal::PatternColor color, int index) {
  QImage picture;
  seal::PatternLibrary::Shared().GetBitmap(color, index, picture);
  return picture.convertToFormat(QImage::Format_RGB32);
}

TEST_F(WindowPaths, ATemplatesColourDrawsTheSealAndShowsItsPatternList) {
  Get<QComboBox>("ComboBoxEx1")->setCurrentIndex(7);  // the map: every list tints it apart
  for (const Colour& to : kColours) {
    Get<QRadioButton>(to.button)->click();
    const QString tpl = SaveRoundTemplate((std::string(to.button) + ".tpl").c_str());
    for (const Colour& from : kColours) {
      SCOPED_TRACE(std::string(from.button) + " -> " + to.button);
      Get<QRadioButton>(from.button)->click();
      OpenRoundTemplate(tpl);
      for (const Colour& each : kColours)
        EXPECT_EQ(Get<QRadioButton>(each.button)->isChecked(), &each == &to) << each.button;
      EXPECT_EQ(Shown().pixel(0, 75) & 0xFFFFFF, gfx::ToQColor(to.seal).rgb() & 0xFFFFFF);
      auto* patterns = Get<QComboBox>("ComboBoxEx1");
      const QImage shownList = patterns->itemIcon(7)
                                   .pixmap(seal::kPatternSide, seal::kPatternSide)
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(shownList, PatternPicture(to.list, 7));
    }
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

// --- decimals ------------------------------------------------------------------------------------

class LocaleScope {
 public:
  explicit LocaleScope(const char* name) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
  }
  ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// The offset's arrows, its typed comma, the template it saves and one made with a decimal comma
// give the same texts, bytes and seal in every locale.
TEST(WindowDecimals, ReadAndWriteAlikeInEveryLocale) {
  QByteArray chineseTemplate;
  QImage chineseSeal;
  QTemporaryDir dir;
  for (const char* locale : {"zh_CN", "de_DE", "fr_FR", "ru_RU"}) {
    SCOPED_TRACE(locale);
    const LocaleScope scope(locale);
    testing::ScriptedDialogs dialogs;
    TFrmCorvelin window(&dialogs);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RoundSealTab& tab = window.RoundTab();
    auto* offset = qobject_cast<controls::TFloatEdit*>(tab.Control(QStringLiteral("FloatEdit1")));
    auto* arrows = qobject_cast<controls::TSpinButton*>(tab.Control(QStringLiteral("SpinButton1")));
    emit arrows->UpClick();
    EXPECT_EQ(offset->text(), QStringLiteral("0.001"));
    EXPECT_EQ(tab.ReadSettings().Float(&seal::RoundSealSettings::textOffset), 0.001L);

    auto* inner = qobject_cast<controls::TFloatEdit*>(tab.Control(QStringLiteral("FloatEdit2")));
    qobject_cast<QCheckBox*>(tab.Control(QStringLiteral("CheckBox3")))->click();
    inner->setFocus();
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("0,25"));  // a decimal comma keyboard
    EXPECT_EQ(inner->text(), QStringLiteral("0.25"));
    QTest::keyClick(inner, Qt::Key_Tab);
    EXPECT_EQ(inner->text(), QStringLiteral("0.250"));

    dialogs.answers = {dir.filePath(QStringLiteral("seal.tpl"))};
    qobject_cast<QPushButton*>(tab.Control(QStringLiteral("TntButton1")))->click();
    const QByteArray saved = FileBytes(dir.filePath(QStringLiteral("seal.tpl")));
    const QImage seal = tab.ShownPicture().ToQImage();
    if (chineseTemplate.isEmpty()) {
      chineseTemplate = saved;
      chineseSeal = seal;
    }
    EXPECT_EQ(saved, chineseTemplate);
    EXPECT_EQ(seal, chineseSeal);

    // A template written where the offsets read "0,001" and "0,25" opens as the same seal.
    QStringList lines = templates::ReadTemplateFile(dir.filePath(QStringLiteral("seal.tpl")));
    for (QString& line : lines) {
      if (line == u"0.001") line = QStringLiteral("0,001");
      if (line == u"0.250") line = QStringLiteral("0,25");
    }
    templates::SaveTemplateFile(dir.filePath(QStringLiteral("comma.tpl")),
                                lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    offset->setText(QStringLiteral("3.000"));
    dialogs.answers = {dir.filePath(QStringLiteral("comma.tpl"))};
    qobject_cast<QPushButton*>(tab.Control(QStringLiteral("TntButton2")))->click();
    EXPECT_EQ(tab.ShownPicture().ToQImage(), chineseSeal);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
  }
}

// --- enabled states --------------------------------------------------------------------------

// Hands out the shipped patterns until told to fail, then throws as a broken pass step would.
class FailingPatterns final : public seal::PatternProvider {
 public:
  bool GetBitmap(seal::PatternColor color, int index, QImage& picture) const override {
    if (failing) throw std::runtime_error("the centre pattern cannot be drawn");
    return seal::PatternLibrary::Shared().GetBitmap(color, index, picture);
  }
  bool failing = false;
};

// The pass enables the inner ring's controls before it draws the inner text: a pass that fails
// afterwards still leaves them usable.
TEST(WindowEnabledStates, APassThatFailsLaterHasEnabledItsControls) {
  testing::ScriptedDialogs dialogs;
  FailingPatterns patterns;
  RoundSealTab tab(dialogs, nullptr, &patterns);
  tab.show();
  tab.ts1Show();
  QWidget* innerWrap = tab.Control(QStringLiteral("EdtCircleSpace3"));
  ASSERT_FALSE(innerWrap->isEnabled());

  patterns.failing = true;
  qobject_cast<QCheckBox*>(tab.Control(QStringLiteral("CheckBox3")))->click();
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("the centre pattern cannot be drawn")});
  EXPECT_TRUE(innerWrap->isEnabled());
  EXPECT_TRUE(tab.Control(QStringLiteral("FloatEdit2"))->isEnabled());
}

// --- the spin edit after a message ------------------------------------------------------------

// The window's real message box, closed by the user's OK as soon as it shows.
TEST(WindowSpinEdit, LeavingAfterTheTooLargeMessageClampsAsWithoutIt) {
  TFrmCorvelin window;  // the real dialogs
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QStringList shown;
  QTimer userPressesOk;
  QObject::connect(&userPressesOk, &QTimer::timeout, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown << box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  userPressesOk.start(5);

  auto* width =
      qobject_cast<controls::TSpinEdit*>(window.RoundTab().Control(QStringLiteral("SpinEdit4")));
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("99999"));
  ASSERT_EQ(shown.size(), 2);  // at 9999 and at 99999
  EXPECT_EQ(width->text(), QStringLiteral("99999"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));  // the events after the box closed
  EXPECT_EQ(QApplication::focusWidget(), width);
  QTest::keyClick(width, Qt::Key_Tab);
  EXPECT_EQ(width->text(), QStringLiteral("100"));
  EXPECT_EQ(window.RoundTab().ShownPicture().Width(), 378);  // 100 mm at 96 DPI
}

// --- export and template dialogs ---------------------------------------------------------------

TEST_F(WindowPaths, AnExportNameWithAKnownExtensionDecidesTheFormat) {
  struct Case {
    const char* typed;
    int chosenType;  // 0 PNG, 1 SVG
    const char* written;
    bool svg;
  };
  const Case cases[] = {
      {"a.svg", 0, "a.svg", true},    {"b.png", 1, "b.png", false}, {"c", 1, "c.svg", true},
      {"d.v2", 0, "d.v2.png", false}, {"E.SVG", 0, "E.SVG", true},
  };
  int lastType = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs_.answers = {Path(c.typed)};
    dialogs_.chosenFilter = c.chosenType;
    Click("BtnExport");
    EXPECT_EQ(dialogs_.requests.back().initialFilter, lastType);  // the type written last
    const QByteArray bytes = FileBytes(Path(c.written));
    EXPECT_EQ(bytes.contains("<svg"), c.svg);
    EXPECT_EQ(bytes.startsWith("\x89PNG"), !c.svg);
    lastType = c.svg ? 1 : 0;
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

TEST_F(WindowPaths, TheSaveTemplateDialogNeverStartsInThePresets) {
  const QString presets = QDir(QStringLiteral(SEALMAKER_PRESETS_DIR)).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  dialogs_.answers = {QString()};  // cancelled
  Click("TntButton2");
  EXPECT_EQ(QDir(dialogs_.requests.back().initialFolder).absolutePath(), presets);
  dialogs_.answers = {QString()};
  Click("TntButton1");
  EXPECT_EQ(dialogs_.requests.back().initialFolder, documents);

  OpenRoundTemplate(presets + "/company-42mm.tpl");  // a preset opened: still not there
  dialogs_.answers = {QString()};
  Click("TntButton1");
  EXPECT_EQ(dialogs_.requests.back().initialFolder, documents);

  SaveRoundTemplate("mine.tpl");  // the folder used last
  dialogs_.answers = {QString()};
  Click("TntButton1");
  EXPECT_EQ(dialogs_.requests.back().initialFolder, dir_.path());
  dialogs_.answers = {QString()};
  Click("TntButton2");
  EXPECT_EQ(dialogs_.requests.back().initialFolder, dir_.path());
}

// 保存签章 and 导出 never start in the presets either, even right after a preset was opened: in
// the documents, then where the user last saved; the footer says where each file went.
TEST_F(WindowPaths, SaveDialogsStartWhereTheUsersFilesAreAndTheFooterSaysWhereFilesWent) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  OpenRoundTemplate(QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl"));
  struct Save {
    const char* button;
    QString answer;
    QString startsIn;
  };
  const Save saves[] = {
      {"BtnSave", Path("seal.gif"), documents},
      {"BtnExport", Path("seal.png"), dir_.path()},
      {"TntButton1", Path("again.tpl"), dir_.path()},
      {"BtnSave", QString(), dir_.path()},
  };
  auto* footer = window_->findChild<QLabel*>(QStringLiteral("LblSaved"));
  ASSERT_NE(footer, nullptr);
  for (const Save& save : saves) {
    SCOPED_TRACE(save.button);
    dialogs_.answers = {save.answer};
    Click(save.button);
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('|').toStdString();
    EXPECT_EQ(dialogs_.requests.back().initialFolder, save.startsIn);
    if (!save.answer.isNull()) {
      EXPECT_TRUE(QFileInfo::exists(save.answer));
      EXPECT_EQ(footer->toolTip(), QStringLiteral("已保存：") + save.answer);
    }
  }
}

// Tab walks each tab's controls as they stand: row by row from the top, each row from the left;
// on the round tab the settings first, then the buttons beside the preview.
TEST_F(WindowPaths, TabFollowsTheRowsOnScreen) {
  struct Case {
    int tab;
    QWidget* page;
    int columnEdge;
  };
  const Case cases[] = {{0, &Round(), Round().Control(QStringLiteral("PnlBack"))->x()},
                        {1, &Square(), std::numeric_limits<int>::max()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    window_->Tabs()->setCurrentIndex(c.tab);
    // From the first control of the page in the focus chain.
    std::vector<QWidget*> visited;
    QWidget* control = c.page->nextInFocusChain();
    while (control != nullptr &&
           !(control->isEnabled() && control->isVisible() &&
             (control->focusPolicy() & Qt::TabFocus) && c.page->isAncestorOf(control))) {
      control = control->nextInFocusChain();
    }
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    QPoint previous(-1, -1);
    bool rightColumn = false;
    for (int step = 0; step < 80; ++step) {
      QWidget* focused = QApplication::focusWidget();
      if (!c.page->isAncestorOf(focused) ||
          std::find(visited.begin(), visited.end(), focused) != visited.end()) {
        break;
      }
      visited.push_back(focused);
      const QPoint at = focused->mapTo(c.page, QPoint(0, 0));
      const bool right = at.x() >= c.columnEdge;
      EXPECT_FALSE(rightColumn && !right) << focused->objectName().toStdString();
      if (right != rightColumn) previous = QPoint(-1, -1);
      rightColumn = right;
      // Below the previous control, or in its row and to its right.
      EXPECT_TRUE(at.y() > previous.y() + 8 ||
                  (std::abs(at.y() - previous.y()) <= 8 && at.x() > previous.x()))
          << focused->objectName().toStdString() << " at " << at.x() << "," << at.y() << " after "
          << previous.x() << "," << previous.y();
      previous = at;
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_GT(visited.size(), c.tab == 0 ? 40u : 15u);
  }
}

// Ctrl+S and Ctrl+O press the current tab's save and open buttons.
TEST_F(WindowPaths, CtrlSSavesAndCtrlOOpensOnEveryTab) {
  struct Case {
    int tab;
    Qt::Key key;
    const char* caption;  // of the dialog that opens; null when nothing opens
  };
  const Case cases[] = {
      {0, Qt::Key_S, "保存签章"}, {0, Qt::Key_O, "选择模板"},    {1, Qt::Key_S, "保存签章"},
      {1, Qt::Key_O, "选择模板"}, {2, Qt::Key_O, "打开PDF文档"}, {2, Qt::Key_S, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tab) + (c.key == Qt::Key_S ? " Ctrl+S" : " Ctrl+O"));
    window_->Tabs()->setCurrentIndex(c.tab);
    dialogs_.requests.clear();
    dialogs_.answers = {QString()};  // cancelled
    QTest::keyClick(window_.get(), c.key, Qt::ControlModifier);
    if (c.caption == nullptr) {
      EXPECT_TRUE(dialogs_.requests.empty());  // no document: nothing to save
      continue;
    }
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_EQ(dialogs_.requests.back().caption, QString::fromUtf8(c.caption));
  }
}

TEST_F(WindowPaths, NumberBoxesTellTheirRangeAndUnit) {
  const struct {
    QWidget* page;
    const char* control;
    const char* tip;
  } cases[] = {
      {&Round(), "SpinEdit4", "范围 20 至 100，单位：毫米"},
      {&Round(), "Title", "范围 1 至 100，单位：磅"},
      {&Round(), "FloatEdit1", "范围 -9999.999 至 9999.999，单位：弧度"},
      {&Round(), "SpinEdit6", "范围 1 至 100，单位：1/96 英寸"},
      {&Square(), "SpinEdit24", "范围 15 至 50，单位：像素"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    auto* control = c.page->findChild<QWidget*>(QString::fromLatin1(c.control));
    ASSERT_NE(control, nullptr);
    // What the box does first, then its range and unit.
    const QStringList lines = control->toolTip().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << control->toolTip().toStdString();
    EXPECT_EQ(lines[0], PurposeOf(control->objectName()));
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(c.tip))) << control->toolTip().toStdString();
  }
}

// Every control a user works on the seal tabs, its check boxes and buttons too, says in its
// tooltip what it does.
TEST_F(WindowPaths, EveryControlOfTheSealTabsSaysWhatItDoes) {
  for (QWidget* page : {static_cast<QWidget*>(&Round()), static_cast<QWidget*>(&Square())}) {
    for (QWidget* control : page->findChildren<QWidget*>()) {
      const bool worked = qobject_cast<QAbstractButton*>(control) != nullptr ||
                          qobject_cast<QLineEdit*>(control) != nullptr ||
                          qobject_cast<QComboBox*>(control) != nullptr;
      // The parts of a compound control (a combo box's own edit, a spin box's arrows) have none.
      if (!worked || control->objectName().isEmpty() || control->objectName().startsWith(u"qt_")) {
        continue;
      }
      SCOPED_TRACE(control->objectName().toStdString());
      // A sentence first: a range alone says nothing of what the control is for.
      EXPECT_FALSE(control->toolTip().isEmpty());
      EXPECT_FALSE(control->toolTip().startsWith(QStringLiteral("范围")))
          << control->toolTip().toStdString();
    }
  }
}

// --- readable boxes ------------------------------------------------------------------------------

// The width a line edit has for its text, as QLineEdit lays it out: the style's contents
// rectangle less the text margins and the edit's own two pixels on each side.
int TextRoomOf(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame()
                         ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents = edit->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                             .marginsRemoved(edit->textMargins());
  return contents.width() - 2 * 2;
}

TEST_F(WindowPaths, EveryNumberBoxShowsItsLongestValueWhole) {
  std::vector<QLineEdit*> boxes;
  for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
    if (qobject_cast<controls::TSpinEdit*>(edit) || qobject_cast<controls::TFloatEdit*>(edit))
      boxes.push_back(edit);
  }
  ASSERT_GE(boxes.size(), 40u);
  for (QLineEdit* edit : boxes) {
    QStringList longest;
    if (auto* spin = qobject_cast<controls::TSpinEdit*>(edit)) {
      longest = {QString::number(spin->MaxValue()), QString::number(spin->MinValue())};
    } else {
      longest = {QStringLiteral("0.000"), QStringLiteral("-0.001")};
    }
    for (const QString& text : longest) {
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), TextRoomOf(edit))
          << edit->objectName().toStdString() << " \"" << text.toStdString() << "\" in "
          << edit->width();
    }
  }
  EXPECT_EQ(window_->size(), QSize(718, 506));
}

TEST_F(WindowPaths, ThePatternBoxDropsEightRows) {
  EXPECT_EQ(Get<QComboBox>("ComboBoxEx1")->maxVisibleItems(), 8);
}

// --- messages ------------------------------------------------------------------------------------

TEST(WindowMessages, TheProgramsOwnMessagesAreChineseAndThePartsTextsStay) {
  struct Case {
    std::function<void()> raise;  // throws the error
    const char* english;
    const char* shown;
  };
  using picture::PictureError;
  using picture::PictureErrorCode;
  const Case cases[] = {
      {[] {
         throw seal::RenderError(seal::RenderErrorCode::kSealTooLarge, {"3780", "151"});
       },
       "The seal is too large to draw: 3780 x 151 pixels", "印章太大，无法绘制：3780 × 151 像素"},
      {[] {
         throw seal::SquareSealError(seal::SquareSealErrorCode::kFrameTooLarge,
                                     {"20000", "88", "18", "18"});
       },
       "The frame is too large to draw: 20000 x 88 pixels at (18, 18)",
       "边框太大，无法绘制：20000 × 88 像素，位于 (18, 18)"},
      {[] {
         throw gfx::GfxError(gfx::GfxErrorCode::kNoMemoryForBitmap, {"9000", "9000"});
       },
       "Not enough memory for a bitmap of 9000 x 9000 pixels",
       "内存不足，无法创建 9000 × 9000 像素的位图"},
      {[] {
         throw PictureError(PictureErrorCode::kTooManyPixels, {"16384", "16384", "50"});
       },
       "Picture too large: 16384 x 16384 pixels (at most 50 million pixels)",
       "图片太大：16384 × 16384 像素（最多 50 百万像素）"},
      {[] { throw PictureError(PictureErrorCode::kStreamRead); }, "Stream read error",
       "Stream read error"},
      {[] {
         throw PictureError(PictureErrorCode::kCreateFile,
                            {"/x/a.gif", "No such file or directory"});
       },
       "Cannot create file \"/x/a.gif\". No such file or directory",
       "Cannot create file \"/x/a.gif\". No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.english << " was not thrown";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.english);
      EXPECT_EQ(WindowErrorText(error), QString::fromUtf8(c.shown));
    }
  }
}

// A seal file the tab cannot take says why in Chinese, naming the setting by its caption.
TEST_F(WindowPaths, ASealFileThatDoesNotFitSaysWhyInChinese) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"dpi":100,"dpi":150})", "打开模板失败：键“dpi”出现了不止一次"},
      {R"({"dpi":"x"})", "打开模板失败：“图片DPI”（dpi）应为 96 到 200 之间的整数，而不是文字“x”"},
      {"nope", "打开模板失败：不是 JSON 文件：第 1 字节处有错（illegal value）"},
      {R"({"seal":"square"})", "打开模板失败：这是方形章的文件，不是圆形章的"},
      {R"({"dpix":1})", "打开模板失败：没有名为“dpix”的设置；是不是 “图片DPI”（dpi）？"},
      {R"({"double-ring":"maybe"})",
       "打开模板失败：“双外环”（double-ring）应为 true 或 false，而不是文字“maybe”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    QFile file(Path("seal.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.json);
    file.close();
    dialogs_.messages.clear();
    OpenRoundTemplate(Path("seal.json"));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].toStdString(), c.message);
  }
}

TEST_F(WindowPaths, ARenderErrorIsShownInChinese) {
  Get<QLineEdit>("SpinEdit4")->setText(QStringLiteral("99999"));
  EXPECT_EQ(dialogs_.messages,
            QStringList{QStringLiteral("印章太大，无法绘制：377949 × 151 像素")});
}

TEST(WindowTranslations, QtsOwnTextsAreChineseOnAChineseSystemOnly) {
  EXPECT_FALSE(InstallQtTranslations(QLocale(QStringLiteral("de_DE"))));
  ASSERT_TRUE(InstallQtTranslations(QLocale(QStringLiteral("zh_CN"))));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

}  // namespace
}  // namespace sealmaker::app
