// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_palette.h"

#include <gtest/gtest.h>

namespace sealmaker::seal {
namespace {

// Pins the palette's four base colours exactly, then the tints derived from them. Red and blue
// tints are compared with exact values at chosen steps, while green and purple tints are held only
// to channels that do not fall and to a near-white end. The tests call the palette functions
// directly and share no state, so they can run in any order.
TEST(PatternPalette, PureColours) {
  EXPECT_EQ(PurePatternColor(PatternColor::Red), qRgb(255, 0, 0));
  EXPECT_EQ(PurePatternColor(PatternColor::Blue), qRgb(0, 0, 255));
  EXPECT_EQ(PurePatternColor(PatternColor::Green), qRgb(69, 123, 69));
  EXPECT_EQ(PurePatternColor(PatternColor::Purple), qRgb(147, 45, 147));
}

TEST(PatternPalette, RedAndBlueTintsRunInStepsOfAboutEight) {
  struct Case {
    int step;
    int k;
  };
  // The expected k equals 8 * step + step / 4 in integer division: step 4 gives 32 + 1 = 33, and
  // step 31 gives 248 + 7 = 255.
  const Case cases[] = {{0, 0}, {1, 8}, {2, 16}, {3, 24}, {4, 33}, {15, 123}, {30, 247}, {31, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(PatternTint(PatternColor::Red, c.step), qRgb(255, c.k, c.k)) << c.step;
    EXPECT_EQ(PatternTint(PatternColor::Blue, c.step), qRgb(c.k, c.k, 255)) << c.step;
  }
}

TEST(PatternPalette, GreenAndPurpleTintsLightenTowardNearWhite) {
  for (PatternColor color : {PatternColor::Green, PatternColor::Purple}) {
    QRgb previous = PatternTint(color, 0);
    for (int step = 1; step <= 30; ++step) {
      const QRgb tint = PatternTint(color, step);
      EXPECT_GE(qRed(tint), qRed(previous));
      EXPECT_GE(qGreen(tint), qGreen(previous));
      EXPECT_GE(qBlue(tint), qBlue(previous));
      previous = tint;
    }
    // The lightest tint is near-white but never pure white, which the seal would key out.
    EXPECT_GE(qGray(previous), 240);
    EXPECT_NE(previous, qRgb(255, 255, 255));
  }
}

}  // namespace
}  // namespace sealmaker::seal
