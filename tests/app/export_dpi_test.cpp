// SPDX-License-Identifier: GPL-3.0-or-later
// "导出…" asks a picture's print resolution: the seal's own DPI offered, any from 72 to 1200
// taken for that file only, a cancel writing nothing, and a drawing asking nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "scripted_dialogs.h"
#include "template/seal_json.h"

namespace sealmaker::app {
namespace {

class ExportDpi : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  QPushButton* Button(const char* name) {
    return window_.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  testing::ScriptedDialogs dialogs_;
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

TEST_F(ExportDpi, TheRoundSealsPictureIsExportedAtTheDpiAsked) {
  for (const char* name : {"SpinEdit4", "SpinEdit5"}) {
    window_.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("42"));
  }
  // The tab's own DPI is offered; taken as it stands, the file is the one export always wrote.
  dialogs_.answers = {Path("own.png")};
  Button("BtnExport")->click();
  ASSERT_EQ(dialogs_.numberQuestions.size(), 1);
  EXPECT_EQ(QImage(Path("own.png")).size(), QSize(159, 159));

  dialogs_.answers = {Path("print.png")};
  dialogs_.numberAnswers = {600};
  Button("BtnExport")->click();
  const QImage print(Path("print.png"));
  EXPECT_EQ(print.size(), QSize(992, 992));
  EXPECT_NEAR(print.dotsPerMeterX() * 0.0254, 600, 0.5);
  // For that file only: the tab still shows and exports its own.
  EXPECT_EQ(window_.RoundTab().ReadSettings().outputDpi, 0);
  dialogs_.answers = {Path("again.png")};
  Button("BtnExport")->click();
  EXPECT_EQ(Read("again.png"), Read("own.png"));

  // A cancelled question writes nothing; a drawing asks none.
  dialogs_.answers = {Path("cancelled.png")};
  dialogs_.numberAnswers = {std::nullopt};
  Button("BtnExport")->click();
  EXPECT_FALSE(QFile::exists(Path("cancelled.png")));
  const qsizetype asked = dialogs_.numberQuestions.size();
  dialogs_.answers = {Path("seal.svg")};
  Button("BtnExport")->click();
  EXPECT_TRUE(QFile::exists(Path("seal.svg")));
  EXPECT_EQ(dialogs_.numberQuestions.size(), asked);
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

// The square seal in millimetres is exported at the DPI asked; the pixel frame has none to ask.
TEST_F(ExportDpi, TheSquareSealInMillimetresIsExportedAtTheDpiAsked) {
  window_.Tabs()->setCurrentIndex(1);
  dialogs_.answers = {Path("pixels.png")};
  Button("BtnExport2")->click();
  EXPECT_TRUE(dialogs_.numberQuestions.isEmpty());
  EXPECT_EQ(QImage(Path("pixels.png")).size(), QSize(87, 93));

  window_.SquareTab().ApplyJson(templates::ParseSealJson(R"({"seal": "square", "size-mm": "20"})",
                                                         templates::SealTab::kSquare));
  dialogs_.answers = {Path("mm.png")};
  dialogs_.numberAnswers = {1200};
  Button("BtnExport2")->click();
  ASSERT_EQ(dialogs_.numberQuestions.size(), 1);
  EXPECT_EQ(QImage(Path("mm.png")).size(), QSize(945, 945));
  // The tab keeps its own DPI.
  EXPECT_EQ(window_.SquareTab().Composer().PictureDpi(), 300);
}

}  // namespace
}  // namespace sealmaker::app
