// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/histogram_reducer.h"

#include <array>

namespace sealmaker::picture {

// Palette and pixel indexes of a picture reduced by HistogramReduce.
struct ReducedPicture {
  std::array<RgbColor, HistogramReducer::kPaletteSize> palette;
  Bytes indexRows;  // one byte per pixel, rows in the order of the source, each (width + 3) / 4 * 4
};

// Reduces 24-bit rows (blue, green, red; the bottom row first, each padded to a multiple of 4
// bytes) of a width x height picture to `wanted` colours; see HistogramReducer.
ReducedPicture HistogramReduce(ByteView rows24, int width, int height, int wanted = 256);

// The 8-bit index picture of `picture` as a BMP image in memory: file header (rows at offset
// 14 + 40 + 1024), information header, 256 (blue, green, red, 0) palette entries, index rows
// bottom row first. Fails with "Bitmap image is not valid" for an empty picture.
Bytes ReduceTo8Bit(const Bitmap& picture);

}  // namespace sealmaker::picture
