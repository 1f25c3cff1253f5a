// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// Reads a BMP file into a 24-bit bitmap. Takes the headers in common use (OS/2 core 12 bytes,
// OS/2 2.x 16 and 64, Windows 40, 52, 56, 108 and 124), 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, RLE8, RLE4 and bit-field pixels, rows bottom-up or top-down. Alpha is dropped.
// Anything else, or a file too short for what its headers declare, fails with "Bitmap image is
// not valid"; a size above kMaxPictureSide is refused before the pixels are allocated. Pixels
// that run-length data leaves out keep colour-table entry 0.
class BmpReader {
 public:
  explicit BmpReader(ByteView file) : file_(file) {}

  Bitmap Read();

 private:
  struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;
  };

  [[noreturn]] static void Fail();
  void ReadHeaders();
  void ReadMasks(std::size_t at);
  void ReadColorTable();
  void CheckPixelDataSize() const;
  RgbColor TableColor(int index) const;
  RgbColor MaskedColor(std::uint32_t pixel) const;
  void ReadUncompressedRows(Bitmap& picture) const;
  void ReadRunLengthRows(Bitmap& picture) const;
  // Row `fileRow` counted in file order, as a picture row (0 = top).
  int PictureRow(int fileRow) const { return topDown_ ? fileRow : height_ - 1 - fileRow; }

  ByteView file_;
  std::size_t headerSize_ = 0;
  std::size_t pixelOffset_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool topDown_ = false;
  int bitsPerPixel_ = 0;
  std::uint32_t compression_ = 0;
  std::uint32_t colorsUsed_ = 0;
  std::size_t tableOffset_ = 0;
  std::size_t tableEntrySize_ = 4;
  std::vector<RgbColor> colorTable_;
  std::array<ChannelMask, 3> masks_{};  // red, green, blue
};

// Reads a BMP file; see BmpReader.
Bitmap DecodeBmp(ByteView file);

}  // namespace sealmaker::picture
