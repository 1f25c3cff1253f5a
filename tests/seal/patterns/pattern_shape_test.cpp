// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_shape.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sealmaker::seal {
namespace {

TEST(ToneFromCoverage, SmoothEdgesBecomeTheNearestTint) {
  struct Case {
    int coverage;
    int white;
    int tone;
  };
  const Case cases[] = {
      {255, 0, 0},                       // full ink: the pure colour
      {0, 0, PatternShape::kEmpty},      // nothing drawn
      {255, 255, PatternShape::kWhite},  // white inside the drawing
      {128, 0, 15},                      // an edge pixel half covered by ink: lightness 127
      {255, 127, 15},                    // half ink, half white: the same tint
      {247, 0, 1},                       // nearly full ink: the first tint, lightness 8
      {8, 0, 30},                        // faint ink: the lightest tint, lightness 247
      {3, 0, PatternShape::kEmpty},      // antialiasing spill stays transparent
      {200, 197, PatternShape::kWhite},  // a trace of ink on white reads as white
      {100, 97, PatternShape::kEmpty},   // ... but only where the drawing covers half the pixel
      {255, 300, PatternShape::kWhite},  // white is clamped to the coverage
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToneFromCoverage(c.coverage, c.white, PatternEdges::Smooth), c.tone)
        << c.coverage << "/" << c.white;
  }
}

TEST(ToneFromCoverage, HardEdgesAreFullInkOrNothing) {
  struct Case {
    int coverage;
    int white;
    int tone;
  };
  const Case cases[] = {
      {255, 0, 0},
      {128, 0, 0},
      {127, 0, PatternShape::kEmpty},
      {8, 0, PatternShape::kEmpty},
      {255, 200, PatternShape::kWhite},  // mostly white, still covered
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToneFromCoverage(c.coverage, c.white, PatternEdges::Hard), c.tone)
        << c.coverage << "/" << c.white;
  }
}

TEST(PatternShape, BlankShapeIsEmptyEverywhere) {
  const PatternShape blank;
  for (int y = 0; y < kPatternSide; ++y) {
    for (int x = 0; x < kPatternSide; ++x)
      ASSERT_EQ(blank.ToneAt(x, y), PatternShape::kEmpty);
  }
}

// A 10 x 10 view box: black on the left half, white on the right half.
const QByteArray kHalfBlackHalfWhite =
    R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="10"
        height="10" viewBox="0 0 10 10" preserveAspectRatio="none">
       <path fill="#000" d="M0 0H5V10H0Z"/><path fill="#fff" d="M5 0H10V10H5Z"/></svg>)";

TEST(PatternShape, DrawingIsStretchedOntoTheDrawnArea) {
  // The view box lands on x 20..59, y 10..29: black on x 20..39, white on x 40..59.
  const PatternShape shape =
      PatternShape::FromSvg(kHalfBlackHalfWhite, QRect(20, 10, 40, 20), PatternEdges::Smooth);
  EXPECT_EQ(shape.ToneAt(20, 10), 0);
  EXPECT_EQ(shape.ToneAt(39, 29), 0);
  EXPECT_EQ(shape.ToneAt(40, 10), PatternShape::kWhite);
  EXPECT_EQ(shape.ToneAt(59, 29), PatternShape::kWhite);
  EXPECT_EQ(shape.ToneAt(19, 15), PatternShape::kEmpty);
  EXPECT_EQ(shape.ToneAt(60, 15), PatternShape::kEmpty);
  EXPECT_EQ(shape.ToneAt(30, 9), PatternShape::kEmpty);
  EXPECT_EQ(shape.ToneAt(30, 30), PatternShape::kEmpty);
}

TEST(PatternShape, HalfPixelEdgeIsTintedWhenSmoothAndSharpWhenHard) {
  // A black bar whose right edge falls in the middle of pixel 10.
  const QByteArray svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="92"
          height="92" viewBox="0 0 92 92"><path fill="#000" d="M0 0H10.5V92H0Z"/></svg>)";
  const QRect cell(0, 0, kPatternSide, kPatternSide);
  const PatternShape smooth = PatternShape::FromSvg(svg, cell, PatternEdges::Smooth);
  EXPECT_EQ(smooth.ToneAt(9, 40), 0);
  EXPECT_GT(smooth.ToneAt(10, 40), 0);
  EXPECT_LE(smooth.ToneAt(10, 40), PatternShape::kLightestTint);
  const PatternShape hard = PatternShape::FromSvg(svg, cell, PatternEdges::Hard);
  const int edgeTone = hard.ToneAt(10, 40);
  EXPECT_TRUE(edgeTone == 0 || edgeTone == PatternShape::kEmpty) << edgeTone;
}

TEST(PatternShape, UnreadableDrawingThrows) {
  const QRect cell(0, 0, kPatternSide, kPatternSide);
  EXPECT_THROW(PatternShape::FromSvg("not a drawing", cell, PatternEdges::Smooth),
               std::runtime_error);
  EXPECT_THROW(PatternShape::FromSvg(QByteArray(), cell, PatternEdges::Smooth), std::runtime_error);
}

}  // namespace
}  // namespace sealmaker::seal
