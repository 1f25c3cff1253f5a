// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of a render pass, checked on a recording canvas: rectangles, pens, glyph positions,
// angles and widths, and what carries from step to step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "seal/round/measures.h"
#include "seal/round/round_seal_renderer.h"
#include "support/recording_canvas.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using testing::RecordingCanvas;

// Offers a plain 92 x 92 picture for every index of the list, and a drawing naming its colour
// and index, and records the requests.
class FakePatterns final : public PatternProvider {
 public:
  std::optional<gfx::PatternVector> GetDrawing(PatternColor color, int index) const override {
    drawingRequests.push_back({color, index});
    gfx::PatternVector drawing;
    drawing.elements = QStringLiteral("<!-- %1 %2 -->").arg(static_cast<int>(color)).arg(index);
    return drawing;
  }
  mutable std::vector<std::pair<PatternColor, int>> drawingRequests;

  bool GetBitmap(PatternColor color, int index, QImage& picture) const override {
    requests.push_back({color, index});
    if (index < 0 || index >= kPatternCount) return false;
    picture = QImage(kPatternSide, kPatternSide, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return true;
  }
  mutable std::vector<std::pair<PatternColor, int>> requests;
};

class RoundSealPass : public ::testing::Test {
 protected:
  RoundSealPass() {
    auto canvas = std::make_unique<RecordingCanvas>();
    canvas_ = canvas.get();
    renderer_ = std::make_unique<RoundSealRenderer>(patterns_, std::move(canvas));
  }
  const RecordingCanvas& Render() {
    renderer_->RenderRoundSeal(settings_);
    return *canvas_;
  }
  // Escapement of the glyphs, tenths of a degree.
  std::vector<int> Escapements() const {
    std::vector<int> result;
    for (const auto& g : canvas_->glyphs)
      result.push_back(g.font.escapement);
    return result;
  }

