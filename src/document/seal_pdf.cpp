// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/seal_pdf.h"

#include <memory>

#include "document/document_error.h"
#include "seal/export/seal_export.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::document {
namespace {

// Turns a composed seal into PDF drawing operators, together with the rectangle they fill and the
// size that rectangle has on paper. A seal is drawn on a vector canvas and packed here, except a
// square seal with a millimetre layout, which brings its own content and size.
SealPdf FromCanvas(const gfx::PdfCanvas& canvas, const QRectF& view, const QSizeF& sizeMm) {
  return SealPdf{canvas.Content(), canvas.SoftMasks(), view, sizeMm};
}

}  // namespace

SealPdf RoundSealPdf(const seal::RoundSealSettings& settings,
                     const seal::PatternProvider& patterns) {
  auto canvas = std::make_unique<gfx::PdfCanvas>();
  // Taken before the move below, which leaves `canvas` null; usable only while the renderer keeps
  // the canvas alive.
  gfx::PdfCanvas& drawing = *canvas;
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
  if (const seal::SquareSealLayout* layout = composer.MillimetreLayout()) {
    // Drawn in millimetres already: one unit of its drawing is one millimetre on paper.
    return SealPdf{layout->PdfContent(), layout->PdfSoftMasks(),
                   QRectF(QPointF(0, 0), layout->SizeMm()), layout->SizeMm()};
  }
  gfx::PdfCanvas canvas;
  composer.DrawVector(canvas);
  // An inch is 25.4 mm, so at 96 pixels per inch a picture 192 pixels wide measures 50.8 mm.
  constexpr double kMmPerPixel = 25.4 / seal::kSquareSealDpi;
  return FromCanvas(
      canvas, QRectF(composer.SourceRect()),
      QSizeF(composer.Picture().width() * kMmPerPixel, composer.Picture().height() * kMmPerPixel));
}

}  // namespace sealmaker::document
