// SPDX-License-Identifier: GPL-3.0-or-later
// The centre pattern on the vector canvases: its own drawing where it brings one, its picture's
// pixels otherwise, and nothing kept from one call for the next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gfx/pdf_canvas.h"
#include "gfx/svg_canvas.h"

namespace sealmaker::gfx {
namespace {

// A vector canvas and what it has drawn so far, without the document around it.
struct VectorCanvas {
  const char* name;
  std::function<std::unique_ptr<OutlineCanvas>()> make;
  std::function<QByteArray(const OutlineCanvas&)> drawn;
};

std::vector<VectorCanvas> VectorCanvases() {
  return {
      {"svg", [] { return std::make_unique<SvgCanvas>(); },
       [](const OutlineCanvas& canvas) {
         const QByteArray document = static_cast<const SvgCanvas&>(canvas).Document(10, 10);
         const qsizetype start = document.indexOf(">\n", document.indexOf("<svg")) + 2;
         return document.mid(start).chopped(int(sizeof("</svg>\n") - 1));
       }},
      {"pdf", [] { return std::make_unique<PdfCanvas>(); },
       [](const OutlineCanvas& canvas) {
         const auto& pdf = static_cast<const PdfCanvas&>(canvas);
         QByteArray drawn = pdf.Content();
         for (const PdfSoftMask& mask : pdf.SoftMasks())
           drawn += "\nmask " + mask.name + ":\n" + mask.content;
         return drawn;
       }},
  };
}

constexpr Rect kDestination{10, 20, 56, 66};  // the 92 x 92 cell at half size

// A white picture with a red square in its middle.
QImage Picture() {
  QImage picture(92, 92, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 23; y < 69; ++y) {
    for (int x = 23; x < 69; ++x)
      picture.setPixel(x, y, qRgb(255, 0, 0));
  }
  return picture;
}

// The picture's drawing: the same square, filled with the ink.
PatternVector Drawing() {
  PatternVector drawing;
  drawing.ink = QStringLiteral("#ff0000");
  drawing.elements = QStringLiteral(R"(<rect x="23" y="23" width="46" height="46"/>)");
  drawing.viewBox = QRectF(0, 0, 92, 92);
  drawing.drawnArea = QRect(0, 0, 92, 92);
  drawing.cellSide = 92;
  return drawing;
}

std::unique_ptr<OutlineCanvas> Sized(const VectorCanvas& kind) {
  std::unique_ptr<OutlineCanvas> canvas = kind.make();
  canvas->Resize(100, 100);
  return canvas;
}

QByteArray BlitOnly(const VectorCanvas& kind) {
  const std::unique_ptr<OutlineCanvas> canvas = Sized(kind);
  canvas->TransparentBlt(kDestination, Picture(), kWhite);
  return kind.drawn(*canvas);
}

TEST(CentrePattern, WithoutADrawingThePicturesPixelsAreDrawnAsTheBlitDrawsThem) {
  for (const VectorCanvas& kind : VectorCanvases()) {
    SCOPED_TRACE(kind.name);
    const std::unique_ptr<OutlineCanvas> canvas = Sized(kind);
    canvas->DrawCentrePattern(kDestination, {Picture(), kWhite, std::nullopt});
    EXPECT_FALSE(kind.drawn(*canvas).isEmpty());
    EXPECT_EQ(kind.drawn(*canvas), BlitOnly(kind));
  }
}

// The canvas keeps nothing of the pattern: a later blit of the very same picture is drawn from
// its pixels.
TEST(CentrePattern, TheDrawingReplacesThePixelsOfThatCallOnly) {
  for (const VectorCanvas& kind : VectorCanvases()) {
    SCOPED_TRACE(kind.name);
    const std::unique_ptr<OutlineCanvas> canvas = Sized(kind);
    EXPECT_TRUE(canvas->DrawsPatternVectors());
    canvas->DrawCentrePattern(kDestination, {Picture(), kWhite, Drawing()});
    const QByteArray pattern = kind.drawn(*canvas);
    EXPECT_FALSE(pattern.isEmpty());
    EXPECT_NE(pattern, BlitOnly(kind));
    canvas->TransparentBlt(kDestination, Picture(), kWhite);
    EXPECT_EQ(kind.drawn(*canvas), pattern + BlitOnly(kind));
  }
}

TEST(CentrePattern, SvgPlacesTheDrawingOverTheDestination) {
  SvgCanvas canvas;
  canvas.Resize(100, 100);
  canvas.DrawCentrePattern(kDestination, {Picture(), kWhite, Drawing()});
  EXPECT_TRUE(canvas.Document(10, 10).contains(
      R"X(<g transform="matrix(0.5 0 0 0.5 10 20)" fill="#ff0000">)X"
      R"(<rect x="23" y="23" width="46" height="46"/></g>)"
      "\n"));
}

// White parts of a drawing are left out, as the blit leaves the key out: through a mask over the
// destination.
TEST(CentrePattern, AMaskedDrawingLeavesItsWhiteOut) {
  PatternVector drawing = Drawing();
  drawing.maskElements = QStringLiteral(R"(<rect x="23" y="23" width="46" height="46"/>)");

  SvgCanvas svg;
  svg.Resize(100, 100);
  svg.DrawCentrePattern(kDestination, {Picture(), kWhite, drawing});
  const QByteArray document = svg.Document(10, 10);
  EXPECT_TRUE(document.contains(R"(<mask id="centre-pattern-white" maskUnits="userSpaceOnUse" )"
                                R"(x="10" y="20" width="46" height="46">)"));
  EXPECT_TRUE(document.contains(R"X(<g mask="url(#centre-pattern-white)">)X"));

  PdfCanvas pdf;
  pdf.Resize(100, 100);
  pdf.DrawCentrePattern(kDestination, {Picture(), kWhite, drawing});
  ASSERT_EQ(pdf.SoftMasks().size(), 1u);
  EXPECT_EQ(pdf.SoftMasks()[0].box, QRectF(10, 20, 46, 46));
  EXPECT_FALSE(pdf.SoftMasks()[0].content.isEmpty());
  EXPECT_TRUE(pdf.Content().startsWith("q\n/SealMask0 gs\n"));
}

// The blank picture's drawing has no elements; a null picture is no pattern at all.
TEST(CentrePattern, NothingIsDrawnForAnEmptyDrawingOrANullPicture) {
  PatternVector blank;
  blank.cellSide = 92;
  const CentrePattern patterns[] = {
      {Picture(), kWhite, blank}, {QImage(), kWhite, Drawing()}, {QImage(), kWhite, std::nullopt}};
  for (const VectorCanvas& kind : VectorCanvases()) {
    SCOPED_TRACE(kind.name);
    for (const CentrePattern& pattern : patterns) {
      const std::unique_ptr<OutlineCanvas> canvas = Sized(kind);
      canvas->DrawCentrePattern(kDestination, pattern);
      EXPECT_TRUE(kind.drawn(*canvas).isEmpty());
    }
  }
}

}  // namespace
}  // namespace sealmaker::gfx