  S settings_ = S::Defaults(QStringLiteral("Noto Serif CJK SC"));
  FakePatterns patterns_;
  RecordingCanvas* canvas_;
  std::unique_ptr<RoundSealRenderer> renderer_;
};

TEST_F(RoundSealPass, DefaultsGiveTheOuterRingAndItsCanvasState) {
  const auto& canvas = Render();
  EXPECT_EQ(renderer_->GScale(), 3.0f);
  EXPECT_EQ(renderer_->FSealPxWidth(), 151);
  EXPECT_EQ(canvas.Width(), 453);
  EXPECT_EQ(canvas.Height(), 453);
  // White frame and fill cover the whole bitmap before anything is drawn.
  ASSERT_EQ(canvas.frames.size(), 1u);
  EXPECT_EQ(canvas.frames[0].rect, (gfx::Rect{0, 0, 453, 453}));
  EXPECT_EQ(canvas.fills[0].rect, (gfx::Rect{1, 1, 452, 452}));
  EXPECT_EQ(canvas.fills[0].penColor, gfx::kWhite);  // the brush colour
  ASSERT_EQ(canvas.ellipses.size(), 1u);
  EXPECT_EQ(canvas.ellipses[0].rect, (gfx::Rect{6, 6, 447, 447}));
  EXPECT_EQ(canvas.ellipses[0].penWidth, 12);
  EXPECT_EQ(canvas.ellipses[0].penColor, kSealRed);

  const gfx::LogFont& first = canvas.glyphs.at(0).font;
  EXPECT_EQ(first.height, -88);  // S(22) = 66 points at 96 pixels per inch
  EXPECT_EQ(first.weight, gfx::kWeightBold);
  EXPECT_EQ(first.charSet, gfx::kGb2312CharSet);
  EXPECT_EQ(first.faceName, QByteArray("Noto Serif CJK SC"));
  EXPECT_TRUE(canvas.BrushClear());
  EXPECT_EQ(renderer_->EnabledGroups(), (RoundSealEnabledGroups{false, false, true}));
}

TEST_F(RoundSealPass, PreviewSizeAndPlaceInThePanel) {
  struct Case {
    const char* mm;
    const char* dpi;
    QSize size;
    QPoint place;
  };
  const Case cases[] = {{"40", "96", {151, 151}, {84, 89}},
                        {"100", "200", {787, 787}, {-233, -229}}};
  for (const Case& c : cases) {
    settings_.widthMm = settings_.heightMm = QString::fromLatin1(c.mm);
    settings_.dpi = QString::fromLatin1(c.dpi);
    Render();
    EXPECT_EQ(renderer_->Preview().size(), c.size);
    EXPECT_EQ(renderer_->PreviewPosition(), c.place);
    EXPECT_EQ(renderer_->Preview().format(), QImage::Format_RGB888);
  }
}

TEST_F(RoundSealPass, At150DpiEverythingScales) {
  settings_.dpi = QStringLiteral("150");
  const auto& canvas = Render();
  EXPECT_EQ(renderer_->GScale(), 4.6875f);
  EXPECT_EQ(renderer_->FSealPxWidth(), 236);
  EXPECT_EQ(canvas.Width(), 708);
  EXPECT_EQ(canvas.ellipses[0].penWidth, 19);
  EXPECT_EQ(canvas.ellipses[0].rect, (gfx::Rect{9, 9, 699, 699}));
}

TEST_F(RoundSealPass, DoubleAndInnerRingsInsetByTheirOwnPens) {
  settings_.doubleRing = true;
  settings_.innerRing = true;
  const auto& canvas = Render();
  ASSERT_EQ(canvas.ellipses.size(), 3u);
  EXPECT_EQ(canvas.ellipses[1].rect, (gfx::Rect{36, 36, 417, 417}));
  EXPECT_EQ(canvas.ellipses[1].penWidth, 12);
  EXPECT_EQ(canvas.ellipses[2].rect, (gfx::Rect{96, 96, 357, 357}));
  EXPECT_EQ(canvas.ellipses[2].penWidth, 12);
  EXPECT_EQ(renderer_->EnabledGroups(), (RoundSealEnabledGroups{true, true, true}));

  // A negative gap moves the second ring outward; a negative pen width keeps the pen.
  settings_.doubleRingGap = QStringLiteral("-4");
  settings_.doubleRingThickness = QStringLiteral("-2");
  Render();
  EXPECT_EQ(canvas.ellipses[1].penWidth, 12);
  // Inset 2 x (-6) + (-12), then (6 div 2): the ring lies outside the picture.
  EXPECT_EQ(canvas.ellipses[1].rect, (gfx::Rect{-27, -27, 480, 480}));
}

TEST_F(RoundSealPass, DefaultMainTextPositionsAndAngles) {
  const auto& canvas = Render();
  ASSERT_EQ(canvas.glyphs.size(), 14u);  // the riders are lines of text, not glyphs
  const auto& first = canvas.glyphs.front();
  EXPECT_EQ(first.text, QStringLiteral("澄"));
  EXPECT_EQ(first.at, QPoint(57, 352));
  EXPECT_EQ(first.font.escapement, -2400);
  EXPECT_EQ(first.font.orientation, -2400);
  EXPECT_EQ(first.font.width, -21);  // S(7)
  EXPECT_EQ(first.font.quality, gfx::kAntialiasedQuality);
  EXPECT_EQ(first.font.pitchAndFamily, gfx::kFixedPitch);
  const auto& last = canvas.glyphs[13];
  EXPECT_EQ(last.text, QStringLiteral("司"));
  EXPECT_EQ(last.at, QPoint(421, 311));
  EXPECT_EQ(last.font.escapement, -1200);
  EXPECT_EQ(renderer_->FFirstCharPos(), QPoint(57, 352));
  EXPECT_TRUE(canvas.outlines.empty());  // no stroke-bold by default
}

TEST_F(RoundSealPass, MainTextSpacingAndSymmetry) {
  const auto& canvas = Render();
  // Evenly spread over 240 degrees: angles step by 18.46 degrees, so whole-degree angles step by
  // 18 or 19, and the text is symmetric about the vertical axis up to the half-character shift.
  for (int i = 1; i < 14; ++i) {
    const int stepTenths = canvas.glyphs[i - 1].font.escapement - canvas.glyphs[i].font.escapement;
    const int step = ((stepTenths % 3600) + 3600) % 3600;
    EXPECT_TRUE(step == 180 || step == 190) << i << ": " << step;
  }
}

TEST_F(RoundSealPass, OneCharacterSitsUprightAtTheTopWhateverTheAngle) {
  settings_.text = QStringLiteral("章");
  settings_.textAngle = QStringLiteral("100");
  const auto& canvas = Render();
  EXPECT_EQ(canvas.glyphs[0].font.escapement, -3600);
  // At 90 degrees plus the half-character shift: left of the centre line, at the top.
  EXPECT_LT(canvas.glyphs[0].at.x(), 226);
  EXPECT_LT(canvas.glyphs[0].at.y(), 30);
}

TEST_F(RoundSealPass, ZeroTotalAngleStacksAllCharactersAtTheTop) {
  settings_.text = QStringLiteral("一二三");
  settings_.textAngle = QStringLiteral("0");
  const auto& canvas = Render();
  EXPECT_EQ(canvas.glyphs[0].at, canvas.glyphs[2].at);
  EXPECT_EQ(canvas.glyphs[1].font.escapement, -3600);
}

TEST_F(RoundSealPass, AsciiCharactersShiftByHalfAsMuch) {
  settings_.text = QStringLiteral("章A");
  settings_.textAngle = QStringLiteral("0");  // both at 90 degrees: only the shift differs
  const auto& canvas = Render();
  const double cx = 226.5;
  const double shiftChinese =
      std::atan2(cx - canvas.glyphs[0].at.x(), cx - canvas.glyphs[0].at.y());
  const double shiftAscii = std::atan2(cx - canvas.glyphs[1].at.x(), cx - canvas.glyphs[1].at.y());
  EXPECT_NEAR(shiftChinese, 0.1143, 0.01);
  EXPECT_NEAR(shiftAscii, 0.1143 / 2, 0.01);
}

TEST_F(RoundSealPass, FineOffsetTurnsEveryCharacterCounterClockwise) {
  const auto base = Render().glyphs;
  settings_.textOffset = QStringLiteral("0.05");
  const auto& shifted = Render().glyphs;
  for (int i = 0; i < 14; ++i) {
    const double a0 = std::atan2(226.5 - base[i].at.y(), base[i].at.x() - 226.5);
    const double a1 = std::atan2(226.5 - shifted[i].at.y(), shifted[i].at.x() - 226.5);
    EXPECT_NEAR(std::remainder(a1 - a0, 2 * M_PI), 0.05, 0.01) << i;
    EXPECT_EQ(shifted[i].font.escapement, base[i].font.escapement);
  }
}

TEST_F(RoundSealPass, StrokeBoldOutlinesHalfAPenUpAndLeft) {
  struct Case {
    const char* bold;
    QPoint outlineOffset;
  };
  for (const Case& c : {Case{"2", {-1, -1}}, Case{"1", {0, 0}}}) {
    settings_.textBold = QString::fromLatin1(c.bold);
    const auto& canvas = Render();
    const int b = settings_.Spin(&S::textBold);
    ASSERT_EQ(canvas.outlines.size(), 14u) << c.bold;
    EXPECT_EQ(canvas.outlines[0].at, canvas.glyphs[0].at + c.outlineOffset);
    EXPECT_EQ(canvas.outlines[0].penWidth, b);
    EXPECT_EQ(canvas.glyphs[0].font.width, -21 - b);
  }
}

TEST_F(RoundSealPass, DefaultInnerTextAngles) {
  settings_.innerRing = true;
  const auto& canvas = Render();
  // The inner text comes first: angles 207, 128, 49 and 330 give 450 - angle as the turn.
  const std::vector<int> expected = {-2430, -3220, -4010, -1200};
  const std::vector<int> all = Escapements();
  EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 4), expected);
  EXPECT_EQ(canvas.glyphs[4].text, QStringLiteral("澄"));
  // The main text comes after the inner text, so its first character is the one kept.
  EXPECT_EQ(renderer_->FFirstCharPos(), QPoint(57, 352));
}

