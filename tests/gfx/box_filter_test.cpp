// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/box_filter.h"

#include <gtest/gtest.h>

namespace sealmaker::gfx {
namespace {

// A 3 x 3 source block of white with `colored` pixels of `rgb`, reduced to one pixel.
QRgb ReduceBlock(int colored, QRgb rgb) {
  QImage source(3, 3, QImage::Format_RGB32);
  source.fill(Qt::white);
  for (int i = 0; i < colored; ++i)
    source.setPixel(i % 3, i / 3, rgb);
  QImage destination(1, 1, QImage::Format_RGB888);
  Downsample3x3(1, 1, source, destination);
  return destination.pixel(0, 0) & 0xFFFFFF;
}

TEST(Downsample3x3, SumsEachChannelOverItsBlockAndTruncates) {
  EXPECT_EQ(ReduceBlock(0, 0), 0xFFFFFFu);
  EXPECT_EQ(ReduceBlock(1, 0x000000), 0xE2E2E2u);  // 2040 div 9 = 226
  EXPECT_EQ(ReduceBlock(4, 0xFF0000), 0xFF8D8Du);  // blue and green 1275 div 9 = 141
  EXPECT_EQ(ReduceBlock(9, 0x123456), 0x123456u);
}

TEST(Downsample3x3, KeepsBlocksApartAndIgnoresExtraSourcePixels) {
  // 7 x 4 source (one column and row more than needed) into 2 x 1: left block black, right red.
  QImage source(7, 4, QImage::Format_RGB32);
  source.fill(Qt::white);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      source.setPixel(x, y, 0x000000);
      source.setPixel(x + 3, y, 0xFF0000);
    }
  }
  QImage destination(2, 1, QImage::Format_RGB888);
  Downsample3x3(2, 1, source, destination);
  EXPECT_EQ(destination.pixel(0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(destination.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(Downsample3x3, RefusesASourceThatIsTooSmall) {
  QImage source(5, 3, QImage::Format_RGB32);
  QImage destination(2, 1, QImage::Format_RGB888);
  EXPECT_THROW(Downsample3x3(2, 1, source, destination), std::invalid_argument);
}

// A transparent 3 x 3 block with `covered` pixels of `premultiplied`, reduced to one pixel.
QRgb ReducePremultipliedBlock(int covered, QRgb premultiplied) {
  QImage source(3, 3, QImage::Format_ARGB32_Premultiplied);
  source.fill(Qt::transparent);
  for (int i = 0; i < covered; ++i)
    source.setPixel(i % 3, i / 3, premultiplied);
  QImage destination(1, 1, QImage::Format_ARGB32);
  DownsamplePremultiplied3x3(1, 1, source, destination);
  return destination.pixel(0, 0);
}

TEST(DownsamplePremultiplied3x3, AlphaCarriesCoverageAndTheColourStaysExact) {
  struct Case {
    int covered;
    QRgb premultiplied;
    QRgb expected;  // straight ARGB
  };
  const Case cases[] = {
      {0, 0, 0x00000000u},            // nothing: transparent
      {9, 0xFF123456u, 0xFF123456u},  // full block
      {1, 0xFFFF0000u, 0x1CFF0000u},  // 255 / 9 = 28.3: alpha 28, still pure red
      {4, 0xFF008000u, 0x71008000u},  // 1020 / 9 = 113.3
      {9, 0x80800000u, 0x80FF0000u},  // half-covered red everywhere: straight red
      {5, 0xFF800080u, 0x8E800080u},  // 1275 / 9 = 141.7, rounded to 142
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReducePremultipliedBlock(c.covered, c.premultiplied), c.expected)
        << c.covered << " x " << std::hex << c.premultiplied;
  }
}

TEST(DownsamplePremultiplied3x3, RefusesFormatsItCannotRead) {
  QImage opaque(3, 3, QImage::Format_RGB32);
  QImage premultiplied(3, 3, QImage::Format_ARGB32_Premultiplied);
  QImage straight(1, 1, QImage::Format_ARGB32);
  QImage rgb(1, 1, QImage::Format_RGB888);
  EXPECT_THROW(DownsamplePremultiplied3x3(1, 1, opaque, straight), std::invalid_argument);
  EXPECT_THROW(DownsamplePremultiplied3x3(1, 1, premultiplied, rgb), std::invalid_argument);
  EXPECT_THROW(DownsamplePremultiplied3x3(2, 1, premultiplied, straight), std::invalid_argument);
}

}  // namespace
}  // namespace sealmaker::gfx
