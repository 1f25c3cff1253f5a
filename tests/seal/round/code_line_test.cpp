// SPDX-License-Identifier: GPL-3.0-or-later
// The code line along the lower arc, measured on the outline geometry the SVG is written from:
// its steps, its reading order, the turn of each character and its distance from the ring.
#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/code_line.h"
#include "seal/round/outline_recorder.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using testing::OutlineRecorder;

struct CodeCase {
  const char* name;
  const char* widthMm;
  const char* heightMm;
  const char* dpi;
  const char* span;
  const char* code;  // of "0" and "8", whose ink is centred in their advance
};

// A seal of the given size with only its ring and its code line.
S CodeSeal(const CodeCase& c) {
  S settings = S::Defaults(gfx::DefaultSealFace());
  settings.widthMm = QString::fromLatin1(c.widthMm);
  settings.heightMm = QString::fromLatin1(c.heightMm);
  settings.dpi = QString::fromLatin1(c.dpi);
  settings.text.clear();
  settings.rider1Text.clear();
  settings.rider2Text.clear();
  settings.rider3Text.clear();
  settings.patternShown = false;
  settings.ringThicknessMm = QStringLiteral("1.2");
  settings.codeText = QString::fromLatin1(c.code);
  settings.codeHeightMm = QStringLiteral("2.4");
  settings.codeWidthMm = QStringLiteral("1.2");
  settings.codeInsetMm = QStringLiteral("0.6");
  settings.codeSpan = QString::fromLatin1(c.span);
  return settings;
}

const CodeCase kCodeCases[] = {
    {"round 42 mm", "42", "42", "96", "60", "0880880880880"},
    {"round 40 mm at 200 DPI", "40", "40", "200", "90", "088008800880088008"},
    {"ellipse 45 x 30 mm", "45", "30", "96", "70", "0880880880880"},
    // Steps of equal angle would differ by a fifth here: the arc flattens toward the bottom.
    {"ellipse 40 x 30 mm, wide span", "40", "30", "150", "140", "088008800880088008"},
};

TEST(CodeLine, CharactersStepEvenlyLeftToRightWithTheirFeetOutward) {
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(c.name);
    const S settings = CodeSeal(c);
    RoundSealRenderer renderer(PatternLibrary::Shared(), std::make_unique<OutlineRecorder>());
    renderer.RenderRoundSeal(settings);
    const auto& drawing = dynamic_cast<const OutlineRecorder&>(renderer.Canvas());
    const int n = static_cast<int>(std::strlen(c.code));
    ASSERT_EQ(static_cast<int>(drawing.glyphs.size()), n);  // no other text on this seal

    std::vector<QPointF> centres;
    for (const OutlineRecorder::Glyph& glyph : drawing.glyphs) {
      centres.push_back(glyph.transform.map(glyph.path.boundingRect().center()));
    }
    double shortest = 1e9;
    double longest = 0;
    for (int i = 1; i < n; ++i) {
      EXPECT_GT(centres[i].x(), centres[i - 1].x()) << "character " << i;
      const double step = QLineF(centres[i - 1], centres[i]).length();
      shortest = std::min(shortest, step);
      longest = std::max(longest, step);
    }
    EXPECT_LE(longest / shortest, 1.03) << shortest << " to " << longest << " working pixels";

    const double pixelsPerMm = 3.0 * settings.Spin(&S::dpi) / 25.4;
    const QPointF middle(renderer.Canvas().Width() / 2.0, renderer.Canvas().Height() / 2.0);
    for (int i = 0; i < n; ++i) {
      // The head of each character points to the centre: on a circle exactly, on an ellipse
      // along its normal, which at the bottom points up.
      const QTransform& t = drawing.glyphs[static_cast<std::size_t>(i)].transform;
      QLineF head(t.map(QPointF(0, 0)), t.map(QPointF(0, -1)));
      if (std::strcmp(c.widthMm, c.heightMm) == 0) {
        const QLineF inward(centres[static_cast<std::size_t>(i)], middle);
        EXPECT_NEAR(std::remainder(head.angleTo(inward), 360.0), 0.0, 0.1) << "character " << i;
      }
    }
    if (n % 2 == 1) {
      const OutlineRecorder::Glyph& bottom = drawing.glyphs[static_cast<std::size_t>(n / 2)];
      EXPECT_NEAR(QLineF(QPointF(0, 0),
                         bottom.transform.map(QPointF(0, -1)) - bottom.transform.map(QPointF(0, 0)))
                      .angle(),
                  90.0, 0.1);
      // code-inset-mm from the ring's inner edge to the foot of the ink.
      const OutlineRecorder::Ring& ring = drawing.rings.front();
      const double innerEdge = ring.box.bottom() - ring.penWidth / 2.0;
      const double foot = bottom.transform.map(bottom.path).boundingRect().bottom();
      EXPECT_NEAR((innerEdge - foot) / pixelsPerMm, 0.6, 0.1);
    }
  }
}

TEST(CodeLine, PlacesFollowTheArcLengthNotTheAngle) {
  // On a circle equal arc length is equal angle: the places lie where the angle puts them.
  const std::vector<CodeGlyphPlace> round = PlaceAlongLowerArc({0, 0}, 100, 100, 90, 4);
  ASSERT_EQ(round.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const double polar = (135.0 - 30.0 * i) * M_PI / 180;
    EXPECT_NEAR(round[i].centre.x(), 100 * std::cos(polar), 1e-6);
    EXPECT_NEAR(round[i].centre.y(), 100 * std::sin(polar), 1e-6);  // y grows downward
    EXPECT_NEAR(round[i].angle, -45.0 + 30.0 * i, 1e-6);  // left of the bottom: turned clockwise
  }
  // One character sits at the bottom, upright; none gives no places.
  const std::vector<CodeGlyphPlace> one = PlaceAlongLowerArc({10, 20}, 50, 30, 90, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].centre.x(), 10, 1e-9);
  EXPECT_NEAR(one[0].centre.y(), 50, 1e-9);
  EXPECT_NEAR(one[0].angle, 0, 1e-9);
  EXPECT_TRUE(PlaceAlongLowerArc({0, 0}, 50, 30, 90, 0).empty());
  // A span over the top still runs left to right below and ends where it began, on the left.
  const std::vector<CodeGlyphPlace> whole = PlaceAlongLowerArc({0, 0}, 60, 40, 300, 3);
  EXPECT_LT(whole[0].centre.x(), 0);
  EXPECT_NEAR(whole[1].centre.y(), 40, 1e-6);
  EXPECT_GT(whole[2].centre.x(), 0);
}

// The code line's face spans no em with its typographic metrics; a pass after one at another
// DPI once measured its cells with the ratio of the first size and drew the line elsewhere.
TEST(CodeLine, APassAfterOneAtAnotherDpiDrawsWhatAFreshRendererDraws) {
  S settings = CodeSeal(kCodeCases[0]);
  settings.codeText = QStringLiteral("ABC1101085012345");
  RoundSealRenderer kept(PatternLibrary::Shared());
  kept.RenderRoundSeal(settings);
  settings.dpi = QStringLiteral("193");
  kept.RenderRoundSeal(settings);
  RoundSealRenderer fresh(PatternLibrary::Shared());
  fresh.RenderRoundSeal(settings);
  EXPECT_TRUE(kept.Preview() == fresh.Preview());
}

}  // namespace
}  // namespace sealmaker::seal
