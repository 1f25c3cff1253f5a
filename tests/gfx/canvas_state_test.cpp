// SPDX-License-Identifier: GPL-3.0-or-later
// The font, pen and brush rules that the drawing steps rely on when they hand the canvas on.
#include <gtest/gtest.h>

#include "support/recording_canvas.h"

namespace sealmaker::gfx {
namespace {

TEST(CanvasFont, PointSizesBecomeEmHeightsAt96PixelsPerInch) {
  testing::RecordingCanvas canvas;
  // Pixels are points x 96 / 72 with the fraction dropped from the inexact cases: 25 gives 33.3,
  // so 33, and 1 gives 1.33, so 1. A negative size still measures as a positive height, -15 as 20.
  const std::pair<int, int> cases[] = {{25, 33}, {66, 88}, {9, 12}, {27, 36}, {1, 1}, {-15, 20}};
  for (const auto& [points, pixels] : cases) {
    canvas.SetFontSize(points);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("我")), pixels) << points;
  }
}

TEST(CanvasFont, SettingASizeReplacesARotatedFontByAnUprightOneOfTheSameFace) {
  testing::RecordingCanvas canvas;
  canvas.SetFontFace(QByteArray("Face"));
  canvas.SetFontBold(true);
  canvas.SetFontCharSet(kGb2312CharSet);
  LogFont rotated = canvas.Font();
  rotated.escapement = rotated.orientation = -2400;
  rotated.width = -21;
  rotated.quality = kAntialiasedQuality;
  rotated.pitchAndFamily = kFixedPitch;
  canvas.SelectFont(rotated);
  // Proves the canvas took the turn, width and quality as given, so the zeros checked below can
  // only come from SetFontSize.
  EXPECT_EQ(canvas.Font(), rotated);

  canvas.SetFontSize(12);
  const LogFont& upright = canvas.Font();
  // 12 x 96 / 72 = 16, stored negative, which in a LogFont means em height rather than cell
  // height.
  EXPECT_EQ(upright.height, -16);
  EXPECT_EQ(upright.escapement, 0);
  EXPECT_EQ(upright.width, 0);
  EXPECT_EQ(upright.quality, 0);
  EXPECT_EQ(upright.faceName, QByteArray("Face"));
  EXPECT_EQ(upright.weight, kWeightBold);
  EXPECT_EQ(upright.charSet, kGb2312CharSet);
  EXPECT_EQ(upright.pitchAndFamily, kFixedPitch);  // the pitch carries over
}

TEST(CanvasFont, FaceNamesKeepAtMost31Bytes) {
  testing::RecordingCanvas canvas;
  // 40 bytes overrun the limit, so the name is cut, not refused.
  canvas.SetFontFace(QByteArray(40, 'x'));
  EXPECT_EQ(canvas.Font().faceName.size(), kMaxFaceNameBytes);
}

TEST(CanvasPen, NegativeWidthsLeaveThePen) {
  testing::RecordingCanvas canvas;
  canvas.SetPenWidth(12);
  canvas.SetPenWidth(-3);
  EXPECT_EQ(canvas.PenWidth(), 12);
  // Zero is not treated like a negative width: it replaces the 12.
  canvas.SetPenWidth(0);
  EXPECT_EQ(canvas.PenWidth(), 0);
}

}  // namespace
}  // namespace sealmaker::gfx
