// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/stretch_blt.h"

#include <gtest/gtest.h>

namespace sealmaker::seal {
namespace {

// The alpha byte is set because pixel() reports Format_RGB32 pixels as opaque, and the comparisons
// here use the whole value.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage Filled(int width, int height, QRgb colour) {
  // A new QImage holds uninitialised pixels, so the fill must come before any single pixel is set.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += image.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

TEST(StretchBltBlackOnWhite, KeepsEveryOnePixelStrokeWhenSqueezing) {
  // A 90-pixel row squeezed to 87 drops three columns; a stroke in any of them must survive.
  for (int column = 0; column < 90; ++column) {
    QImage source = Filled(90, 97, kWhite);
    for (int y = 0; y < 97; ++y)
      source.setPixel(column, y, kBlack);
    const QImage result = StretchBltBlackOnWhite(source, QSize(87, 93));
    ASSERT_EQ(result.size(), QSize(87, 93));
    // The stroke must fill exactly one output column of 93 pixels. A lower count means it was
    // dropped, a higher one that it spread into a neighbouring column.
    EXPECT_EQ(CountColour(result, kBlack), 93) << "column " << column;
  }
  // The same holds for rows: 97 squeezed to 93 loses four, and a surviving stroke is 87 pixels
  // long.
  for (int row = 0; row < 97; ++row) {
    QImage source = Filled(90, 97, kWhite);
    for (int x = 0; x < 90; ++x)
      source.setPixel(x, row, kBlack);
    EXPECT_EQ(CountColour(StretchBltBlackOnWhite(source, QSize(87, 93)), kBlack), 87)
        << "row " << row;
  }
}

TEST(StretchBltBlackOnWhite, CombinesSqueezedColoursBitwise) {
  // Two neighbouring columns squeezed into one: red AND blue is black, red AND white is red.
  QImage source = Filled(2, 1, kWhite);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  EXPECT_EQ(StretchBltBlackOnWhite(source, QSize(1, 1)).pixel(0, 0), kBlack);
  source.setPixel(1, 0, qRgb(255, 255, 255));
  EXPECT_EQ(StretchBltBlackOnWhite(source, QSize(1, 1)).pixel(0, 0), qRgb(255, 0, 0));
  // The AND works on each channel: 255 & 255 keeps red, while 0 & 128 and 0 & 200 clear green and
  // blue.
  source.setPixel(1, 0, qRgb(255, 128, 200));
  EXPECT_EQ(StretchBltBlackOnWhite(source, QSize(1, 1)).pixel(0, 0), qRgb(255, 0, 0));
}

TEST(StretchBltBlackOnWhite, RepeatsPixelsWhenGrowingAndCopiesAtTheSameSize) {
  QImage source = Filled(2, 2, kWhite);
  source.setPixel(0, 0, kBlack);
  const QImage grown = StretchBltBlackOnWhite(source, QSize(4, 6));
  ASSERT_EQ(grown.size(), QSize(4, 6));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Each source pixel becomes a block 2 wide and 3 high, so the black one at (0, 0) covers x 0
      // to 1 and y 0 to 2.
      EXPECT_EQ(grown.pixel(x, y), x < 2 && y < 3 ? kBlack : kWhite) << x << "," << y;
    }
  }
  EXPECT_EQ(StretchBltBlackOnWhite(source, QSize(2, 2)), source);
  // One axis may grow while the other shrinks.
  const QImage mixed = StretchBltBlackOnWhite(source, QSize(1, 4));
  // Squeezing the top row's black and white gives black. Rows 2 and 3 come from the white bottom
  // row, so they stay white.
  EXPECT_EQ(mixed.pixel(0, 0), kBlack);
  EXPECT_EQ(mixed.pixel(0, 3), kWhite);
}

TEST(StretchBltBlackOnWhite, SqueezingKeepsTheOutermostPixelsApart) {
  // The white margins of a squeezed frame stay white: the merged pixels lie inside.
  QImage source = Filled(90, 1, kBlack);
  source.setPixel(0, 0, kWhite);
  source.setPixel(89, 0, kWhite);
  // White ANDed with a black neighbour would turn black, so white ends prove that neither outer
  // column was merged.
  const QImage squeezed = StretchBltBlackOnWhite(source, QSize(87, 1));
  EXPECT_EQ(squeezed.pixel(0, 0), kWhite);
  EXPECT_EQ(squeezed.pixel(86, 0), kWhite);
  EXPECT_EQ(CountColour(squeezed, kWhite), 2);
}

TEST(StretchBltBlackOnWhite, EmptyInputsGiveNoPicture) {
  // A null source, a zero side and a negative side each give a null image, not an exception.
  EXPECT_TRUE(StretchBltBlackOnWhite(QImage(), QSize(3, 3)).isNull());
  EXPECT_TRUE(StretchBltBlackOnWhite(Filled(3, 3, kWhite), QSize(0, 3)).isNull());
  EXPECT_TRUE(StretchBltBlackOnWhite(Filled(3, 3, kWhite), QSize(3, -1)).isNull());
}

}  // namespace
}  // namespace sealmaker::seal
