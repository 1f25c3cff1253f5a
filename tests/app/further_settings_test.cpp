// SPDX-License-Identifier: GPL-3.0-or-later
// "更多设置…" on the round tab, driven through its controls on the offscreen platform: the
// dialog of the code line and the sizes in millimetres.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

#include "app/further_settings_dialog.h"
#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "scripted_dialogs.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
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

// The arc layout and the faces sit in the dialog too. Each edit there redraws at once, drawing
// the seal the command line draws from the same values (a fresh renderer), and the JSON seal file
// saved from the tab keeps it; opening that file sets the dialog's controls back.
TEST_F(FurtherSettings, ArcLayoutAndFacesRedrawAtOnceAndOpenFromTheSealFile) {
  // An ellipse with the inner ring: equal lengths differ from equal angles there, and the inner
  // text is drawn.
  Get<QLineEdit>("SpinEdit5")->setText(QStringLiteral("30"));
  Get<QCheckBox>("CheckBox3")->click();
  const QString face = QStringLiteral("Liberation Sans Narrow");
  struct Case {
    const char* control;
    std::function<void(QWidget*)> edit;
    const char* saved;  // the line of the JSON seal file the edit leaves
  };
  const auto click = [](QWidget* box) { qobject_cast<QAbstractButton*>(box)->click(); };
  const auto type = [&](QWidget* combo) { qobject_cast<QComboBox*>(combo)->setEditText(face); };
  const Case cases[] = {
      {"TextFit", click, "\"text-fit\": true"},
      {"InnerTextFit", click, "\"inner-text-fit\": true"},
      {"ArcSpacingLength", click, "\"arc-spacing\": \"length\""},
      {"InnerTextFont", type, "\"inner-text-font\": \"Liberation Sans Narrow\""},
      {"RiderFont", type, "\"rider-font\": \"Liberation Sans Narrow\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* control = Get(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(Round().FurtherSettings()->isAncestorOf(control));
    const QImage before = Round().Renderer().Preview();
    const int renders = Renders();
    c.edit(control);
    EXPECT_EQ(Renders(), renders + 1);
    EXPECT_FALSE(Round().Renderer().Preview() == before);
    seal::RoundSealRenderer fresh(seal::PatternLibrary::Shared());
    fresh.RenderRoundSeal(Round().ReadSettings());
    EXPECT_TRUE(Round().Renderer().Preview() == fresh.Preview());
    EXPECT_TRUE(templates::SealJsonText(Round().ReadSettings()).contains(c.saved));
  }

  QFile json(Path("arcs.json"));
  ASSERT_TRUE(json.open(QIODevice::WriteOnly));
  json.write(templates::SealJsonText(Round().ReadSettings()));
  json.close();
  Get<QCheckBox>("TextFit")->click();
  Get<QCheckBox>("InnerTextFit")->click();
  Get<QRadioButton>("ArcSpacingAngle")->click();
  Get<QComboBox>("InnerTextFont")->setEditText(QString());
  Get<QComboBox>("RiderFont")->setEditText(QString());
  dialogs_.answers = {Path("arcs.json")};
  Get<QPushButton>("TntButton2")->click();
  EXPECT_TRUE(Get<QCheckBox>("TextFit")->isChecked());
  EXPECT_TRUE(Get<QCheckBox>("InnerTextFit")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("ArcSpacingLength")->isChecked());
  EXPECT_FALSE(Get<QRadioButton>("ArcSpacingAngle")->isChecked());
  EXPECT_EQ(Get<QComboBox>("InnerTextFont")->currentText(), face);
  EXPECT_EQ(Get<QComboBox>("RiderFont")->currentText(), face);
}

// The faces of the inner text and the riders start empty, following the seal's face, so that a
// seal drawn before they existed saves and draws as it did.
TEST_F(FurtherSettings, ElementFacesStartEmpty) {
  for (const char* name : {"InnerTextFont", "RiderFont"})
    EXPECT_EQ(Get<QComboBox>(name)->currentText(), QString()) << name;
  const seal::RoundSealSettings settings = Round().ReadSettings();
  EXPECT_EQ(settings.innerTextFont, QString());
  EXPECT_EQ(settings.riderFont, QString());
}

}  // namespace
}  // namespace sealmaker::app