TEST_F(RoundSealPass, InnerTextCorrectionsApplyOnlyWhenWidthAndHeightTextsDiffer) {
  settings_.innerRing = true;
  settings_.innerTextTiltLeft = QStringLiteral("10");
  settings_.innerTextTiltRight = QStringLiteral("10");
  settings_.innerTextShiftX = QStringLiteral("7");
  settings_.innerTextShiftY = QStringLiteral("-3");
  const auto plain = Render().glyphs;
  settings_.heightMm = QStringLiteral("040");  // the same number, another text
  const auto corrected = Render().glyphs;
  // Left half (i = 0, 1) leans by Title3, right half by SpinEdit20 where its factor is not 0.
  EXPECT_NE(corrected[0].font.escapement, plain[0].font.escapement);
  EXPECT_NE(corrected[1].font.escapement, plain[1].font.escapement);
  EXPECT_EQ(corrected[2].font.escapement, plain[2].font.escapement);  // factor (2 - 2) is 0
  EXPECT_NE(corrected[3].font.escapement, plain[3].font.escapement);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(corrected[i].at, plain[i].at + QPoint(7, -3)) << i;
  // theta 207 - (10 x 0.05) x (0.1 x 207) x (2 - 0) = 186.3: turn 450 - 186.3 = 264.
  EXPECT_EQ(corrected[0].font.escapement, -2640);
}

