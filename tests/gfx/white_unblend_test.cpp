// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/white_unblend.h"

#include <gtest/gtest.h>

namespace sealmaker::gfx {
namespace {

TEST(UnblendFromWhite, WhiteClearsAndInkKeepsItsColourWithCoverageInAlpha) {
  struct Case {
    QRgb onWhite;
    ColorRef ink;
    QRgb expected;  // straight ARGB
  };
  const Case cases[] = {
      {0xFFFFFF, 0x0000FF, 0x00000000u},  // white: transparent
      {0xFF0000, 0x0000FF, 0xFFFF0000u},  // red ink: opaque red
      {0xFF8080, 0x0000FF, 0x7FFF0000u},  // red at half coverage: 127 * 255 / 255
      {0x80C080, 0x008000, 0x7F008000u},  // green (0, 128, 0) at half: green channel 63/127
      {0x000000, 0x0000FF, 0xFF000000u},  // black, no alpha of red explains it: itself, opaque
      {0x8080FF, 0x0000FF,
       0x7F0000FFu},  // blue beside red ink: blue at its farthest channel's alpha
  };
  for (const Case& c : cases) {
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, c.onWhite | 0xFF000000u);
    const QImage result = UnblendFromWhite(picture, c.ink);
    ASSERT_EQ(result.format(), QImage::Format_ARGB32);
    EXPECT_EQ(result.pixel(0, 0), c.expected) << std::hex << c.onWhite;
  }
}

TEST(UnblendFromWhite, ANullPictureGivesANullPicture) {
  EXPECT_TRUE(UnblendFromWhite(QImage(), kRed).isNull());
}

}  // namespace
}  // namespace sealmaker::gfx
