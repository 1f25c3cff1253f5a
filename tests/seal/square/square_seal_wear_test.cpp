// SPDX-License-Identifier: GPL-3.0-or-later
// The square seal in millimetres aged: its wear takes ink only, where each kind belongs (the
// rough edge and the cuts at the frame), is decided by its seed, and is the same mask in the
// vector drawings.
#include <gtest/gtest.h>

#include <QImage>
#include <QXmlStreamReader>
#include <algorithm>

#include "gfx/font_faces.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_layout.h"

namespace sealmaker::seal {
namespace {

struct Wear {
  const char* age = "0";
  const char* seed = "1";
  const char* roughEdge = "0";
  const char* lines = "0";
};

constexpr int kDpi = 300;
constexpr double kSideMm = 20;
constexpr double kFrameMm = 1;  // a twentieth of the side: the automatic frame

// A 20 mm seal at 300 dpi with `wear`, composed as the tab composes it.
SquareSealComposer WornSeal(const Wear& wear) {
  SquareSealComposer composer(gfx::DefaultSealFace());
  composer.ts2Show();
  const std::pair<const char*, const char*> settings[] = {{"EditSizeMm", "20"},
                                                          {"SpinEditDpi", "300"},
                                                          {"SealAge", wear.age},
                                                          {"SealAgeSeed", wear.seed},
                                                          {"SealRoughEdge", wear.roughEdge},
                                                          {"SecurityLines", wear.lines}};
  for (const auto& [control, value] : settings) {
    EXPECT_TRUE(composer.SetControlText(QString::fromLatin1(control), QString::fromLatin1(value)));
  }
  return composer;
}

int InkOf(QRgb pixel) {
  return 255 - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

// Where `worn` lost ink against `plain`: how many pixels, how many gained ink (must be none) and
// the deepest of them inward from the box's edge, in millimetres.
struct Loss {
  int pixels = 0;
  int gained = 0;
  double deepestMm = 0;
};

Loss LossOf(const QImage& plain, const QImage& worn) {
  Loss loss;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const QRgb before = plain.pixel(x, y);
      const QRgb after = worn.pixel(x, y);
      if (InkOf(after) > InkOf(before) || qRed(after) < qRed(before)) ++loss.gained;
      if (InkOf(after) >= InkOf(before)) continue;
      ++loss.pixels;
      const int inward = std::min({x, y, plain.width() - 1 - x, plain.height() - 1 - y});
      loss.deepestMm = std::max(loss.deepestMm, (inward + 0.5) / kDpi * 25.4);
    }
  }
  return loss;
}

TEST(SquareSealWear, EachKindTakesInkOnlyWhereItBelongs) {
  struct Case {
    const char* name;
    Wear wear;
    double deepestMm;
  };
  // The rough edge eats at most 0.7 mm; the cuts cross the frame and 0.4 mm more.
  const Case cases[] = {{"rough edge", {.roughEdge = "100"}, 0.8},
                        {"security lines", {.lines = "12"}, kFrameMm + 0.5},
                        {"age", {.age = "100"}, kSideMm / 2}};
  const QImage plain = WornSeal({}).Picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage worn = WornSeal(c.wear).Picture();
    ASSERT_EQ(worn.size(), plain.size());
    const Loss loss = LossOf(plain, worn);
    EXPECT_GT(loss.pixels, 200);
    EXPECT_EQ(loss.gained, 0);
    EXPECT_LE(loss.deepestMm, c.deepestMm);
  }
  // Age reaches the characters, well inside the frame.
  EXPECT_GT(LossOf(plain, WornSeal({.age = "100"}).Picture()).deepestMm, 3);
}

// The same seed gives the same bytes in the picture, the transparent picture and both drawings;
// another seed another seal; a seed alone is the seal as it always was.
TEST(SquareSealWear, TheSeedDecidesTheSeal) {
  const Wear worn{.age = "60", .seed = "7", .roughEdge = "40", .lines = "6"};
  Wear other = worn;
  other.seed = "8";
  const SquareSealComposer a = WornSeal(worn);
  const SquareSealComposer b = WornSeal(worn);
  const SquareSealComposer c = WornSeal(other);
  EXPECT_EQ(a.Picture(), b.Picture());
  EXPECT_NE(a.Picture(), c.Picture());
  const auto transparent = [](const SquareSealComposer& s) {
    return s.MillimetreLayout()->Picture(kDpi, true);
  };
  EXPECT_EQ(transparent(a), transparent(b));
  EXPECT_EQ(a.SvgDrawing(), b.SvgDrawing());
  EXPECT_NE(a.SvgDrawing(), c.SvgDrawing());
  EXPECT_EQ(a.MillimetreLayout()->PdfSoftMasks()[0].content,
            b.MillimetreLayout()->PdfSoftMasks()[0].content);
  EXPECT_NE(a.MillimetreLayout()->PdfSoftMasks()[0].content,
            c.MillimetreLayout()->PdfSoftMasks()[0].content);

  const SquareSealComposer plain = WornSeal({});
  const SquareSealComposer seedOnly = WornSeal({.seed = "12345"});
  EXPECT_EQ(seedOnly.Picture(), plain.Picture());
  EXPECT_EQ(seedOnly.SvgDrawing(), plain.SvgDrawing());
  EXPECT_EQ(seedOnly.MillimetreLayout()->PdfContent(), plain.MillimetreLayout()->PdfContent());
  EXPECT_TRUE(plain.MillimetreLayout()->PdfSoftMasks().empty());
}

// The drawings carry the wear as one mask over the whole seal in millimetres: an SVG that
// declares what its mask refers to, and a PDF soft mask the content sets first.
TEST(SquareSealWear, VectorDrawingsAreMaskedByTheField) {
  const SquareSealComposer worn = WornSeal({.age = "50", .lines = "3"});
  const QByteArray svg = worn.SvgDrawing();
  QXmlStreamReader reader(svg);
  while (!reader.atEnd())
    reader.readNext();
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  const QString text = QString::fromUtf8(svg);
  EXPECT_TRUE(text.contains(QStringLiteral(R"(<mask id="seal-wear")")));
  EXPECT_TRUE(text.contains(QStringLiteral(R"X(<g mask="url(#seal-wear)">)X")));
  EXPECT_EQ(text.count(QStringLiteral("data:image/png;base64")), 1);
  EXPECT_EQ(text.count(QStringLiteral(R"(stroke="#000000")")), 1);

  const SquareSealLayout& layout = *worn.MillimetreLayout();
  ASSERT_EQ(layout.PdfSoftMasks().size(), 1u);
  const gfx::PdfSoftMask mask = layout.PdfSoftMasks()[0];
  EXPECT_EQ(mask.name, QByteArray("SealWear"));
  EXPECT_EQ(mask.box, QRectF(0, 0, kSideMm, kSideMm));
  EXPECT_TRUE(layout.PdfContent().startsWith("q\n/SealWear gs\n"));
  // 20 mm at the mask's 300 dpi, and three cuts stroked over it.
  EXPECT_TRUE(mask.content.contains("BI /W 237 /H 237 /BPC 8 /CS /G /F [/AHx /Fl]"));
  EXPECT_EQ(mask.content.count(" l\n"), 3);
}

}  // namespace
}  // namespace sealmaker::seal
