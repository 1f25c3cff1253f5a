// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/color.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace sealmaker::picture::testing {

// A 24-bit bitmap from rows of colours, top row first.
Bitmap BitmapFromRows(const std::vector<std::vector<RgbColor>>& rows);

// A 24-bit bitmap of `width` x `height` whose pixels, top row first, left to right, are `colors`.
Bitmap BitmapFromPixels(int width, int height, const std::vector<RgbColor>& colors);

// A picture like a round seal's preview: `side` x `side` pixels, red rings, a star and strokes
// drawn with antialiasing at three times the size and reduced 3 x 3, so that its edges carry many
// shades of red and white, and a white background.
Bitmap SealLikePicture(int side);

// Pixel colours of `bitmap`, top row first.
std::vector<RgbColor> PixelsOf(const Bitmap& bitmap);

// `count` pixel values (0..255) in which no two neighbours form a pair seen before: an LZW coder
// assigns one new code per pixel after the first and never extends a string.
std::vector<std::uint8_t> DistinctPairSequence(int count);

// The codes of GIF image data (minimum code size byte, sub-blocks, terminator), read with the
// code widths a GIF decoder uses.
std::vector<int> ListLzwCodes(ByteView imageData);

// The bytes of a file in tests/fixtures/picture.
Bytes FixtureBytes(const std::string& relativePath);
QString FixturePath(const std::string& relativePath);

// Bytes written as a readable hex string for failure messages.
std::string Hex(ByteView bytes);

// Appends `count` copies of a three-byte colour table entry.
void AppendRepeatedEntry(Bytes& out, RgbColor color, int count);

}  // namespace sealmaker::picture::testing
