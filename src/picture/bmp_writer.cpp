// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_writer.h"

namespace sealmaker::picture {
namespace {

// Builds an uncompressed BMP in memory by appending its parts in file order: both headers, the
// colour table, then the rows. The two Append functions stand apart from EncodeBmp, so other code
// can put the same headers and table in front of rows it produces itself. Each part only appends,
// so the caller keeps the order and passes a colour count and image size that match what follows.
constexpr unsigned kPlanes = 1;
constexpr std::uint32_t kCompressionNone = 0;

}  // namespace

void AppendBmpHeaders(Bytes& out, int width, int height, int bitsPerPixel, int colorCount,
                      std::size_t imageSize) {
  // With 256 colours the rows start at 14 + 40 + 1024 = 1078; with none they start at 54.
  const std::uint32_t rowsOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize +
                                   static_cast<std::uint32_t>(colorCount) * kBmpColorEntrySize;
  // File header.
  AppendText(out, "BM");                                                 // signature
  AppendU32LE(out, rowsOffset + static_cast<std::uint32_t>(imageSize));  // file size
  AppendU32LE(out, 0);                                                   // reserved
  AppendU32LE(out, rowsOffset);                                          // offset of the rows
  // Information header.
  AppendU32LE(out, kBmpInfoHeaderSize);                      // header size
  AppendU32LE(out, static_cast<std::uint32_t>(width));       // width
  AppendU32LE(out, static_cast<std::uint32_t>(height));      // height: bottom row first
  // The BMP format requires this field to be 1.
  AppendU16LE(out, kPlanes);                                 // planes
  AppendU16LE(out, static_cast<unsigned>(bitsPerPixel));     // bits per pixel
  AppendU32LE(out, kCompressionNone);                        // compression
  AppendU32LE(out, static_cast<std::uint32_t>(imageSize));   // image size
  AppendU32LE(out, 0);                                       // horizontal resolution
  AppendU32LE(out, 0);                                       // vertical resolution
  AppendU32LE(out, static_cast<std::uint32_t>(colorCount));  // colours used
  AppendU32LE(out, 0);                                       // important colours
}

void AppendBmpColorTable(Bytes& out, const std::vector<RgbColor>& table) {
  for (const RgbColor& color : table) {
    AppendU8(out, color.blue);
    AppendU8(out, color.green);
    AppendU8(out, color.red);
    // The fourth byte is reserved and makes each entry the 4 bytes that the rows offset counts on.
    AppendU8(out, 0);
  }
}

Bytes EncodeBmp(const Bitmap& bitmap) {
  const std::size_t stride = static_cast<std::size_t>(bitmap.Stride());
  const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.Height());
  // A 24-bit bitmap has an empty table, which gives count 0 and no entries.
  const int colorCount = static_cast<int>(bitmap.ColorTable().size());
  Bytes out;
  out.reserve(kBmpFileHeaderSize + kBmpInfoHeaderSize + colorCount * kBmpColorEntrySize +
              imageSize);
  AppendBmpHeaders(out, bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel(), colorCount,
                   imageSize);
  AppendBmpColorTable(out, bitmap.ColorTable());
  // The bitmap holds its top row first and the positive height promises the bottom row first, so
  // the rows are walked backwards. Stored rows already carry the BMP padding and are copied whole.
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    out.insert(out.end(), row, row + stride);
  }
  return out;
}

}  // namespace sealmaker::picture
