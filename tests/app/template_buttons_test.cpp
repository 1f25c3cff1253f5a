// SPDX-License-Identifier: GPL-3.0-or-later
// "保存模板" and "选择模板" on both tabs, through the window's scripted dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "scripted_dialogs.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/template_error.h"
#include "template/template_file.h"

namespace sealmaker::app {
namespace {

// Runs the whole main window with scripted dialogs and checks saving and opening templates on both
// tabs. A test queues a file name, clicks the button and then inspects the recorded requests and
// messages, the files in a temporary folder and the controls. Names must be queued before the
// click, since the dialog is answered during it. Most checks compare the state before and after an
// open, to show that a good template is applied in full and a refused one not at all.
class TemplateButtons : public ::testing::Test {
 protected:
  // Needed for the isVisible checks, which fail for any child of a window that isn't shown.
  void SetUp() override { window_.show(); }
  RoundSealTab& Round() { return window_.RoundTab(); }
  template <typename T = QWidget>
  T* Get(const char* name) {
    // A control of another class gives null here, just like a missing one.
    return qobject_cast<T*>(Round().Control(QString::fromLatin1(name)));
  }
  void Click(const char* name) { Get<QPushButton>(name)->click(); }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  int Renders() { return Round().Renderer().RenderCount(); }

  testing::ScriptedDialogs dialogs_;
  // Declared after dialogs_, whose address it takes, so the window is also destroyed first.
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

TEST_F(TemplateButtons, SavingAtStartThenOpeningChangesNothingAndDrawsOnce) {
  // Assigning replaces the whole queue, so no answer left from an earlier step can slip in.
  dialogs_.answers = {Path("start.tpl")};
  Click("TntButton1");
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].filter,
            QStringLiteral("模板文件(*.tpl)|*.tpl|JSON(*.json)|*.json"));
  EXPECT_TRUE(dialogs_.requests[0].confirmOverwrite);
  EXPECT_FALSE(dialogs_.requests[0].initialFolder.endsWith(QStringLiteral("/presets")));
  const QString text = templates::RoundTemplateText(Round().ReadSettings());
  const QByteArray bytes = FileBytes(Path("start.tpl"));
  // Two bytes of byte order mark, then two for each UTF-16 unit, which is what QString::size
  // counts.
  EXPECT_EQ(bytes.size(), 2 + 2 * (text.size()));  // the text holds every CR LF already
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));

  const auto before = Round().ReadSettings();
  // Taken after the save, so the difference below belongs to the open alone.
  const int renders = Renders();
  dialogs_.answers = {Path("start.tpl")};
  Click("TntButton2");
  EXPECT_EQ(Renders(), renders + 1);  // one render for 55 values
  EXPECT_EQ(templates::RoundTemplateText(Round().ReadSettings()),
            templates::RoundTemplateText(before));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();

  // Each dialog remembers the name chosen last in it, for both tabs.
  dialogs_.answers = {QString()};
  // The null name cancels this save; only the name that the dialog was offered matters.
  Click("TntButton1");
  EXPECT_EQ(dialogs_.requests.back().initialName, Path("start.tpl"));
}

