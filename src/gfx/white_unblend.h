// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

// Turns a picture drawn in one `color` on white (any opaque format) into ARGB32 with straight
// alpha: each pixel becomes `color` with the least alpha that gives the pixel back when laid over
// white, so white becomes transparent and antialiased edges keep their coverage. A pixel that no
// alpha of `color` explains (another colour) keeps its own colour at the alpha its farthest channel
// from white needs, which still gives it back over white.
QImage UnblendFromWhite(const QImage& picture, ColorRef color);

}  // namespace sealmaker::gfx
