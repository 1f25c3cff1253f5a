// SPDX-License-Identifier: GPL-3.0-or-later
// "导出…" on both tabs: the type chosen in the dialog decides the format.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/square_seal_tab.h"
#include "scripted_dialogs.h"

namespace sealmaker::app {
namespace {

// Exercises the export buttons of the round and square tabs in a shown window, with file dialogs
// answered from a script and output read back from a temporary directory. A test queues the path
// in dialogs_.answers before the click that asks for it, then checks the written picture.
// Importing a picture on the round tab disables both buttons, and releasing it enables the round
// one again.
class ExportButtons : public ::testing::Test {
 protected:
  void SetUp() override { window_.show(); }
  QPushButton* Button(const char* name) {
    return window_.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  testing::ScriptedDialogs dialogs_;
  // The window keeps the address it is given here, so dialogs_ is declared first and is destroyed
  // after the window.
  TFrmCorvelin window_{&dialogs_};
  QTemporaryDir dir_;
};

TEST_F(ExportButtons, RoundSealAsTransparentPngOrSvgByTheChosenType) {
  dialogs_.answers = {Path("seal")};  // a bare name takes the type's extension
  Button("BtnExport")->click();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].filter,
            QStringLiteral("PNG图像(*.png)|*.png|SVG图像(*.svg)|*.svg"));
  const QImage png(Path("seal.png"));
  ASSERT_EQ(png.size(), QSize(151, 151));
  EXPECT_TRUE(png.hasAlphaChannel());
  EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);  // no background
  EXPECT_EQ(png.pixel(0, 75), qRgba(255, 0, 0, 255));
  // PNG counts dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
  EXPECT_EQ(png.dotsPerMeterX(), qRound(96 / 0.0254));

  // Counts the filter's entries from 0, so 1 picks SVG and the same bare name becomes seal.svg.
  dialogs_.chosenFilter = 1;
  dialogs_.answers = {Path("seal")};
  Button("BtnExport")->click();
  QFile svg(Path("seal.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(u'\n').toStdString();
}

TEST_F(ExportButtons, SquareSealExportsAndBothButtonsFollowTheImportState) {
  window_.Tabs()->setCurrentIndex(1);
  dialogs_.answers = {Path("square.png")};
  Button("BtnExport2")->click();
  EXPECT_EQ(QImage(Path("square.png")).size(), QSize(87, 93));

  window_.Tabs()->setCurrentIndex(0);
  QImage blue(20, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(Path("blue.bmp")));
  dialogs_.answers = {Path("blue.bmp")};
  window_.RoundTab().TntButton3Click();
  ASSERT_TRUE(window_.RoundTab().FPictureImported());
  EXPECT_FALSE(Button("BtnExport")->isEnabled());
  EXPECT_FALSE(Button("BtnExport2")->isEnabled());
  window_.RoundTab().TntButton4Click();
  EXPECT_TRUE(Button("BtnExport")->isEnabled());
}

}  // namespace
}  // namespace sealmaker::app