TEST_F(TemplateButtons, ATemplateInArcModeSwitchesTheRider3ControlsAndKeepsTheDoubleRingsPen) {
  Get<QRadioButton>("RadioButton2")->click();
  Get<QRadioButton>("Blue")->click();
  dialogs_.answers = {Path("arc.tpl")};
  Click("TntButton1");
  // Mode and colour are switched away from the saved state, so the open has to change both back
  // for the checks to pass.
  Get<QRadioButton>("RadioButton1")->click();
  Get<QRadioButton>("Red")->click();
  Get<QLineEdit>("SpinEdit25")->setText(QStringLiteral("9"));

  dialogs_.answers = {Path("arc.tpl")};
  Click("TntButton2");
  EXPECT_TRUE(Get<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_EQ(Get<QLabel>("Label27")->text(), QStringLiteral("环绕："));
  EXPECT_TRUE(Get("SpinEdit3")->isVisible());
  EXPECT_TRUE(Get<QRadioButton>("Blue")->isChecked());
  EXPECT_FALSE(Get<QRadioButton>("Red")->isChecked());
  EXPECT_EQ(Get<QLineEdit>("SpinEdit25")->text(), QStringLiteral("9"));  // not in templates
}

TEST_F(TemplateButtons, ATemplateThatDoesNotFitIsRefusedWithNothingApplied) {
  window_.Tabs()->setCurrentIndex(1);
  dialogs_.answers = {Path("square.tpl")};
  window_.SquareTab().SaveTemplateButton()->click();
  window_.Tabs()->setCurrentIndex(0);
  // A marker set after the square template was saved: a partly applied file would overwrite it.
  Get<QLineEdit>("EdtSignTitle")->setText(QStringLiteral("我的设计"));

  dialogs_.answers = {Path("square.tpl")};
  Click("TntButton2");
  EXPECT_EQ(dialogs_.messages, QStringList{QString::fromUtf8(templates::kTemplateMismatchMessage)});
  EXPECT_EQ(Get<QLineEdit>("EdtSignTitle")->text(), QStringLiteral("我的设计"));
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(TemplateButtons, ARoundTemplateOpenedOnTheSquareTabIsRefusedWithNothingApplied) {
  const QString preset = QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl");
  // Covers a file saved just now and a shipped preset. The save in the body runs in both passes,
  // though only the first one opens its result.
  for (const QString& round : {Path("round.tpl"), preset}) {
    SCOPED_TRACE(round.toStdString());
    window_.Tabs()->setCurrentIndex(0);
    dialogs_.answers = {Path("round.tpl")};
    Click("TntButton1");
    window_.Tabs()->setCurrentIndex(1);
    const QString text = window_.SquareTab().ControlText(u"Edit1");
    // Leaves only the messages of the coming open to compare.
    dialogs_.messages.clear();
    dialogs_.answers = {round};
    window_.SquareTab().OpenTemplateButton()->click();
    EXPECT_EQ(dialogs_.messages,
              QStringList{QString::fromUtf8(templates::kTemplateMismatchMessage)});
    EXPECT_EQ(window_.SquareTab().ControlText(u"Edit1"), text);
  }
}

// A template keeps its values in code page 936 (GBK): "保存模板" refuses a character outside it,
// naming the control by its caption, and writes nothing; a JSON seal file takes it.
TEST_F(TemplateButtons, ACharacterATemplateCannotHoldIsRefusedAndNothingWritten) {
  struct Case {
    int tab;
    const char* edit;
    const char* text;
    const char* message;
  };
  // Both refused characters take two UTF-16 units, so the quoted character in the message also
  // shows that the pair isn't split. In the first case it stands between characters that GBK can
  // hold.
  const Case cases[] = {
      {0, "EdtSignTitle", "北京𠀀公司", "“印章正文”中的字符“𠀀”无法保存到模板文件（GBK编码）"},
      {0, "EdtRider1", "附文😀", "“附文1”中的字符“😀”无法保存到模板文件（GBK编码）"},
      {1, "Edit1", "澄𠀀", "“印章正文”中的字符“𠀀”无法保存到模板文件（GBK编码）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    window_.Tabs()->setCurrentIndex(c.tab);
    // Searched from the window because Edit1 sits on the square tab, which Get doesn't reach.
    window_.findChild<QLineEdit*>(QString::fromLatin1(c.edit))->setText(QString::fromUtf8(c.text));
    QPushButton* save =
        c.tab == 0 ? Get<QPushButton>("TntButton1") : window_.SquareTab().SaveTemplateButton();
    dialogs_.messages.clear();
    dialogs_.answers = {Path("seal.tpl")};
    save->click();
    EXPECT_EQ(dialogs_.messages, QStringList{QString::fromUtf8(c.message)});
    // All cases share this path, so a file written by an earlier one would fail here too.
    EXPECT_FALSE(QFile::exists(Path("seal.tpl")));

    // Only the name changes between the two clicks, so its ending decides the format.
    dialogs_.answers = {Path("seal.json")};
    save->click();
    // The text must appear as it was typed, not as escape sequences.
    EXPECT_TRUE(
        QString::fromUtf8(FileBytes(Path("seal.json"))).contains(QString::fromUtf8(c.text)));
    // Puts back text that GBK can hold; otherwise the second case would meet two bad fields on the
    // round tab and might name the wrong one.
    window_.findChild<QLineEdit*>(QString::fromLatin1(c.edit))->setText(QStringLiteral("公司"));
  }
}

// A template keeps only the settings that have a line in it; the double ring's thickness
// (SpinEdit25) has none. A change it keeps is saved as ever, without a question; a name of a JSON
// seal file keeps everything, so it asks nothing either.
TEST_F(TemplateButtons, WhatATemplateKeepsIsSavedWithoutAQuestion) {
  Get<QLineEdit>("SpinEdit4")->setText(QStringLiteral("45"));
  dialogs_.answers = {Path("kept.tpl")};
  Click("TntButton1");
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(FileBytes(Path("kept.tpl")),
            templates::EncodeTemplateFile(templates::RoundTemplateText(Round().ReadSettings())));

  Get<QLineEdit>("SpinEdit25")->setText(QStringLiteral("9"));
  dialogs_.answers = {Path("whole.json")};
  Click("TntButton1");
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(FileBytes(Path("whole.json")), templates::SealJsonText(Round().ReadSettings()));
}

// A template that would lose a setting is not written: the window names what it cannot keep and
// offers the JSON seal file. 否 writes nothing; 是 shows the save dialog again at the .json name
// and writes the JSON seal file there, which opens to the same settings.
TEST_F(TemplateButtons, ASettingATemplateCannotKeepOffersTheJsonSealFile) {
  Get<QLineEdit>("SpinEdit25")->setText(QStringLiteral("9"));
  const QString question = QStringLiteral(
      "模板文件（.tpl）不能保存“厚度”（double-ring-"
      "thickness）的设置，这些设置只能保存在JSON印章文件（.json）中。\n"
      "是否改为保存JSON印章文件？");

  dialogs_.answers = {Path("seal.tpl")};
  dialogs_.yesNoAnswers = {false};
  Click("TntButton1");
  EXPECT_EQ(dialogs_.questions, QStringList{question});
  EXPECT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_FALSE(QFile::exists(Path("seal.tpl")));
  EXPECT_FALSE(QFile::exists(Path("seal.json")));

  dialogs_.answers = {Path("seal.tpl"), Path("seal.json")};
  dialogs_.yesNoAnswers = {true};
  Click("TntButton1");
  EXPECT_EQ(dialogs_.questions, (QStringList{question, question}));
  ASSERT_EQ(dialogs_.requests.size(), 3u);
  EXPECT_EQ(dialogs_.requests[2].initialName, Path("seal.json"));
  EXPECT_EQ(dialogs_.requests[2].initialFilter, 1);  // the JSON seal file's entry
  EXPECT_TRUE(dialogs_.requests[2].confirmOverwrite);
  EXPECT_FALSE(QFile::exists(Path("seal.tpl")));
  const seal::RoundSealSettings saved = Round().ReadSettings();
  EXPECT_EQ(FileBytes(Path("seal.json")), templates::SealJsonText(saved));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();

  Get<QLineEdit>("SpinEdit25")->setText(QStringLiteral("4"));
  dialogs_.answers = {Path("seal.json")};
  Click("TntButton2");
  EXPECT_EQ(Get<QLineEdit>("SpinEdit25")->text(), QStringLiteral("9"));
  EXPECT_EQ(templates::SealJsonText(Round().ReadSettings()), templates::SealJsonText(saved));

  // The second dialog cancelled: nothing is written.
  dialogs_.answers = {Path("other.tpl"), QString()};
  dialogs_.yesNoAnswers = {true};
  Click("TntButton1");
  EXPECT_FALSE(QFile::exists(Path("other.tpl")));
  EXPECT_FALSE(QFile::exists(Path("other.json")));
}

}  // namespace
}  // namespace sealmaker::app
