// SPDX-License-Identifier: GPL-3.0-or-later
// The fit's search and the equal-length placement on their own, at the edges the seals seldom
// reach: set angles at or past the limit, widths without pixels to take, texts that fit nowhere,
// one character, no angle at all.
#include <gtest/gtest.h>

#include <QLineF>
#include <cmath>

#include "seal/round/arc_fit.h"
#include "seal/round/arc_spacing.h"

namespace sealmaker::seal {
namespace {

// Each case's text fits when the trial's angle, width and size are on the right side of the
// case's thresholds, as a real text does: more angle, less width, less size leave more room.
TEST(FitArcText, FindsTheLeastChangeStepByStepAndSaysWhenNothingFits) {
  struct Case {
    const char* what;
    ArcTrial set;
    long double fitsFromAngle;  // fits at this angle or more ...
    int fitsUpToWidth;          // ... or at this width or less ...
    int fitsUpToSize;           // ... or at this size or less
    ArcTrial expected;
    bool fits;
  };
  const Case cases[] = {
      {"fits as set", {220, 21, 60}, 200, 0, 0, {220, 21, 60}, true},
      {"spread to the least angle", {220, 21, 60}, 262, 0, 0, {262, 21, 60}, true},
      {"spread from no angle", {0, 21, 60}, 1, 0, 0, {1, 21, 60}, true},
      {"spread to the limit exactly", {220, 21, 60}, 270, 0, 0, {270, 21, 60}, true},
      {"narrowed at the limit", {220, 21, 60}, 1000, 18, 0, {270, 18, 60}, true},
      {"narrowed to the least width", {220, 20, 60}, 1000, 15, 0, {270, 15, 60}, true},
      {"lowered with its width", {220, 20, 60}, 1000, 0, 50, {270, 13, 50}, true},
      {"natural width: lowered at once", {220, 0, 60}, 1000, -1, 40, {270, 0, 40}, true},
      {"fits nowhere: drawn at every limit", {220, 20, 60}, 1000, 0, 0, {270, 9, 36}, false},
      // A set angle at or past the limit is the user's: it is never spread further.
      {"past the limit: narrowed at its angle", {300, 21, 60}, 1000, 18, 0, {300, 18, 60}, true},
      {"at the limit: narrowed at its angle", {270, 21, 60}, 1000, 18, 0, {270, 18, 60}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArcFit fit = FitArcText(c.set, {}, [&](const ArcTrial& t) {
      return t.totalAngle >= c.fitsFromAngle || t.glyphWidth <= c.fitsUpToWidth ||
             t.fontSize <= c.fitsUpToSize;
    });
    EXPECT_EQ(static_cast<double>(fit.trial.totalAngle),
              static_cast<double>(c.expected.totalAngle));
    EXPECT_EQ(fit.trial.glyphWidth, c.expected.glyphWidth);
    EXPECT_EQ(fit.trial.fontSize, c.expected.fontSize);
    EXPECT_EQ(fit.fits, c.fits);
  }
}

LengthSpacedArc Circle(int count, double first, double last) {
  LengthSpacedArc arc;
  arc.centreX = arc.centreY = 200;
  arc.radiusX = arc.radiusY = 180;
  arc.cellHeight = 40;
  arc.cellWidths.assign(count, 40);
  arc.firstDegrees = first;
  arc.lastDegrees = last;
  return arc;
}

// One character stands at its place upright; characters over no angle share one place; on a
// circle equal lengths are equal angles; an ellipse shrunk to nothing places nothing.
TEST(PlaceByLength, EdgeCasesPlaceEveryCharacterSomewhereSensible) {
  const std::vector<ArcCell> one = PlaceByLength(Circle(1, 90, 30));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].centre.x(), 200, 1e-9);
  EXPECT_NEAR(one[0].centre.y(), 200 - 180 + 20, 1e-9);  // half a cell inside the top
  EXPECT_NEAR(one[0].escapementTenths, 0, 1e-9);
  // The cell's corner is half a cell left of and above its centre, upright.
  EXPECT_NEAR(one[0].corner.x(), 180, 1e-9);
  EXPECT_NEAR(one[0].corner.y(), 20, 1e-9);

  const std::vector<ArcCell> stacked = PlaceByLength(Circle(3, 90, 90));
  ASSERT_EQ(stacked.size(), 3u);
  for (const ArcCell& cell : stacked) {
    EXPECT_TRUE(std::isfinite(cell.centre.x()) && std::isfinite(cell.escapementTenths));
    EXPECT_NEAR(QLineF(cell.centre, stacked[0].centre).length(), 0, 1e-9);
  }

  // 150° to 30° in five characters: every 30°, each turned by its angle from the top.
  const std::vector<ArcCell> spread = PlaceByLength(Circle(5, 150, 30));
  ASSERT_EQ(spread.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const double t = (150 - 30 * i) * M_PI / 180;
    EXPECT_NEAR(spread[i].centre.x(), 200 + 160 * std::cos(t), 1e-2) << i;
    EXPECT_NEAR(spread[i].centre.y(), 200 - 160 * std::sin(t), 1e-2) << i;
    EXPECT_NEAR(spread[i].escapementTenths, 600 - 300 * i, 0.1) << i;
  }

  // Rider 3 along the bottom, its tops toward the centre: upright at 270°.
  LengthSpacedArc below = Circle(1, 270, 270);
  below.topsOutward = false;
  const std::vector<ArcCell> hanging = PlaceByLength(below);
  ASSERT_EQ(hanging.size(), 1u);
  EXPECT_NEAR(std::remainder(hanging[0].escapementTenths, 3600), 0, 1e-9);
  EXPECT_NEAR(hanging[0].centre.y(), 200 + 160, 1e-9);

  LengthSpacedArc flat = Circle(3, 150, 30);
  flat.radiusY = 0;
  EXPECT_TRUE(PlaceByLength(flat).empty());
  EXPECT_TRUE(PlaceByLength(Circle(0, 150, 30)).empty());
}

}  // namespace
}  // namespace sealmaker::seal
