#pragma once

#include <QImage>

namespace sealmaker::gfx {

// Reduces `source` (RGB32, at least 3 x columns by 3 x rows pixels) into `destination` (RGB888,
// columns x rows): each channel of a destination pixel is the sum of that channel over its 3 x 3
// source block divided by 9, truncated. Works on whole rows with integer arithmetic only.
void Downsample3x3(int columns, int rows, const QImage& source, QImage& destination);

}  // namespace sealmaker::gfx
