// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers between runs: a second window started on the same configuration
// folder (the test program's own) opens its dialogs where the first one left them, stands where
// it stood, and offers the seals it showed, while its tabs start as they always have.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "picture/seal_picture_files.h"
#include "scripted_dialogs.h"

namespace sealmaker::app {
namespace {

class WindowMemoryTest : public ::testing::Test {
 protected:
  QString Folder(const char* name) {
    QDir(dir_.path()).mkpath(QString::fromLatin1(name));
    return dir_.filePath(QString::fromLatin1(name));
  }
  QTemporaryDir dir_;
};

TEST_F(WindowMemoryTest, ASecondRunStartsWhereTheFirstLeftOff) {
  const QString saves = Folder("saves");
  const QString pictures = Folder("pictures");
  {
    testing::ScriptedDialogs dialogs;
    TFrmCorvelin window(&dialogs);
    window.show();
    window.move(20, 30);
    auto* round = window.findChild<RoundSealTab*>();
    round->findChild<QLineEdit*>(QStringLiteral("EdtSignTitle"))
        ->setText(QStringLiteral("澄岫岚垣网络科技有限公司"));
    dialogs.answers = {saves + QStringLiteral("/seal.gif")};
    round->findChild<QPushButton*>(QStringLiteral("BtnSave"))->click();
    ASSERT_TRUE(QFile::exists(saves + QStringLiteral("/seal.gif")));
    dialogs.answers = {QString()};  // the import dialog, cancelled, after a look in "pictures"
    dialogs.requests.clear();
    round->TntButton3Click();
    dialogs.answers = {pictures + QStringLiteral("/missing.gif")};
    round->TntButton3Click();
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("BtnRestoreSeal")));
    window.close();
  }

  testing::ScriptedDialogs dialogs;
  TFrmCorvelin window(&dialogs);
  window.show();
  EXPECT_EQ(window.pos(), QPoint(20, 30));
  auto* round = window.findChild<RoundSealTab*>();
  auto* title = round->findChild<QLineEdit*>(QStringLiteral("EdtSignTitle"));
  EXPECT_NE(title->text(), QStringLiteral("澄岫岚垣网络科技有限公司"));  // the tab starts anew

  dialogs.answers = {QString()};
  round->findChild<QPushButton*>(QStringLiteral("BtnSave"))->click();
  round->TntButton3Click();
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[0].initialFolder, saves);
  EXPECT_EQ(dialogs.requests[1].initialFolder, pictures);

  auto* restore = window.findChild<QPushButton*>(QStringLiteral("BtnRestoreSeal"));
  ASSERT_NE(restore, nullptr);
  EXPECT_TRUE(restore->isVisible());
  restore->click();
  EXPECT_EQ(title->text(), QStringLiteral("澄岫岚垣网络科技有限公司"));
  EXPECT_FALSE(restore->isVisible());
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

// 关闭 asks before work is given up: a seal changed since it was saved or its template opened.
// 否 keeps the window open; saving the seal, or 是, lets it close.
TEST_F(WindowMemoryTest, ClosingAsksOnlyWhenASealChangedSinceItWasSaved) {
  testing::ScriptedDialogs dialogs;
  TFrmCorvelin window(&dialogs);
  window.show();
  window.close();  // nothing changed: no question
  EXPECT_TRUE(dialogs.questions.isEmpty());

  window.show();
  auto* round = window.findChild<RoundSealTab*>();
  round->findChild<QLineEdit*>(QStringLiteral("EdtSignTitle"))->setText(QStringLiteral("乙公司"));
  auto* close = round->findChild<QPushButton*>(QStringLiteral("Button1"));
  close->click();
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(
      dialogs.questions[0].startsWith(QStringLiteral("印章在上次保存或打开模板之后有改动")));
  EXPECT_TRUE(window.isVisible());

  dialogs.answers = {Folder("saves") + QStringLiteral("/seal.gif")};
  round->findChild<QPushButton*>(QStringLiteral("BtnSave"))->click();
  close->click();
  EXPECT_EQ(dialogs.questions.size(), 1);  // saved: not asked again
  EXPECT_FALSE(window.isVisible());

  window.show();
  round->findChild<QLineEdit*>(QStringLiteral("EdtSignTitle"))->setText(QStringLiteral("丙公司"));
  dialogs.yesNoAnswers = {true};
  close->click();
  EXPECT_EQ(dialogs.questions.size(), 2);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace sealmaker::app
