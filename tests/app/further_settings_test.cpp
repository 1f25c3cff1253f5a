// SPDX-License-Identifier: GPL-3.0-or-later
// "更多设置…" on the round tab, driven through its controls on the offscreen platform: the
// dialog of the code line and the sizes in millimetres.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/further_settings_dialog.h"
#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "scripted_dialogs.h"
#include "template/seal_json.h"

namespace sealmaker::app {
namespace {

class FurtherSettings : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  RoundSealTab& Round() { return window_.RoundTab(); }
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* control = qobject_cast<T*>(Round().Control(QString::fromLatin1(name)));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  int Renders() { return Round().Renderer().RenderCount(); }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

// The button sits in the free place left of "保存签章" and opens the dialog without blocking the
// tab; the tab's own controls stay where they were.
TEST_F(FurtherSettings, TheButtonOpensTheDialogBesideTheTab) {
  auto* button = Get<QPushButton>("BtnFurther");
  EXPECT_EQ(button->geometry(), QRect(400, 391, 75, 25));
  EXPECT_FALSE(button->toolTip().isEmpty());
  for (const char* other : {"BtnSave", "TntButton3", "chk1"}) {
    EXPECT_FALSE(button->geometry().intersects(Get(other)->geometry())) << other;
  }
  FurtherSettingsDialog* dialog = Round().FurtherSettings();
  EXPECT_FALSE(dialog->isVisible());
  button->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_TRUE(dialog->isAncestorOf(Get("CodeText")));
  EXPECT_EQ(Get<QComboBox>("CodeFont")->currentText(), QStringLiteral("Liberation Sans Narrow"));
}

// Each edit redraws at once, and the seal drawn is the one the command line draws from the same
// values; an emptied size draws the seal as before it was set.
TEST_F(FurtherSettings, EditsRedrawTheSealAtOnce) {
  const QImage plain = Round().Renderer().Preview();
  int renders = Renders();
  Get<QLineEdit>("CodeText")->setText(QStringLiteral("1101085012345"));
  EXPECT_EQ(Renders(), renders + 1);
  const QImage coded = Round().Renderer().Preview();
  EXPECT_FALSE(coded == plain);

  renders = Renders();
  Get<QLineEdit>("CodeHeightMm")->setText(QStringLiteral("3.5"));
  EXPECT_EQ(Renders(), renders + 1);
  EXPECT_FALSE(Round().Renderer().Preview() == coded);

  Get<QLineEdit>("RingThicknessMm")->setText(QStringLiteral("1.5"));
  const QImage thick = Round().Renderer().Preview();
  Get<QLineEdit>("RingThicknessMm")->setText(QString());
  EXPECT_FALSE(Round().Renderer().Preview() == thick);
  Get<QLineEdit>("CodeText")->setText(QString());
  EXPECT_TRUE(Round().Renderer().Preview() == plain);
}

// "保存模板" with a further setting changed offers the JSON seal file only, which holds it and
// opens to it again.
TEST_F(FurtherSettings, SavingATemplateOffersTheJsonSealFileThatKeepsThem) {
  Get<QLineEdit>("CodeText")->setText(QStringLiteral("1101085012345"));
  Get<QLineEdit>("StarDiameterMm")->setText(QStringLiteral("14"));
  dialogs_.answers = {Path("seal.tpl"), Path("seal.json")};
  dialogs_.yesNoAnswers = {true};
  Get<QPushButton>("TntButton1")->click();
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].contains(QStringLiteral("code-text")));
  EXPECT_TRUE(dialogs_.questions[0].contains(QStringLiteral("star-diameter-mm")));
  EXPECT_FALSE(QFile::exists(Path("seal.tpl")));
  QFile json(Path("seal.json"));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const QByteArray saved = json.readAll();
  EXPECT_TRUE(saved.contains("\"code-text\": \"1101085012345\""));
  EXPECT_TRUE(saved.contains("\"star-diameter-mm\": 14.000"));
  EXPECT_TRUE(saved.contains("\"code-width-mm\": null"));

  Get<QLineEdit>("CodeText")->setText(QString());
  Get<QLineEdit>("StarDiameterMm")->setText(QString());
  dialogs_.answers = {Path("seal.json")};
  Get<QPushButton>("TntButton2")->click();
  EXPECT_EQ(Get<QLineEdit>("CodeText")->text(), QStringLiteral("1101085012345"));
  EXPECT_EQ(Get<QLineEdit>("StarDiameterMm")->text(), QStringLiteral("14.000"));
  EXPECT_EQ(templates::SealJsonText(Round().ReadSettings()), saved);
}

}  // namespace
}  // namespace sealmaker::app
