// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_sheet.h"

#include <gtest/gtest.h>

#include "seal/patterns/pattern_library.h"

namespace sealmaker::seal {
namespace {

// The expected 368 x 736 pixels are 4 columns by 8 rows of 92-pixel cells. Picture 5, for example,
// belongs in column 1, row 1, with its corner at (92, 92).
TEST(PatternSheet, PlacesPictureIAtColumnIMod4AndRowIDiv4) {
  const PatternList& list = PatternLibrary::Shared().List(PatternColor::Green);
  const QImage sheet = MakePatternSheet(list);
  ASSERT_EQ(sheet.size(), QSize(368, 736));
  for (int index = 0; index < list.Count(); ++index) {
    QImage picture;
    ASSERT_TRUE(list.GetBitmap(index, picture));
    const QImage cell = sheet.copy((index % 4) * 92, (index / 4) * 92, 92, 92);
    // QImage equality also compares the pixel format, so the picture takes the cell's format
    // first.
    EXPECT_EQ(cell, picture.convertToFormat(cell.format())) << index;
  }
}

TEST(PatternSheet, CellsAfterTheLastPictureAreWhite) {
  const QImage sheet = MakePatternSheet(PatternLibrary::Shared(), PatternColor::Purple);
  QImage white(92, 92, sheet.format());
  white.fill(Qt::white);
  // These cells fill the last two rows: cell 24 starts at (0, 552).
  for (int cell = 24; cell < 32; ++cell) {  // 24 is the blank picture, 25..31 are unused
    EXPECT_EQ(sheet.copy((cell % 4) * 92, (cell / 4) * 92, 92, 92), white) << cell;
  }
}

TEST(PatternSheet, ColourChoosesTheList) {
  const QImage red = MakePatternSheet(PatternLibrary::Shared(), PatternColor::Red);
  const QImage blue = MakePatternSheet(PatternLibrary::Shared(), PatternColor::Blue);
  // Pixel (46, 50) lies inside cell 0, so each sheet is judged by its list's first picture, which
  // must have full ink there.
  EXPECT_EQ(red.pixel(46, 50), qRgb(255, 0, 0));
  EXPECT_EQ(blue.pixel(46, 50), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace sealmaker::seal
