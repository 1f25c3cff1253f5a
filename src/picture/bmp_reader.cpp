// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_reader.h"

#include "picture/bmp_writer.h"
#include "picture/picture_error.h"
#include "picture/picture_limits.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace sealmaker::picture {
namespace {

// Decodes a BMP held in memory into a 24-bit bitmap, whatever the depth of the source. The order
// of steps is fixed: the headers settle size, depth, compression, offsets and masks, the colour
// table is read from these, and the pixel loops use both. Results are kept in members that later
// steps take as already checked. Uncompressed data has its length tested once in advance, while
// run-length data is tested as it is consumed.
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kOs2ShortHeaderSize = 16;
constexpr std::size_t kOs2HeaderSize = 64;
constexpr std::size_t kMaskHeaderSize = 52;  // information header with the three colour masks

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

// An exact list, not a range, because ReadHeaders infers from the size which fields are present.
bool IsKnownHeaderSize(std::size_t size) {
  switch (size) {
    case kCoreHeaderSize:
    case kOs2ShortHeaderSize:
    case kBmpInfoHeaderSize:
    case kMaskHeaderSize:
    case 56:
    case kOs2HeaderSize:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

bool UsesBitFields(std::uint32_t compression) {
  return compression == kCompressionBitFields || compression == kCompressionAlphaBitFields;
}

}  // namespace

void BmpReader::Fail() {
  throw PictureError(PictureErrorCode::kBitmapNotValid);
}

Bitmap BmpReader::Read() {
  ReadHeaders();
  ReadColorTable();
  // The length of run-length data does not follow from the picture's size, so ReadRunLengthRows
  // tests its bounds itself.
  if (compression_ == kCompressionNone || UsesBitFields(compression_)) CheckPixelDataSize();
  Bitmap picture(width_, height_, 24);
  if (compression_ == kCompressionRle8 || compression_ == kCompressionRle4) {
    ReadRunLengthRows(picture);
  } else {
    ReadUncompressedRows(picture);
  }
  return picture;
}

void BmpReader::ReadHeaders() {
  // The extra 4 bytes cover the header size at offset 14, which has to be read before the full
  // header length can be checked.
  if (file_.size() < kBmpFileHeaderSize + 4 || file_[0] != 'B' || file_[1] != 'M') Fail();
  pixelOffset_ = ReadU32LE(file_, 10);
  headerSize_ = ReadU32LE(file_, 14);
  if (!IsKnownHeaderSize(headerSize_) || file_.size() < kBmpFileHeaderSize + headerSize_) Fail();
  constexpr std::size_t h = kBmpFileHeaderSize;
  // 64 bits wide, so that negating a height of -2^31 below cannot overflow.
  long long width = 0;
  long long height = 0;
  // This header has unsigned 16-bit sides and 3-byte table entries. It has no compression or
  // colour count, so those members keep their 0.
  if (headerSize_ == kCoreHeaderSize) {
    width = ReadU16LE(file_, h + 4);
    height = ReadU16LE(file_, h + 6);
    bitsPerPixel_ = static_cast<int>(ReadU16LE(file_, h + 10));
    tableEntrySize_ = 3;
  } else {
    // The cast restores the sign: a stored height of 0xFFFFFFFE becomes -2, a top-down picture of
    // 2 rows.
    width = static_cast<std::int32_t>(ReadU32LE(file_, h + 4));
    height = static_cast<std::int32_t>(ReadU32LE(file_, h + 8));
    bitsPerPixel_ = static_cast<int>(ReadU16LE(file_, h + 14));
    // A 16-byte header ends just where the compression field would start, so reading on would take
    // table bytes for header fields.
    if (headerSize_ >= kBmpInfoHeaderSize) {
      compression_ = ReadU32LE(file_, h + 16);
      colorsUsed_ = ReadU32LE(file_, h + 32);
    }
  }
  topDown_ = height < 0;
  height = topDown_ ? -height : height;
  // Bitmap itself accepts sides of 0, so they are refused here; CheckPixelDataSize also needs at
  // least one row for its height_ - 1.
  if (width <= 0 || height <= 0) Fail();
  CheckPictureSize(width, height);
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);

  const bool indexed = bitsPerPixel_ == 1 || bitsPerPixel_ == 4 || bitsPerPixel_ == 8;
  const bool direct = bitsPerPixel_ == 16 || bitsPerPixel_ == 24 || bitsPerPixel_ == 32;
  if (!indexed && !direct) Fail();
  // Each run-length form is tied to its own depth and to bottom-up rows. Bit fields need 16 or 32
  // bits, and a 64-byte header is excluded because it has other fields where the masks would be
  // read.
  const bool compressionFits =
      compression_ == kCompressionNone ||
      (compression_ == kCompressionRle8 && bitsPerPixel_ == 8 && !topDown_) ||
      (compression_ == kCompressionRle4 && bitsPerPixel_ == 4 && !topDown_) ||
      (UsesBitFields(compression_) && (bitsPerPixel_ == 16 || bitsPerPixel_ == 32) &&
       headerSize_ != kOs2HeaderSize);
  if (!compressionFits) Fail();

  tableOffset_ = h + headerSize_;
  if (UsesBitFields(compression_)) {
    // A 40-byte header is followed by its masks; larger headers hold them.
    const std::size_t masksAt = h + kBmpInfoHeaderSize;
    if (headerSize_ == kBmpInfoHeaderSize) {
      // The fourth mask of the alpha variant is stepped over, not used. No colour table is read at
      // these depths, so the moved offset only serves the check that the masks lie inside the
      // file.
      tableOffset_ += compression_ == kCompressionAlphaBitFields ? 16 : 12;
      if (file_.size() < tableOffset_) Fail();
    }
    ReadMasks(masksAt);
  } else if (bitsPerPixel_ == 16) {
    // 5 bits per channel by default.
    ChannelMask red{0x7C00, 10, 31}, green{0x03E0, 5, 31}, blue{0x001F, 0, 31};
    masks_ = {red, green, blue};
  } else if (bitsPerPixel_ == 32) {
    // The top byte belongs to no mask, so whatever it holds is ignored.
    ChannelMask red{0xFF0000, 16, 255}, green{0xFF00, 8, 255}, blue{0xFF, 0, 255};
    masks_ = {red, green, blue};
  }
  // The upper bound keeps the subtraction in CheckPixelDataSize from wrapping and the subspan in
  // ReadRunLengthRows within the file.
  if (pixelOffset_ < kBmpFileHeaderSize + headerSize_ || pixelOffset_ > file_.size()) Fail();
}

void BmpReader::ReadMasks(std::size_t at) {
  for (std::size_t channel = 0; channel < 3; ++channel) {
    ChannelMask& mask = masks_[channel];
    mask.mask = ReadU32LE(file_, at + 4 * channel);
    // The maximum stays 0, which MaskedColor takes as an absent channel. Going on would shift by
    // 32, the zero count of an empty mask, which is undefined.
    if (mask.mask == 0) continue;
    mask.shift = std::countr_zero(mask.mask);
    // For 0x07E0 the shift is 5 and the maximum 63, and 63 & 64 is 0. For 0x0505 the maximum
    // 0x0505 & 0x0506 leaves 0x0504, so the gap is noticed.
    mask.maximum = mask.mask >> mask.shift;
    // Only contiguous masks are meaningful.
    if ((mask.maximum & (mask.maximum + 1)) != 0) Fail();
  }
}

void BmpReader::ReadColorTable() {
  if (bitsPerPixel_ > 8) return;
  const std::size_t full = std::size_t{1} << bitsPerPixel_;
  // At 4 bits a count of 0 or 300 means 16 entries, while 10 means 10. The cap also bounds the
  // resize below.
  const std::size_t count = colorsUsed_ == 0 || colorsUsed_ > full ? full : colorsUsed_;
  if (tableOffset_ + count * tableEntrySize_ > file_.size()) Fail();
  colorTable_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = tableOffset_ + i * tableEntrySize_;
    // Entries are stored blue first; stepping by tableEntrySize_ passes over the fourth byte where
    // there is one.
    colorTable_[i] = {file_[at + 2], file_[at + 1], file_[at]};
  }
}

