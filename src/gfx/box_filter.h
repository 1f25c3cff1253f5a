// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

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

// The same reduction of rows of a paletted working bitmap (PalettedBitmap), each byte an index
// into its colour table: a block gives what Downsample3x3 gives for the bitmap of those colours.
class PalettedBlocks {
 public:
  // Takes the table's colours from the first it does not have yet: the table only grows between
  // resets. After a reset, Forget() first.
  void TakeColours(const std::array<QRgb, 256>& colours, int count);
  void Forget() { known_ = 0; }
  // Output columns [first, end) of the three rows from `row0` on, `stride` bytes apart, into
  // `out` (an RGB888 row). Runs of blocks whose rows hold one index (white, or the inside of a
  // stroke) are that colour: nine equal channels divided by 9 are the channel.
  void Reduce(const uchar* row0, qsizetype stride, int first, int end, uchar* out) const;

 private:
  static constexpr int kUniformRun = 4;  // blocks: 12 bytes of each row

  int known_ = 0;
  // RGB888 bytes of kUniformRun pixels of each colour.
  std::array<std::array<uchar, std::size_t{3} * kUniformRun>, 256> runOfColour_{};
  // The three channels of each colour in 16-bit lanes of one word, red lowest.
  std::array<std::uint64_t, 256> lanes_{};
};

// The same reduction of a transparent working bitmap: `source` is ARGB32_Premultiplied, at least
// 3 x columns by 3 x rows pixels; `destination` is ARGB32 (straight alpha), columns x rows. A
// destination pixel's alpha is the block's alpha sum divided by 9, rounded; its colour is the
// block's premultiplied colour sum divided by its alpha sum, so a block of one colour keeps that
// colour and only its alpha carries the coverage. A block with no alpha is transparent black.
// `drawn` as for Downsample3x3.
void DownsamplePremultiplied3x3(int columns, int rows, const QImage& source, QImage& destination,
                                const DrawnTiles* drawn = nullptr);

}  // namespace sealmaker::gfx
