// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>

namespace sealmaker::gfx {

class DrawnTiles;

// Reduces `source` (RGB32, at least 3 x columns by 3 x rows pixels) into `destination` (RGB888,
// columns x rows): each channel of a destination pixel is the sum of that channel over its 3 x 3
// source block divided by 9, truncated. Works on whole rows with integer arithmetic only.
//
// With `drawn` (the tiles of `source`), blocks in tiles known to be background are written as
// background without being read. Large pictures are filtered by two threads.
void Downsample3x3(int columns, int rows, const QImage& source, QImage& destination,
                   const DrawnTiles* drawn = nullptr);

// The same reduction of a paletted working bitmap (PalettedBitmap): `indices` is Grayscale8, at
// least 3 x columns by 3 x rows pixels, each byte an index into `colours`; the result is what
// Downsample3x3 gives for the bitmap of those colours. `drawn` as for Downsample3x3.
void DownsamplePaletted3x3(int columns, int rows, const QImage& indices,
                           const std::array<QRgb, 256>& colours, QImage& destination,
                           const DrawnTiles* drawn = nullptr);

// The same reduction of a transparent working bitmap: `source` is ARGB32_Premultiplied, at least
// 3 x columns by 3 x rows pixels; `destination` is ARGB32 (straight alpha), columns x rows. A
// destination pixel's alpha is the block's alpha sum divided by 9, rounded; its colour is the
// block's premultiplied colour sum divided by its alpha sum, so a block of one colour keeps that
// colour and only its alpha carries the coverage. A block with no alpha is transparent black.
// `drawn` as for Downsample3x3.
void DownsamplePremultiplied3x3(int columns, int rows, const QImage& source, QImage& destination,
                                const DrawnTiles* drawn = nullptr);

}  // namespace sealmaker::gfx