TEST_F(RoundSealPass, EmptyMainTextLeavesTheInnerTextsFirstCharacter) {
  settings_.text.clear();
  settings_.innerRing = true;
  const auto& canvas = Render();
  const QPoint inner = renderer_->FFirstCharPos();
  EXPECT_EQ(inner, canvas.glyphs[0].at);
  settings_.innerRing = false;  // no arc text at all: no first character, as a fresh renderer
  Render();
  EXPECT_EQ(renderer_->FFirstCharPos(), QPoint());
}

TEST_F(RoundSealPass, PatternCentredAndChosenFromTheColoursList) {
  settings_.red = false;
  settings_.green = true;
  settings_.pattern = 5;
  const auto& canvas = Render();
  ASSERT_EQ(patterns_.requests.size(), 1u);
  EXPECT_EQ(patterns_.requests[0], std::make_pair(PatternColor::Green, 5));
  ASSERT_EQ(canvas.blits.size(), 1u);
  EXPECT_EQ(canvas.blits[0].destination, (gfx::Rect{151, 151, 301, 301}));
  EXPECT_EQ(canvas.blits[0].sourceSize, QSize(92, 92));

  settings_.patternShown = false;  // no pattern: an empty picture, and the size control disabled
  Render();
  EXPECT_EQ(patterns_.requests.back(), std::make_pair(PatternColor::Red, -1));
  EXPECT_TRUE(canvas.blits[0].sourceSize.isEmpty());
  EXPECT_FALSE(renderer_->EnabledGroups().patternSize);

  settings_.patternShown = true;
  settings_.green = false;  // no colour selected: the seal is red and no list is asked
  patterns_.requests.clear();
  Render();
  EXPECT_TRUE(patterns_.requests.empty());
  EXPECT_EQ(canvas.ellipses[0].penColor, kSealRed);
}

