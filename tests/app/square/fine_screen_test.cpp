// SPDX-License-Identifier: GPL-3.0-or-later
// Both tabs' previews on a screen of two device pixels to a pixel: the seal drawn at the screen's
// resolution, not its pixels doubled, at the size it has on a plain screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "app/main_window.h"
#include "app/round_seal_tab.h"
#include "app/scripted_dialogs.h"
#include "app/square_seal_tab.h"

namespace sealmaker::app {
namespace {

// Whether `fine` holds detail that `coarse` doubled has not: some 2 x 2 block of it whose pixels
// differ.
bool FinerThanDoubled(const QImage& fine) {
  for (int y = 0; y + 1 < fine.height(); y += 2) {
    for (int x = 0; x + 1 < fine.width(); x += 2) {
      const QRgb p = fine.pixel(x, y);
      if (fine.pixel(x + 1, y) != p || fine.pixel(x, y + 1) != p || fine.pixel(x + 1, y + 1) != p)
        return true;
    }
  }
  return false;
}

TEST(FineScreen, PreviewsAreDrawnAtTheScreensResolution) {
  testing::ScriptedDialogs dialogs;
  TFrmCorvelin window(&dialogs);
  window.show();
  ASSERT_EQ(window.devicePixelRatioF(), 2);

  QLabel* signImg = window.RoundTab().SignImg();
  const QPixmap round = signImg->pixmap();
  EXPECT_EQ(round.devicePixelRatio(), 2);
  EXPECT_NEAR(round.width(), 2 * signImg->width(), 2);
  EXPECT_TRUE(FinerThanDoubled(round.toImage()));

  SquareSealTab& square = window.SquareTab();
  square.ts2Show();
  square.SetControlText(u"EditSizeMm", QStringLiteral("20"));
  QWidget* panel = square.findChild<QWidget*>(QStringLiteral("gp"));
  ASSERT_NE(panel, nullptr);
  const QImage shown = panel->grab().toImage();
  EXPECT_EQ(shown.size(), 2 * panel->size());
  EXPECT_TRUE(FinerThanDoubled(shown));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

}  // namespace
}  // namespace sealmaker::app
