// SPDX-License-Identifier: GPL-3.0-or-later
// Aged ink, a rough edge and security lines: seeded, inside the seal's shape, where they belong,
// and alike in the picture and the vector drawings.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "gfx/font_faces.h"
#include "gfx/ink_wear.h"
#include "gfx/pdf_canvas.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_wear.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

struct Wear {
  const char* age = "0";
  const char* seed = "1";
  const char* roughEdge = "0";
  const char* lines = "0";
};

S WornSeal(const Wear& wear, int dpi = 300) {
  S settings = S::Defaults(gfx::DefaultSealFace());
  settings.widthMm = settings.heightMm = QStringLiteral("42");
  settings.outputDpi = dpi;
  settings.age = QString::fromLatin1(wear.age);
  settings.ageSeed = QString::fromLatin1(wear.seed);
  settings.roughEdge = QString::fromLatin1(wear.roughEdge);
  settings.securityLines = QString::fromLatin1(wear.lines);
  return settings;
}

QImage Render(const S& settings) {
  RoundSealRenderer renderer(PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

// How much ink a pixel of the opaque picture holds, 0..255: its distance from white.
int InkOf(QRgb pixel) {
  return 255 - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

// Where `worn` has lost ink against `plain`: the count of such pixels and the least distance of
// one of them inward from the seal's outer edge, in millimetres (the seal is a circle).
struct Loss {
  int pixels = 0;
  int gained = 0;  // pixels with more ink than before, or another colour: must stay 0
  double deepestMm = 0;
};

Loss LossOf(const QImage& plain, const QImage& worn, double dpi) {
  Loss loss;
  const double radius = plain.width() / 2.0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const QRgb before = plain.pixel(x, y);
      const QRgb after = worn.pixel(x, y);
      if (InkOf(after) > InkOf(before) || qRed(after) < qRed(before)) ++loss.gained;
      if (InkOf(after) >= InkOf(before)) continue;
      ++loss.pixels;
      const double inward = radius - std::hypot(x + 0.5 - radius, y + 0.5 - plain.height() / 2.0);
      loss.deepestMm = std::max(loss.deepestMm, inward / dpi * 25.4);
    }
  }
  return loss;
}

// Each kind of wear takes ink only (never adds any, nor any outside the seal), and only where it
// belongs: the rough edge and the cuts near the outer edge, the age everywhere.
TEST(RoundSealWear, EachKindTakesInkOnlyWhereItBelongs) {
  struct Case {
    const char* name;
    Wear wear;
    double deepestMm;  // the farthest inward ink may be taken
  };
  // The rough edge eats at most 0.7 mm; the cuts cross the 4/96-inch ring and 0.4 mm more.
  const Case cases[] = {{"rough edge", {.roughEdge = "100"}, 0.8},
                        {"security lines", {.lines = "12"}, 4 * 25.4 / 96 + 0.5},
                        {"age", {.age = "100"}, 21}};
  const QImage plain = Render(WornSeal({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loss loss = LossOf(plain, Render(WornSeal(c.wear)), 300);
    EXPECT_GT(loss.pixels, 200);
    EXPECT_EQ(loss.gained, 0);
    EXPECT_LE(loss.deepestMm, c.deepestMm);
  }
  // Age reaches the centre pattern, well inside the ring.
  EXPECT_GT(LossOf(plain, Render(WornSeal({.age = "100"})), 300).deepestMm, 15);
}

// The same seed gives the same bytes in every output; another seed another picture; wear all at
// zero is the seal as it always was.
TEST(RoundSealWear, TheSeedDecidesThePicture) {
  const Wear worn{.age = "60", .seed = "7", .roughEdge = "40", .lines = "6"};
  Wear other = worn;
  other.seed = "8";
  const PatternProvider& patterns = PatternLibrary::Shared();
  EXPECT_EQ(Render(WornSeal(worn)), Render(WornSeal(worn)));
  EXPECT_NE(Render(WornSeal(worn)), Render(WornSeal(other)));
  EXPECT_EQ(TransparentRoundSeal(WornSeal(worn), patterns),
            TransparentRoundSeal(WornSeal(worn), patterns));
  EXPECT_EQ(RoundSealSvg(WornSeal(worn), patterns), RoundSealSvg(WornSeal(worn), patterns));
  EXPECT_NE(RoundSealSvg(WornSeal(worn), patterns), RoundSealSvg(WornSeal(other), patterns));

  // A seed alone wears nothing.
  const S plain = WornSeal({});
  EXPECT_EQ(Render(WornSeal({.seed = "12345"})), Render(plain));
  EXPECT_EQ(RoundSealSvg(WornSeal({.seed = "12345"}), patterns), RoundSealSvg(plain, patterns));
}

// The wear is laid out in millimetres: the same seal worn at two resolutions loses its ink in
// the same places, so the print and the screen show one seal.
TEST(RoundSealWear, TheWearIsTheSameAtEveryResolution) {
  const Wear worn{.age = "80", .seed = "3", .lines = "8"};
  const QImage low = Render(WornSeal(worn, 150));
  const QImage high = Render(WornSeal(worn, 600))
                          .scaled(low.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage plainLow = Render(WornSeal({}, 150));
  // Compare where each lost ink, pixel by pixel: most lost pixels of the one are lost in the other.
  int lostBoth = 0;
  int lostLow = 0;
  for (int y = 0; y < low.height(); ++y) {
    for (int x = 0; x < low.width(); ++x) {
      const int before = InkOf(plainLow.pixel(x, y));
      if (before < 200) continue;
      const bool lowLost = InkOf(low.pixel(x, y)) < before - 60;
      lostLow += lowLost;
      lostBoth += lowLost && InkOf(high.pixel(x, y)) < before - 30;
    }
  }
  ASSERT_GT(lostLow, 100);
  EXPECT_GT(lostBoth, lostLow * 7 / 10);
}

// The vector drawings carry the same wear: a mask over the whole drawing whose picture and cuts
// come from the same field, and a PDF soft mask that replaces the pattern's own (a soft mask set
// inside the worn content would undo the wear there).
TEST(RoundSealWear, VectorDrawingsAreMaskedByTheField) {
  const S settings = WornSeal({.age = "50", .lines = "3"});
  const QString svg = QString::fromUtf8(RoundSealSvg(settings, PatternLibrary::Shared()));
  EXPECT_TRUE(svg.contains(QStringLiteral(R"(<mask id="seal-wear")")));
  EXPECT_TRUE(svg.contains(QStringLiteral(R"X(<g mask="url(#seal-wear)">)X")));
  EXPECT_EQ(svg.count(QStringLiteral("data:image/png;base64")), 1);
  EXPECT_EQ(svg.count(QStringLiteral(R"(stroke="#000000")")), 1);

  for (const char* colour : {"Red", "Blue"}) {
    SCOPED_TRACE(colour);
    S blue = settings;
    ApplySettingText(blue, *FindRoundSetting(QString::fromLatin1(colour)), QStringLiteral("True"));
    auto canvas = std::make_unique<gfx::PdfCanvas>();
    gfx::PdfCanvas& pdf = *canvas;
    RoundSealRenderer renderer(PatternLibrary::Shared(), std::move(canvas));
    renderer.RenderRoundSeal(blue);
    ASSERT_EQ(pdf.SoftMasks().size(), 1u);
    EXPECT_EQ(pdf.SoftMasks()[0].name, QByteArray("SealWear"));
    EXPECT_TRUE(pdf.Content().startsWith("q\n/SealWear gs\n"));
    EXPECT_EQ(pdf.Content().count(" gs\n"), 1);
    // Three cuts stroked black over the inline picture of the surface.
    const QByteArray& mask = pdf.SoftMasks()[0].content;
    EXPECT_TRUE(mask.contains("BI /W 497 /H 497 /BPC 8 /CS /G /F [/AHx /Fl]"));
    EXPECT_EQ(mask.count(" l\n"), 3);
  }
}

// The field itself: its cuts fall in the range of angles asked, evenly spread; the surface
// mask is the surface coverage sampled at the mask's pixels.
TEST(InkWearField, CutsFallInTheirRangeOfAngles) {
  struct Case {
    double from;
    double to;
  };
  for (const Case& c : {Case{0, 360}, Case{30, 150}, Case{300, 60}}) {
    SCOPED_TRACE(c.from);
    gfx::InkWear wear;
    wear.lines = 10;
    wear.seed = 99;
    wear.sizeMm = QSizeF(40, 30);
    wear.linesFromDegrees = c.from;
    wear.linesToDegrees = c.to;
    const gfx::InkWearField field(wear);
    ASSERT_EQ(field.Cuts().size(), 10u);
    const double span = c.to > c.from ? c.to - c.from : c.to + 360 - c.from;
    for (const QLineF& cut : field.Cuts()) {
      // Each cut begins outside the ellipse and ends inside it.
      const auto rho = [](QPointF p) { return std::hypot((p.x() - 20) / 20, (p.y() - 15) / 15); };
      EXPECT_GT(rho(cut.p1()), 1);
      EXPECT_LT(rho(cut.p2()), 1);
      // Where it crosses the edge, found by halving.
      QPointF outside = cut.p1();
      QPointF inside = cut.p2();
      for (int step = 0; step < 60; ++step) {
        const QPointF middle = (outside + inside) / 2;
        (rho(middle) > 1 ? outside : inside) = middle;
      }
      const double angle = std::atan2(-(inside.y() - 15) / 15, (inside.x() - 20) / 20) * 180 / M_PI;
      EXPECT_LE(std::fmod(angle - c.from + 720, 360), span + 1e-6);
    }
  }
}

}  // namespace
}  // namespace sealmaker::seal