// The pass hands the canvas the pattern as one value with its blit: the picture keyed on white,
// and the drawing of exactly the picture drawn, asked for only when the canvas draws vectors.
TEST_F(RoundSealPass, PatternDrawingGoesWithItsPictureToVectorCanvasesOnly) {
  struct Case {
    const char* what;
    bool vectorCanvas;
    std::function<void(S&)> set;
    std::optional<std::pair<PatternColor, int>> drawing;  // the drawing asked for and handed on
  };
  const std::vector<Case> cases = {
      {"a canvas of pixels", false, [](S&) {}, std::nullopt},
      {"a vector canvas", true,
       [](S& s) {
         s.red = false;
         s.blue = true;
         s.pattern = 7;
       },
       std::make_pair(PatternColor::Blue, 7)},
      // Two lists selected: the last gives the picture, so it gives the drawing too.
      {"two lists", true, [](S& s) { s.purple = true; }, std::make_pair(PatternColor::Purple, 0)},
      {"no pattern shown", true, [](S& s) { s.patternShown = false; }, std::nullopt},
      {"an index outside the list", true, [](S& s) { s.pattern = kPatternCount; }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_ = S::Defaults(QStringLiteral("Noto Serif CJK SC"));
    settings_.pattern = 0;
    c.set(settings_);
    patterns_.drawingRequests.clear();
    canvas_->drawsPatternVectors = c.vectorCanvas;
    const auto& canvas = Render();
    ASSERT_EQ(canvas.patterns.size(), 1u);
    ASSERT_EQ(canvas.blits.size(), 1u);  // the picture's blit, which a vector canvas replaces
    EXPECT_EQ(canvas.patterns[0].destination, canvas.blits[0].destination);
    EXPECT_EQ(canvas.patterns[0].key, gfx::kWhite);
    if (!c.drawing) {
      EXPECT_TRUE(patterns_.drawingRequests.empty());
      EXPECT_FALSE(canvas.patterns[0].vector.has_value());
      continue;
    }
    ASSERT_EQ(patterns_.drawingRequests.size(), 1u);
    EXPECT_EQ(patterns_.drawingRequests[0], *c.drawing);
    ASSERT_TRUE(canvas.patterns[0].vector.has_value());
    EXPECT_EQ(canvas.patterns[0].vector->elements, QStringLiteral("<!-- %1 %2 -->")
                                                       .arg(static_cast<int>(c.drawing->first))
                                                       .arg(c.drawing->second));
  }
}

TEST_F(RoundSealPass, ParallelLinesStandHalfAPenOutsideThePattern) {
  settings_.parallelLines = true;
  const auto& canvas = Render();
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.lines[0].from, QPoint(148, 226));
  EXPECT_EQ(canvas.lines[0].to, QPoint(16, 226));
  EXPECT_EQ(canvas.lines[1].from, QPoint(304, 226));
  EXPECT_EQ(canvas.lines[1].to, QPoint(436, 226));
  EXPECT_EQ(canvas.lines[0].penWidth, 6);
  EXPECT_EQ(canvas.lines[0].penColor, kSealRed);
}

TEST_F(RoundSealPass, RiderBoxesChainDownward) {
  const auto& canvas = Render();
  ASSERT_EQ(canvas.texts.size(), 3u);
  // Rider 1 hangs 6 below the pattern square's bottom (301), one 9-point line (36 pixels) high.
  EXPECT_EQ(canvas.texts[0].rect, (gfx::Rect{0, 307, 453, 343}));
  EXPECT_EQ(canvas.texts[0].text, QStringLiteral("附文一"));
  EXPECT_EQ(canvas.texts[0].font.width, -18);
  EXPECT_EQ(canvas.texts[0].font.escapement, 0);
  EXPECT_EQ(renderer_->FRider1Bottom(), 343);
  EXPECT_EQ(canvas.texts[1].rect, (gfx::Rect{0, 349, 453, 385}));
  EXPECT_EQ(renderer_->FRider2Bottom(), 385);
  EXPECT_EQ(canvas.texts[2].rect, (gfx::Rect{0, 391, 453, 439}));  // 12 points: 48 pixels
  EXPECT_EQ(canvas.texts[2].text, QStringLiteral("公司财务章"));

  // An empty rider still takes its line.
  settings_.rider1Text.clear();
  Render();
  EXPECT_EQ(canvas.texts[1].rect, (gfx::Rect{0, 349, 453, 385}));
}