void BmpReader::CheckPixelDataSize() const {
  // The last row may lack its padding, as some writers leave it out.
  const std::size_t stride = static_cast<std::size_t>(Bitmap::StrideFor(width_, bitsPerPixel_));
  const std::size_t lastRow =
      (static_cast<std::size_t>(width_) * static_cast<std::size_t>(bitsPerPixel_) + 7) / 8;
  // A 3 x 2 picture of 24 bits has a stride of 12 and a last row of 9 bytes, so 21 bytes are
  // enough.
  const std::size_t needed = stride * static_cast<std::size_t>(height_ - 1) + lastRow;
  if (file_.size() - pixelOffset_ < needed) Fail();
}

// The table may be shorter than the depth can index; such pixels become black.
RgbColor BmpReader::TableColor(int index) const {
  return index < static_cast<int>(colorTable_.size()) ? colorTable_[static_cast<std::size_t>(index)]
                                                      : RgbColor{};
}

RgbColor BmpReader::MaskedColor(std::uint32_t pixel) const {
  std::uint8_t channels[3] = {0, 0, 0};
  for (std::size_t c = 0; c < 3; ++c) {
    const ChannelMask& mask = masks_[c];
    // Leaves an absent channel at 0 and avoids dividing by 0.
    if (mask.maximum == 0) continue;
    // Held in 64 bits because a wide mask times 255 would overflow 32.
    const std::uint64_t value = (pixel & mask.mask) >> mask.shift;
    // Scales to 0..255 with rounding: 16 out of 31 gives (4080 + 15) / 31 = 132, and 31 gives 255.
    channels[c] = static_cast<std::uint8_t>((value * 255 + mask.maximum / 2) / mask.maximum);
  }
  return {channels[0], channels[1], channels[2]};
}

