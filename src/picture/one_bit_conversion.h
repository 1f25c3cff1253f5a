// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/two_color_palette.h"

namespace sealmaker::picture {

// `picture` as 1 bit per pixel whose colour table is `palette` in its order. A white pixel becomes
// entry 1 and a pixel of exactly entry 0's colour becomes 0; any other pixel (the antialiased
// edges of rings and text) takes the nearer entry by squared RGB distance, entry 0 on a tie.
Bitmap ConvertToOneBit(const Bitmap& picture, const TwoColorPalette& palette);

}  // namespace sealmaker::picture
