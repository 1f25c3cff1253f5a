// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/seal_pdf.h"

#include <memory>

#include "document/document_error.h"
#include "document/svg_pdf_operators.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_drawing.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::document {
namespace {

// Hands out the library's pictures and tells the PDF canvas to draw each one it handed out from
// the picture's own drawing rather than from its pixels.
class VectorPatterns final : public seal::PatternProvider {
 public:
  explicit VectorPatterns(gfx::PdfCanvas& canvas) : canvas_(canvas) {}

  bool GetBitmap(seal::PatternColor color, int index, QImage& picture) const override {
    if (!seal::PatternLibrary::Shared().GetBitmap(color, index, picture)) return false;
    canvas_.DrawPictureAsVector(picture, [color, index](const gfx::Rect& destination) {
      const QRectF area(destination.left, destination.top, destination.Width(),
                        destination.Height());
      const seal::PatternDrawingLayers layers = seal::PatternLayers(color, index, area);
      return gfx::PdfVectorPicture{SvgElementsAsPdf(layers.drawing, area),
                                   SvgElementsAsPdf(layers.mask, area), area};
    });
    return true;
  }

 private:
  gfx::PdfCanvas& canvas_;
};

SealPdf FromCanvas(const gfx::PdfCanvas& canvas, const QRectF& view, const QSizeF& sizeMm) {
  return SealPdf{canvas.Content(), canvas.SoftMasks(), view, sizeMm};
}

}  // namespace

SealPdf RoundSealPdf(const seal::RoundSealSettings& settings) {
  auto canvas = std::make_unique<gfx::PdfCanvas>();
  gfx::PdfCanvas& drawing = *canvas;
  const VectorPatterns patterns(drawing);
  seal::RoundSealRenderer renderer(patterns, std::move(canvas));
  renderer.RenderRoundSeal(settings);
  return FromCanvas(drawing, QRectF(0, 0, drawing.Width(), drawing.Height()),
                    QSizeF(settings.Spin(&seal::RoundSealSettings::widthMm),
                           settings.Spin(&seal::RoundSealSettings::heightMm)));
}

SealPdf SquareSealPdf(const seal::SquareSealComposer& composer) {
  if (composer.Picture().isNull()) {
    throw DocumentError(DocumentErrorCode::kSquareSealWithoutPicture);
  }
  gfx::PdfCanvas canvas;
  composer.DrawVector(canvas);
  constexpr double kMmPerPixel = 25.4 / seal::kSquareSealDpi;
  return FromCanvas(
      canvas, QRectF(composer.SourceRect()),
      QSizeF(composer.Picture().width() * kMmPerPixel, composer.Picture().height() * kMmPerPixel));
}

}  // namespace sealmaker::document