void BmpReader::ReadUncompressedRows(Bitmap& picture) const {
  const std::size_t stride = static_cast<std::size_t>(Bitmap::StrideFor(width_, bitsPerPixel_));
  for (int fileRow = 0; fileRow < height_; ++fileRow) {
    // CheckPixelDataSize has already shown that the pixels of all rows lie in the file, so nothing
    // is tested here.
    const std::uint8_t* row =
        file_.data() + pixelOffset_ + static_cast<std::size_t>(fileRow) * stride;
    const int y = PictureRow(fileRow);
    for (int x = 0; x < width_; ++x) {
      RgbColor color;
      switch (bitsPerPixel_) {
        case 1:
          color = TableColor((row[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          color = TableColor((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F);
          break;
        case 8:
          color = TableColor(row[x]);
          break;
        case 16:
          color = MaskedColor(row[2 * std::ptrdiff_t{x}] |
                              (std::uint32_t{row[2 * std::ptrdiff_t{x} + 1]} << 8));
          break;
        case 24:
          color = {row[3 * std::ptrdiff_t{x} + 2], row[3 * std::ptrdiff_t{x} + 1],
                   row[3 * std::ptrdiff_t{x}]};
          break;
        default:
          color = MaskedColor(ReadU32LE(ByteView(row + 4 * std::ptrdiff_t{x}, 4), 0));
      }
      picture.SetPixelColor(x, y, color);
    }
  }
}

void BmpReader::ReadRunLengthRows(Bitmap& picture) const {
  // Pixels not reached keep colour-table entry 0.
  const RgbColor background = TableColor(0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x)
      picture.SetPixelColor(x, y, background);
  }
  const bool fourBit = compression_ == kCompressionRle4;
  const ByteView data = file_.subspan(pixelOffset_);
  std::size_t at = 0;
  int x = 0;
  int row = 0;  // file order: bottom row first
  // Pixels beyond the row's end are dropped; x never grows past the width.
  auto put = [&](int index) {
    if (x >= width_) return;
    picture.SetPixelColor(x, PictureRow(row), TableColor(index));
    ++x;
  };
  // Every command needs two bytes. The row test matters because line ends and moves can carry
  // `row` past the top, where PictureRow would turn negative.
  while (at + 1 < data.size() && row < height_) {
    const int count = data[at];
    const int value = data[at + 1];
    at += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its value, high half first: the bytes 05 2A give
      // 2, A, 2, A, 2.
      for (int i = 0; i < count && x < width_; ++i)
        put(fourBit ? ((i & 1) != 0 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up
      if (at + 1 >= data.size()) break;
      // Clamped so that x never exceeds the width; skipped pixels keep the background painted
      // above.
      x = std::min(x + data[at], width_);
      row += data[at + 1];
      at += 2;
    } else {  // `value` pixels given one by one, padded to a 16-bit boundary
      const std::size_t bytes =
          fourBit ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
      // Data that ends early is no error here: decoding stops and the pixels set so far are kept.
      if (at + bytes > data.size()) break;
      for (int i = 0; i < value; ++i) {
        const int byte =
            data[at + (fourBit ? static_cast<std::size_t>(i / 2) : static_cast<std::size_t>(i))];
        put(fourBit ? ((i & 1) != 0 ? byte & 0x0F : byte >> 4) : byte);
      }
      // Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, so 4 are passed over. If the padding byte is
      // missing, the loop condition ends the decoding.
      at += bytes + (bytes & 1);
    }
  }
}

Bitmap DecodeBmp(ByteView file) {
  BmpReader reader(file);
  return reader.Read();
}

}  // namespace sealmaker::picture
