// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "gfx/pattern_vector.h"

namespace sealmaker::gfx {

// The pattern's drawing rendered at `width` x `height` pixels, the picture's cell stretched over
// them as the blit stretches it: RGB32, white where nothing or white is drawn, so that a blit
// keyed on white leaves those pixels out as it leaves the picture's masked ones. Its edges are
// smoothed; the seal's box filter smooths them further. Null for a drawing of nothing.
QImage PatternVectorPicture(const PatternVector& vector, int width, int height);

}  // namespace sealmaker::gfx