TEST_F(RoundSealPass, Rider3OnTheArcReadsLeftToRightWithTopsInward) {
  settings_.rider3Line = false;
  settings_.rider3Arc = true;
  const auto& canvas = Render();
  ASSERT_EQ(canvas.texts.size(), 2u);  // riders 1 and 2 only
  const auto arc = std::vector(canvas.glyphs.end() - 5, canvas.glyphs.end());
  EXPECT_EQ(arc.front().text, QStringLiteral("章"));
  EXPECT_EQ(arc.back().text, QStringLiteral("公"));
  EXPECT_GT(arc.front().at.x(), 226);  // drawn first, at the right end
  EXPECT_LT(arc.back().at.x(), 226);
  EXPECT_GT(arc.front().at.y(), 350);  // on the lower arc
  // The middle character sits at the bottom, upright: its top toward the centre above it.
  EXPECT_EQ(arc[2].font.escapement % 3600, 0);
  // Its cell hangs outward by one text height (48) and ends S(2) = 6 inside the picture's edge.
  EXPECT_NEAR(arc[2].at.y() + 48, 453 - 6, 2);
  EXPECT_EQ(arc[2].font.height, -48);                      // the font of S(12) points
  EXPECT_EQ(renderer_->FFirstCharPos(), QPoint(57, 352));  // not written by rider 3
}

TEST_F(RoundSealPass, ComparisonLineIsRedFourPixelsAtTheFirstCharacter) {
  settings_.comparisonLine = true;
  settings_.red = false;
  settings_.blue = true;
  const auto& canvas = Render();
  ASSERT_EQ(canvas.lines.size(), 1u);
  EXPECT_EQ(canvas.lines[0].from, QPoint(0, 347));
  EXPECT_EQ(canvas.lines[0].to, QPoint(453, 347));
  EXPECT_EQ(canvas.lines[0].penWidth, 4);
  EXPECT_EQ(canvas.lines[0].penColor, gfx::kRed);
  EXPECT_EQ(canvas.ellipses[0].penColor, kSealBlue);
}

// On a 20 mm seal an inset of 38 (or 22 plus the hanging cell of rider 3) shrinks an arc's
// reference ellipse to nothing, with every value in range: that text is left out and the rest of
// the seal is drawn.
TEST_F(RoundSealPass, AnArcTextWithZeroRadiusIsLeftOutAndTheRestDrawn) {
  struct Case {
    const char* arc;
    void (*set)(S&);
    bool mainTextDrawn;
  };
  const Case cases[] = {
      {"main text", [](S& s) { s.textInset = QStringLiteral("38"); }, false},
      {"inner text",
       [](S& s) {
         s.innerRing = true;
         s.innerTextInset = QStringLiteral("38");
       },
       true},
      {"rider 3 on the arc",
       [](S& s) {
         s.rider3Line = false;
         s.rider3Arc = true;
         s.rider3Lower = QStringLiteral("22");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arc);
    settings_ = S::Defaults(QStringLiteral("Noto Serif CJK SC"));
    settings_.widthMm = settings_.heightMm = QStringLiteral("20");
    c.set(settings_);
    auto canvas = std::make_unique<RecordingCanvas>();
    canvas_ = canvas.get();
    renderer_ = std::make_unique<RoundSealRenderer>(patterns_, std::move(canvas));
    ASSERT_NO_THROW(Render());
    EXPECT_EQ(canvas_->glyphs.size(),
              c.mainTextDrawn ? static_cast<std::size_t>(settings_.text.size()) : 0u);
    EXPECT_FALSE(canvas_->ellipses.empty());  // the rings
    EXPECT_EQ(canvas_->blits.size(), 1u);     // the centre pattern
    EXPECT_GE(canvas_->texts.size(), 2u);     // the straight riders
    EXPECT_EQ(renderer_->Preview().size(), QSize(76, 76));
  }
}

TEST_F(RoundSealPass, AbsurdTypedValuesDoNotBreakThePass) {
  for (const char* value : {"-2147483648", "2147483647", "-100"}) {
    settings_.textSize = settings_.ringThickness = settings_.patternSize = settings_.textBold =
        settings_.textCharWidth = settings_.rider1Raise = QString::fromLatin1(value);
    EXPECT_NO_THROW(Render()) << value;
  }
  settings_ = S::Defaults({});
  settings_.widthMm = QStringLiteral("99999");
  EXPECT_THROW(Render(), RenderError);  // far too large to draw: refused, not allocated
}

}  // namespace
}  // namespace sealmaker::seal
