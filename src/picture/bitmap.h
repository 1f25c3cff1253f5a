// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/color.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// The picture the codecs share: 1, 4 or 8 bits per pixel with a colour table, or 24 bits per
// pixel. Rows are held top row first, each padded to a multiple of 4 bytes as a BMP stores them;
// a 24-bit pixel is blue, green, red; in 1- and 4-bit rows the leftmost pixel is in the most
// significant bits. An indexed bitmap's colour table always has 2^bits entries.
//
// A bitmap can be marked transparent. Its transparent colour is then either taken from the
// picture (the bottom-left pixel, the automatic mode) or set (the fixed mode); see
// TransparentColor().
class Bitmap {
 public:
  // An empty bitmap: no pixels, 24 bits per pixel.
  Bitmap() = default;
  // A bitmap of `width` x `height` pixels (0..16384 each) with every byte zero: black for 24
  // bits, index 0 for the indexed formats, whose colour table starts all black. `bitsPerPixel`
  // is 1, 4, 8 or 24.
  Bitmap(int width, int height, int bitsPerPixel);

  // A copy of `image`: Format_Mono and Format_MonoLSB give 1 bit, Format_Indexed8 8 bits (alpha of
  // the table dropped), every other format 24 bits (alpha dropped).
  static Bitmap FromQImage(const QImage& image);
  // Format_RGB888 for 24 bits, Format_Mono for 1 bit, Format_Indexed8 for 4 and 8 bits.
  QImage ToQImage() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }
  bool IsIndexed() const { return bitsPerPixel_ != 24; }
  bool IsMonochrome() const { return bitsPerPixel_ == 1; }
  // Bytes per stored row: the row's bits rounded up to a multiple of 32.
  int Stride() const { return StrideFor(width_, bitsPerPixel_); }
  static int StrideFor(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

  // Row `y`, 0 = top row.
  std::uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* ScanLine(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * Stride();
  }

  const std::vector<RgbColor>& ColorTable() const { return colorTable_; }
  // Sets the colour table of an indexed bitmap; missing entries become black, extra ones are
  // dropped.
  void SetColorTable(std::vector<RgbColor> table);

  // Index of pixel (x, y) of an indexed bitmap.
  int PixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, int index);
  // Colour of pixel (x, y) in any format.
  RgbColor PixelColor(int x, int y) const;
  void SetPixelColor(int x, int y, RgbColor color);  // 24-bit bitmaps only

  // The same picture at 24 bits per pixel; the transparent setting is kept.
  Bitmap ConvertedTo24Bit() const;
  // The pixels as 24-bit rows the way a BMP file stores them: blue, green, red, the bottom row
  // first, each row padded with zero bytes to a multiple of 4 bytes.
  Bytes BottomUpRows24() const;

  bool IsTransparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  // The automatic mode reports the colour of the bottom-left pixel (column 0 of the last row)
  // with kTransparentColorMarker set, or white with the marker for a monochrome bitmap; the fixed
  // mode reports the colour that was set.
  Color TransparentColor() const;
  // Switches to the fixed mode with `color`.
  void SetTransparentColor(Color color);

 private:
  // The indexes of one stored row of an indexed bitmap, one per entry of `indexes`.
  void UnpackIndexRow(const std::uint8_t* row, std::vector<int>& indexes) const;

  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 24;
  Bytes pixels_;
  std::vector<RgbColor> colorTable_;
  bool transparent_ = false;
  bool fixedTransparentColor_ = false;
  Color transparentColor_ = 0;
};

}  // namespace sealmaker::picture
