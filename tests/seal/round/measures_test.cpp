// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/measures.h"

#include <gtest/gtest.h>

#include <limits>

namespace sealmaker::seal {
namespace {

// Pins the conversions from lengths to whole pixels. RoundHalfUp is tested first because the
// expected values of MmToPx and ScaleLength follow the same rule: add 0.5, then drop the fraction.
// Thus -2.7 becomes -2.2 and then -2. Values beyond the int range stop at its limits, and NaN
// gives 0.
TEST(RoundHalfUp, HalvesGoUpAndNegativesTruncate) {
  const std::pair<double, int> cases[] = {{2.5, 3},
                                          {2.49, 2},
                                          {0.5, 1},
                                          {-0.5, 0},
                                          {-2.5, -2},
                                          {-2.7, -2},
                                          {-0.4, 0},
                                          {12.5, 13},
                                          {1e300, std::numeric_limits<int>::max()},
                                          {-1e300, std::numeric_limits<int>::min()}};
  for (const auto& [x, expected] : cases)
    EXPECT_EQ(RoundHalfUp(x), expected) << x;
  EXPECT_EQ(RoundHalfUp(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MmToPx, SealSizesInOutputPixels) {
  struct Case {
    int dpi;
    float mm;
    int pixels;
  };
  // The pixel count is mm * dpi / 25.4, rounded: 20 mm at 96 DPI is 75.59, so 76, and 100 mm at
  // 200 DPI is 787.4, so 787.
  const Case cases[] = {
      {96, 40, 151}, {96, 20, 76}, {96, 100, 378}, {150, 40, 236}, {200, 100, 787}};
  for (const Case& c : cases)
    EXPECT_EQ(MmToPx(c.dpi, c.mm), c.pixels) << c.dpi << " " << c.mm;
}

TEST(GScale, IsDpiOver32AndScalesLengths) {
  // These quotients by 32 are exact in binary floating point, so comparing with EXPECT_EQ needs no
  // tolerance.
  EXPECT_EQ(GScaleForDpi(96), 3.0f);
  EXPECT_EQ(GScaleForDpi(100), 3.125f);
  EXPECT_EQ(GScaleForDpi(150), 4.6875f);
  EXPECT_EQ(GScaleForDpi(200), 6.25f);
  EXPECT_EQ(ScaleLength(5, GScaleForDpi(96)), 15);
  EXPECT_EQ(ScaleLength(5, GScaleForDpi(200)), 31);    // 31.25
  EXPECT_EQ(ScaleLength(4, GScaleForDpi(100)), 13);    // 12.5 rounds up
  EXPECT_EQ(ScaleLength(-4, GScaleForDpi(100)), -12);  // negative lengths shrink toward zero
  EXPECT_EQ(ScaleLength(4, GScaleForDpi(150)), 19);    // 18.75
}

}  // namespace
}  // namespace sealmaker::seal
