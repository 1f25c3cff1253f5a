// SPDX-License-Identifier: GPL-3.0-or-later
// The round tab says what the fit of a name changed and which characters a face lacks, in a line
// under the seal, from the settings of a JSON seal file opened with "选择模板".
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "gfx/font_faces.h"
#include "scripted_dialogs.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/template_file.h"

namespace sealmaker::app {
namespace {

using S = seal::RoundSealSettings;

class SealNotes : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  RoundSealTab& Round() { return window_.RoundTab(); }
  QLabel* Notes() { return Round().findChild<QLabel*>(QStringLiteral("LblSealNotes")); }
  // Opens `settings` on the tab as a JSON seal file.
  void Open(const S& settings) {
    const QString path = dir_.filePath(QStringLiteral("seal.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(templates::SealJsonText(settings));
    file.close();
    dialogs_.answers = {path};
    qobject_cast<QPushButton*>(Round().Control(QStringLiteral("TntButton2")))->click();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
  }
  static S Company42() {
    return templates::ApplyRoundTemplate(
        S::Defaults(gfx::DefaultSealFace()),
        templates::ReadTemplateFile(QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl")));
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

// The 14-character name on the 42 mm seal, fitted: the line says how, the seal stays above it,
// and a seal file without the fit takes the line away again.
TEST_F(SealNotes, AFittedNameIsSaidUnderTheSealUntilTheFitIsOff) {
  ASSERT_NE(Notes(), nullptr);
  EXPECT_FALSE(Notes()->isVisible());
  S settings = Company42();
  settings.text = QStringLiteral("澄岫岚垣网络科技有限责任公司");
  settings.textFit = true;
  Open(settings);
  ASSERT_TRUE(Notes()->isVisible());
  const QString said = Notes()->toolTip();
  EXPECT_TRUE(said.startsWith(QStringLiteral("印章正文已适配：夹角 220°→"))) << said.toStdString();
  EXPECT_FALSE(said.contains(u'\n'));
  EXPECT_EQ(Notes()->text(), said);  // one short line shows whole
  // The seal's picture stands above the line, inside the panel.
  const QWidget* picture = Round().findChild<QWidget*>(QStringLiteral("SignImg"));
  EXPECT_LE(picture->geometry().bottom(), Notes()->geometry().top());

  settings.textFit = false;
  Open(settings);
  EXPECT_FALSE(Notes()->isVisible());
  EXPECT_TRUE(Notes()->toolTip().isEmpty());
}

// Characters the face lacks, one line each: drawn from another face, or no face at all; past two
// lines the label counts the rest and the tip holds them all.
TEST_F(SealNotes, EachCharacterAFaceLacksIsNamedWithWhatDrawsIt) {
  S settings = Round().ReadSettings();
  if (settings.font.isEmpty()) GTEST_SKIP() << "no CJK face of the default lookup is installed";
  const QString face = settings.font;
  const QString privateUse(QChar(0xE000));
  settings.text = QStringLiteral("澄岫") + privateUse;
  Open(settings);
  ASSERT_TRUE(Notes()->isVisible());
  const QString none = QStringLiteral("印章正文：字符“%1”不在字体“%2”中，无法绘制，画成方框");
  EXPECT_EQ(Notes()->toolTip(), none.arg(privateUse, face));

  settings.rider1Text = QString(QChar(0xE001));
  settings.rider2Text = QString(QChar(0xE002));
  Open(settings);
  const QStringList lines = Notes()->toolTip().split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(
      lines[1],
      QStringLiteral("附文1：字符“%1”不在字体“%2”中，无法绘制，画成方框").arg(QChar(0xE001), face));
  const QStringList shown = Notes()->text().split(u'\n');
  ASSERT_EQ(shown.size(), 2);
  // A line wider than the panel is cut, and ends in an ellipsis.
  const bool whole = shown[0] == lines[0];
  const bool cut = shown[0].endsWith(QChar(0x2026)) && lines[0].startsWith(shown[0].chopped(1));
  EXPECT_TRUE(whole || cut) << shown[0].toStdString();
  EXPECT_LE(Notes()->fontMetrics().horizontalAdvance(shown[0]), Notes()->width());
  EXPECT_TRUE(shown[1].endsWith(QStringLiteral("（另有 1 条，见提示）"))) << shown[1].toStdString();

  // A character another installed face holds is drawn from it, and the line names that face.
  const QString latinFace = QStringLiteral("Liberation Sans Narrow");
  if (!QFontDatabase::hasFamily(latinFace)) GTEST_SKIP() << "fonts-liberation is not installed";
  settings = Round().ReadSettings();
  settings.rider1Text.clear();
  settings.rider2Text.clear();
  settings.text = QStringLiteral("澄岫");
  settings.riderFont = latinFace;
  settings.rider3Text = QStringLiteral("财务A");
  Open(settings);
  const QString tip = Notes()->toolTip();
  EXPECT_TRUE(tip.startsWith(QStringLiteral("附文3：字符“财”不在字体“%1”中，已用“").arg(latinFace)))
      << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("”绘制"))) << tip.toStdString();
  EXPECT_FALSE(tip.contains(u'A'));
}

}  // namespace
}  // namespace sealmaker::app
