// SPDX-License-Identifier: GPL-3.0-or-later
// The window's icon where no icon theme holds it: the one built into the program, at each size
// drawn for it.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "app/program_icon.h"

namespace sealmaker::app {
namespace {

// Pixels of the seal's red that are opaque: the drawing is there, not an empty picture.
int RedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      count += pixel.alpha() == 255 && pixel.red() > 150 && pixel.green() < 80;
    }
  }
  return count;
}

TEST(ProgramIcon, WithoutAnIconThemeTheWindowHasTheBuiltInIconAtEverySize) {
  const QTemporaryDir noThemes;
  const QStringList paths = QIcon::themeSearchPaths();
  QIcon::setThemeSearchPaths({noThemes.path()});
  const QIcon icon = ProgramIcon();
  QIcon::setThemeSearchPaths(paths);

  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 24, 32, 48, 128}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const QImage picture = icon.pixmap(QSize(size, size)).toImage();
    EXPECT_EQ(picture.size(), QSize(size, size));
    // Drawn, not blank: the ring alone covers more pixels than the picture is wide.
    EXPECT_GT(RedPixels(picture), 2 * size);
  }
}

}  // namespace
}  // namespace sealmaker::app
