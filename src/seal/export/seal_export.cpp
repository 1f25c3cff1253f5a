// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/export/seal_export.h"

#include <memory>

#include "gfx/image_canvas.h"
#include "gfx/svg_canvas.h"
#include "gfx/white_unblend.h"
#include "seal/patterns/pattern_drawing.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

// Hands out the library's pictures and tells the vector canvas to draw each one it handed out
// from the picture's own drawing rather than from its pixels.
class VectorPatterns final : public PatternProvider {
 public:
  explicit VectorPatterns(gfx::SvgCanvas& canvas) : canvas_(canvas) {}

  bool GetBitmap(PatternColor color, int index, QImage& picture) const override {
    if (!PatternLibrary::Shared().GetBitmap(color, index, picture)) return false;
    canvas_.DrawPictureAsVector(picture, [color, index](const gfx::Rect& destination) {
      return PatternDrawingElements(
          color, index,
          QRectF(destination.left, destination.top, destination.Width(), destination.Height()),
          QStringLiteral("centre-pattern-white"));
    });
    return true;
  }

 private:
  gfx::SvgCanvas& canvas_;
};

}  // namespace

QImage TransparentRoundSeal(const RoundSealSettings& settings) {
  RoundSealRenderer renderer(
      PatternLibrary::Shared(),
      std::make_unique<gfx::ImageCanvas>(gfx::ImageCanvas::Background::kTransparent));
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

QByteArray RoundSealSvg(const RoundSealSettings& settings) {
  auto canvas = std::make_unique<gfx::SvgCanvas>();
  gfx::SvgCanvas& drawing = *canvas;
  const VectorPatterns patterns(drawing);
  RoundSealRenderer renderer(patterns, std::move(canvas));
  renderer.RenderRoundSeal(settings);
  return drawing.Document(settings.Spin(&RoundSealSettings::widthMm),
                          settings.Spin(&RoundSealSettings::heightMm));
}

QImage TransparentSquareSeal(const SquareSealComposer& composer) {
  // The capture squeezes by AND over white, so the picture is drawn on white and the white is
  // taken out afterwards against the seal's one colour.
  if (composer.Picture().isNull()) return {};
  return gfx::UnblendFromWhite(composer.Picture(),
                               SquareSealComposer::TextColor(composer.Settings()));
}

QByteArray SquareSealSvg(const SquareSealComposer& composer) {
  QByteArray document = composer.SvgDrawing();
  if (document.isEmpty()) throw ExportError(ExportErrorCode::kNoSquarePicture);
  return document;
}

}  // namespace sealmaker::seal
