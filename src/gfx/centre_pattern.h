// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <optional>

#include "gfx/gdi_types.h"
#include "gfx/pattern_vector.h"

namespace sealmaker::gfx {

// The round seal's centre pattern as the render pass hands it to a canvas, with the blit: the
// masked picture and its key colour, which a bitmap canvas stretches, and the pattern's own
// drawing, which a vector canvas draws instead so the pattern stays sharp at any size. The canvas
// gets everything it draws with the call and keeps nothing of it for later.
struct CentrePattern {
  QImage picture;         // null: no pattern, nothing is drawn
  ColorRef key = kWhite;  // the picture's pixels of exactly this colour are left out
  // Only when the canvas draws vectors (Canvas::DrawsPatternVectors) and the provider has a
  // drawing of the picture; without it a vector canvas draws the picture's pixels.
  std::optional<PatternVector> vector;
};

}  // namespace sealmaker::gfx
