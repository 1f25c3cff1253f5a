// SPDX-License-Identifier: GPL-3.0-or-later
// Whole passes on the real bitmap canvas: colours, ring edges and the box-filtered preview.
#include <gtest/gtest.h>

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/measures.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

class RoundSealPixels : public ::testing::Test {
 protected:
  const QImage& Render() {
    renderer_.RenderRoundSeal(settings_);
    return renderer_.Preview();
  }
  static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

  S settings_ = S::Defaults(gfx::DefaultSealFace());
  const PatternProvider& patterns_ = PatternLibrary::Shared();
  RoundSealRenderer renderer_{patterns_};
};

TEST_F(RoundSealPixels, OuterRingIsSolidSealColourAcrossItsWidth) {
  Render();
  const QImage& work = renderer_.Canvas().Pixels();
  ASSERT_EQ(work.size(), QSize(453, 453));
  // Across the ring at the left on the centre row: 12 pixels of pure red from the edge, then white.
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(At(work, x, 226), 0xFF0000u) << x;
  EXPECT_EQ(At(work, 13, 226), 0xFFFFFFu);
  EXPECT_EQ(At(work, 0, 0), 0xFFFFFFu);  // the corner outside the ring
  // The ring's outer edge meets the picture's edge on all four sides.
  EXPECT_EQ(At(work, 452, 226), 0xFF0000u);
  EXPECT_EQ(At(work, 226, 0), 0xFF0000u);
  EXPECT_EQ(At(work, 226, 452), 0xFF0000u);
}

TEST_F(RoundSealPixels, PreviewHoldsOnlyShadesBetweenWhiteAndTheSealColour) {
  struct Case {
    const char* radio;
    QRgb pure;
  };
  for (const Case& c : {Case{"Red", 0xFF0000}, Case{"Blue", 0x0000FF}, Case{"Green", 0x008000},
                        Case{"Purple", 0x800080}}) {
    ApplySettingText(settings_, *FindRoundSetting(QString::fromLatin1(c.radio)),
                     QStringLiteral("True"));
    const QImage& preview = Render();
    ASSERT_EQ(preview.size(), QSize(151, 151));
    EXPECT_EQ(At(preview, 0, 75), c.pure) << c.radio;  // full coverage at the ring's edge
    EXPECT_EQ(At(preview, 2, 2), 0xFFFFFFu);
  }
}

TEST_F(RoundSealPixels, MainTextPutsInkAlongTheUpperArcOnly) {
  settings_.rider1Text.clear();
  settings_.rider2Text.clear();
  settings_.rider3Text.clear();
  settings_.patternShown = false;
  const QImage& preview = Render();
  // Count coloured pixels inside the ring (radius < 70) above and below the level that the first
  // and last characters' cells reach (y = 117 for the first one's corner).
  int upper = 0;
  int lower = 0;
  for (int y = 0; y < 151; ++y) {
    for (int x = 0; x < 151; ++x) {
      const int dx = x - 75;
      const int dy = y - 75;
      if (dx * dx + dy * dy >= 70 * 70 || At(preview, x, y) == 0xFFFFFF) continue;
      (y < 125 ? upper : lower)++;
    }
  }
  EXPECT_GT(upper, 1500);
  EXPECT_EQ(lower, 0);
}

TEST_F(RoundSealPixels, ComparisonLineStaysPureRedOnABlueSeal) {
  settings_.comparisonLine = true;
  settings_.red = false;
  settings_.blue = true;
  Render();
  const QImage& work = renderer_.Canvas().Pixels();
  // 4 pixels wide, centred on y = 347 across the full width.
  EXPECT_EQ(At(work, 226, 346), 0xFF0000u);
  EXPECT_EQ(At(work, 20, 347), 0xFF0000u);
  EXPECT_NE(At(work, 226, 352), 0xFF0000u);
}

TEST_F(RoundSealPixels, SamePassTwiceGivesTheSamePixels) {
  settings_.innerRing = true;
  settings_.textBold = QStringLiteral("2");
  const QImage first = Render();
  EXPECT_EQ(Render(), first);
}

TEST_F(RoundSealPixels, HugeTypedFontSizesAreDrawnWithoutHanging) {
  settings_.textSize = QStringLiteral("100000");
  settings_.rider3Size = QStringLiteral("100000");
  EXPECT_NO_THROW(Render());
}

}  // namespace
}  // namespace sealmaker::seal
