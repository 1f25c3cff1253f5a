// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/export/seal_export.h"

#include <memory>

#include "gfx/image_canvas.h"
#include "gfx/svg_canvas.h"
#include "gfx/white_unblend.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {

QImage TransparentRoundSeal(const RoundSealSettings& settings, const PatternProvider& patterns) {
  RoundSealRenderer renderer(
      patterns, std::make_unique<gfx::ImageCanvas>(gfx::ImageCanvas::Background::kTransparent));
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

QByteArray RoundSealSvg(const RoundSealSettings& settings, const PatternProvider& patterns) {
  auto canvas = std::make_unique<gfx::SvgCanvas>();
  gfx::SvgCanvas& drawing = *canvas;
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
