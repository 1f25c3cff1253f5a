// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <vector>

#include "gfx/pdf_canvas.h"
#include "seal/patterns/pattern_provider.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"

namespace sealmaker::document {

// A picture the seal's drawing paints with "/name Do": 8-bit RGB samples, rows from the top, and
// the alpha of each pixel as its soft mask.
struct SealImage {
  QByteArray name;   // without the slash
  QSize size;        // pixels
  QByteArray rgb;    // 3 bytes a pixel
  QByteArray alpha;  // 1 byte a pixel; empty: opaque
  bool operator==(const SealImage&) const = default;
};

// A seal as PDF drawing, ready to be placed on pages: the operators of the vector canvas in its
// working pixels (x right, y down), the part of them that is the seal, and the seal's size.
struct SealPdf {
  QByteArray content;
  std::vector<gfx::PdfSoftMask> softMasks;
  QRectF view;                         // working pixels that make up the seal
  QSizeF sizeMm;                       // what `view` measures on paper
  std::vector<SealImage> images = {};  // a picture seal's picture; none for a drawn seal
};

// How a seal's ink lies on the page. Multiplied, as real ink does, the print under it stays as
// dark as it was and only white paper takes the seal's colour; normal paints over it. The
// opacity (1..100 percent) lets the page show through.
struct SealInk {
  bool multiply = true;
  int opacityPercent = 100;
  bool operator==(const SealInk&) const = default;
};

// The round seal as the round tab draws it from `settings`, `view` being the whole working
// bitmap and its size the width and height typed in millimetres; the centre pattern is the
// drawing `patterns` has of it. Throws RenderError as the render pass does.
SealPdf RoundSealPdf(const seal::RoundSealSettings& settings,
                     const seal::PatternProvider& patterns);
// The square seal as `composer` last composed it: its picture's source rectangle at 96 pixels
// per inch. Throws DocumentError (kSquareSealWithoutPicture) when the seal has no picture.
SealPdf SquareSealPdf(const seal::SquareSealComposer& composer);

}  // namespace sealmaker::document
