// SPDX-License-Identifier: GPL-3.0-or-later
// The round seal drawn for print: at an output's own DPI beyond the tab's range, its centre
// pattern drawn from its drawing where the 92-pixel picture would be stretched too far.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

S FortyTwoMillimetres() {
  S settings = S::Defaults(gfx::DefaultSealFace());
  settings.widthMm = settings.heightMm = QStringLiteral("42");
  return settings;
}

QImage Render(const S& settings) {
  RoundSealRenderer renderer(PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

// How much of a pixel the red ink covers: its green channel goes from white's 255 to none.
double Ink(const QImage& picture, int x, int y) {
  return (255 - qGreen(picture.pixel(x, y))) / 255.0;
}

// The left edge of the star's upper arm, row by row below its tip: where the ink starts, to a
// fraction of a pixel (the white summed from a column left of the arm to the centre column).
std::vector<double> UpperArmLeftEdge(const QImage& picture) {
  const int cx = picture.width() / 2;
  int tip = picture.height() / 2;
  while (tip > 0 && Ink(picture, cx, tip - 1) > 0.5)
    --tip;
  std::vector<double> edge;
  const int from = cx - picture.width() / 16;
  for (int y = tip + 8; y < tip + picture.height() / 12; ++y) {
    double white = 0;
    for (int x = from; x <= cx; ++x)
      white += 1 - Ink(picture, x, y);
    edge.push_back(from + white);
  }
  return edge;
}

// The most rows in a row over which the edge stands still: a stretched picture's staircase
// holds it for as many rows as one of its pixels is stretched over.
int LongestStep(const std::vector<double>& edge) {
  int longest = 1;
  int run = 1;
  for (std::size_t i = 1; i < edge.size(); ++i) {
    run = std::abs(edge[i] - edge[i - 1]) < 0.1 ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(RoundSealPrint, FortyTwoMillimetresAt600DpiAre992PixelsWithASmoothStar) {
  S settings = FortyTwoMillimetres();
  settings.outputDpi = 600;
  const QImage print = Render(settings);
  EXPECT_EQ(print.size(), QSize(992, 992));
  const std::vector<double> edge = UpperArmLeftEdge(print);
  ASSERT_GT(edge.size(), 40u);
  EXPECT_LE(LongestStep(edge), 2);

  // The same DPI typed into the tab keeps the stretched picture its files always had: the
  // measure sees its steps, so it would see them in the print too.
  S typed = FortyTwoMillimetres();
  typed.dpi = QStringLiteral("600");
  const QImage stretched = Render(typed);
  ASSERT_EQ(stretched.size(), print.size());
  EXPECT_GT(LongestStep(UpperArmLeftEdge(stretched)), 2);
}

// Where the picture is stretched no more than 1.5 times, a print is the tab's own pass at that
// DPI, pixel for pixel; so is one without a pattern at any DPI.
TEST(RoundSealPrint, BelowTheStretchLimitAPrintIsTheTabsPass) {
  struct Case {
    int dpi;
    const char* patternSize;
    bool patternShown;
  };
  for (const Case& c : {Case{200, "50", true}, Case{96, "100", true}, Case{265, "50", true},
                        Case{600, "50", false}}) {
    SCOPED_TRACE(c.dpi);
    S print = FortyTwoMillimetres();
    print.patternSize = QString::fromLatin1(c.patternSize);
    print.patternShown = c.patternShown;
    S typed = print;
    print.outputDpi = c.dpi;
    typed.dpi = QString::number(c.dpi);
    EXPECT_EQ(Render(print), Render(typed));
  }
}

// The output's DPI sets the size whatever the dpi setting holds; without it the setting does.
TEST(RoundSealPrint, TheOutputDpiOverridesTheSettingForItsPassOnly) {
  struct Case {
    const char* setting;
    int outputDpi;
    int side;
  };
  for (const Case& c :
       {Case{"96", 0, 159}, Case{"200", 0, 331}, Case{"200", 72, 119}, Case{"96", 1200, 1984}}) {
    SCOPED_TRACE(c.outputDpi);
    S settings = FortyTwoMillimetres();
    settings.dpi = QString::fromLatin1(c.setting);
    settings.outputDpi = c.outputDpi;
    EXPECT_EQ(settings.Dpi(), c.outputDpi > 0 ? c.outputDpi : settings.Spin(&S::dpi));
    EXPECT_EQ(Render(settings).size(), QSize(c.side, c.side));
  }
}

}  // namespace
}  // namespace sealmaker::seal
