// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"

#include <cstddef>

namespace sealmaker::picture {

inline constexpr int kBmpFileHeaderSize = 14;
inline constexpr int kBmpInfoHeaderSize = 40;
inline constexpr int kBmpColorEntrySize = 4;  // blue, green, red, 0

// Appends the 14-byte file header and the 40-byte information header of an uncompressed BMP
// whose rows are stored bottom row first (positive height), with `colorCount` table entries
// (0 for 24 bits) and `imageSize` bytes of rows. Resolutions and important colours are 0;
// the colours-used field is `colorCount`.
void AppendBmpHeaders(Bytes& out, int width, int height, int bitsPerPixel, int colorCount,
                      std::size_t imageSize);

// Appends `table` as (blue, green, red, 0) quadruples.
void AppendBmpColorTable(Bytes& out, const std::vector<RgbColor>& table);

// The BMP file of `bitmap` in its own pixel format: headers, colour table (2^bits entries for an
// indexed bitmap, none for 24 bits), then the rows bottom row first exactly as stored.
Bytes EncodeBmp(const Bitmap& bitmap);

}  // namespace sealmaker::picture
