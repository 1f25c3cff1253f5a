// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bitmap.h"

#include "picture/picture_error.h"
#include "picture/picture_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace sealmaker::picture {
namespace {

// Keeps a picture's pixels in padded rows and moves them between QImage, indexed and 24-bit form.
// The constructor settles size, depth and a zeroed buffer; the other methods find rows through
// ScanLine and Stride, so the dimensions and the buffer must stay in step. Indexed pixels get
// their colour from the table, whose fixed length of 2^bits lets look-ups go without a range test.
// The pixel accessors do not check x and y, so callers must keep them inside the picture.
bool IsSupportedBitCount(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

RgbColor RgbOf(QRgb rgb) {
  return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
          static_cast<std::uint8_t>(qBlue(rgb))};
}

// The result can be shorter than the depth allows, as a QImage may carry a partial table;
// SetColorTable pads it.
std::vector<RgbColor> TableOf(const QImage& image) {
  std::vector<RgbColor> table;
  for (QRgb rgb : image.colorTable())
    table.push_back(RgbOf(rgb));
  return table;
}

// `entries` must not exceed the size of `table`, since the subscript is unchecked.
QList<QRgb> QtTableOf(const std::vector<RgbColor>& table, int entries) {
  QList<QRgb> qtTable;
  for (int i = 0; i < entries; ++i) {
    const RgbColor c = table[static_cast<std::size_t>(i)];
    qtTable.append(qRgb(c.red, c.green, c.blue));
  }
  return qtTable;
}

Bitmap FromMonoImage(const QImage& image) {
  // Format_MonoLSB holds the leftmost pixel in the lowest bit; the conversion brings both mono
  // formats to the bit order of Bitmap rows.
  const QImage mono = image.convertToFormat(QImage::Format_Mono);
  Bitmap bitmap(mono.width(), mono.height(), 1);
  // Only the bytes that hold pixels are copied, because QImage and Bitmap each choose their own
  // row padding: 10 pixels take (10 + 7) / 8 = 2 bytes.
  const int rowBytes = (mono.width() + 7) / 8;
  for (int y = 0; y < mono.height(); ++y)
    std::memcpy(bitmap.ScanLine(y), mono.constScanLine(y), rowBytes);
  bitmap.SetColorTable(TableOf(mono));
  return bitmap;
}

Bitmap FromIndexed8Image(const QImage& image) {
  Bitmap bitmap(image.width(), image.height(), 8);
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(bitmap.ScanLine(y), image.constScanLine(y),
                static_cast<std::size_t>(image.width()));
  }
  // Padding the table to 256 entries gives a colour, black, even to indexes beyond the image's own
  // table.
  bitmap.SetColorTable(TableOf(image));
  return bitmap;
}

Bitmap FromTrueColorImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Bitmap bitmap(rgb.width(), rgb.height(), 24);
  for (int y = 0; y < rgb.height(); ++y) {
    const std::uint8_t* source = rgb.constScanLine(y);
    std::uint8_t* target = bitmap.ScanLine(y);
    for (std::ptrdiff_t x = 0; x < rgb.width(); ++x) {
      // Format_RGB888 puts red first, so the outer bytes trade places: 10, 20, 30 is stored as 30,
      // 20, 10.
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return bitmap;
}

}  // namespace

Bitmap::Bitmap(int width, int height, int bitsPerPixel) {
  // Size and depth are checked before the allocation, so a refused bitmap never claims pixel
  // memory.
  CheckPictureSize(width, height);
  if (!IsSupportedBitCount(bitsPerPixel)) {
    throw PictureError(PictureErrorCode::kUnsupportedBitsPerPixel, {QString::number(bitsPerPixel)});
  }
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  // Stride() reads width_ and bitsPerPixel_, so they must be set by now. A 5 x 2 bitmap of 24 bits
  // has a stride of (120 + 31) / 32 * 4 = 16 and takes 32 bytes.
  pixels_.assign(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height), 0);
  if (IsIndexed()) colorTable_.assign(std::size_t{1} << bitsPerPixel, RgbColor{});
}

Bitmap Bitmap::FromQImage(const QImage& image) {
  if (image.isNull()) return Bitmap();
  // Checked ahead of the helpers, whose format conversion would otherwise copy an oversized image
  // first.
  CheckPictureSize(image.width(), image.height());
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return FromMonoImage(image);
    case QImage::Format_Indexed8:
      return FromIndexed8Image(image);
    default:
      return FromTrueColorImage(image);
  }
}

QImage Bitmap::ToQImage() const {
  // A bitmap with one side of 0 becomes a null image as well, so its other side and its depth are
  // lost on the way back.
  if (IsEmpty()) return QImage();
  if (bitsPerPixel_ == 24) {
    QImage image(width_, height_, QImage::Format_RGB888);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* source = ScanLine(y);
      std::uint8_t* target = image.scanLine(y);
      for (std::ptrdiff_t x = 0; x < width_; ++x) {
        target[3 * x] = source[3 * x + 2];
        target[3 * x + 1] = source[3 * x + 1];
        target[3 * x + 2] = source[3 * x];
      }
    }
    return image;
  }
  // Format_Mono shares the bit order of 1-bit rows, so whole bytes can be copied.
  if (bitsPerPixel_ == 1) {
    QImage image(width_, height_, QImage::Format_Mono);
    image.setColorTable(QtTableOf(colorTable_, 2));
    for (int y = 0; y < height_; ++y)
      std::memcpy(image.scanLine(y), ScanLine(y), (width_ + 7) / 8);
    return image;
  }
  QImage image(width_, height_, QImage::Format_Indexed8);
  image.setColorTable(QtTableOf(colorTable_, static_cast<int>(colorTable_.size())));
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* target = image.scanLine(y);
    // PixelIndex widens 4-bit pixels to a byte, which lets 4 and 8 bits share this loop.
    for (int x = 0; x < width_; ++x)
      target[x] = static_cast<std::uint8_t>(PixelIndex(x, y));
  }
  return image;
}

void Bitmap::SetColorTable(std::vector<RgbColor> table) {
  if (!IsIndexed()) return;
  // Keeps the table at 2, 16 or 256 entries, which PixelColor and ConvertedTo24Bit rely on when
  // they index it.
  table.resize(std::size_t{1} << bitsPerPixel_, RgbColor{});
  colorTable_ = std::move(table);
}

int Bitmap::PixelIndex(int x, int y) const {
  const std::uint8_t* row = ScanLine(y);
  switch (bitsPerPixel_) {
    case 1:
      // x >> 3 picks the byte and 7 - (x & 7) the shift: pixel 10 is in byte 1, shifted right by
      // 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      // Even pixels sit in the high half: pixel 4 is byte 2 shifted by 4, pixel 5 the same byte
      // unshifted.
      return (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
    default:
      return row[x];
  }
}

void Bitmap::SetPixelIndex(int x, int y, int index) {
  std::uint8_t* row = ScanLine(y);
  switch (bitsPerPixel_) {
    case 1: {
      const int shift = 7 - (x & 7);
      // The old bit is cleared first so that index 0 can replace 1; the seven neighbours keep
      // their values.
      row[x >> 3] =
          static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
      break;
    }
    case 4: {
      const int shift = (x & 1) != 0 ? 0 : 4;
      // Writing index 3 to an odd pixel of byte 0xAB gives (0xAB & 0xF0) | 0x03 = 0xA3, so the
      // left neighbour survives.
      row[x >> 1] =
          static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
      break;
    }
    default:
      row[x] = static_cast<std::uint8_t>(index);
  }
}

RgbColor Bitmap::PixelColor(int x, int y) const {
  if (IsIndexed()) return colorTable_[static_cast<std::size_t>(PixelIndex(x, y))];
  const std::uint8_t* pixel = ScanLine(y) + 3 * std::ptrdiff_t{x};
  return {pixel[2], pixel[1], pixel[0]};
}

void Bitmap::SetPixelColor(int x, int y, RgbColor color) {
  std::uint8_t* pixel = ScanLine(y) + 3 * std::ptrdiff_t{x};
  pixel[0] = color.blue;
  pixel[1] = color.green;
  pixel[2] = color.red;
}

// The depth is chosen once per row, not once per pixel as in PixelIndex. The size of `indexes`
// decides how many pixels are read, so it must not exceed the row's width.
void Bitmap::UnpackIndexRow(const std::uint8_t* row, std::vector<int>& indexes) const {
  const int width = static_cast<int>(indexes.size());
  switch (bitsPerPixel_) {
    case 8:
      for (int x = 0; x < width; ++x)
        indexes[static_cast<std::size_t>(x)] = row[x];
      break;
    case 4:
      for (int x = 0; x < width; ++x)
        indexes[static_cast<std::size_t>(x)] = (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
      break;
    default:
      for (int x = 0; x < width; ++x)
        indexes[static_cast<std::size_t>(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

Bitmap Bitmap::ConvertedTo24Bit() const {
  if (bitsPerPixel_ == 24) return *this;
  // Row by row through the colour table: a damaged GIF can declare a frame of up to 16384 x 16384
  // pixels, so this must not cost more than a table look-up per pixel.
  Bitmap result(width_, height_, 24);
  // Reused for all rows; its size tells UnpackIndexRow the width.
  std::vector<int> indexes(static_cast<std::size_t>(width_));
  const auto stride = static_cast<std::size_t>(Stride());
  const auto targetStride = static_cast<std::size_t>(result.Stride());
  // A frame 0 pixels wide has rows of no bytes and no pixel memory at all: memcmp and memcpy
  // must not be handed its null rows, even for 0 bytes.
  for (int y = 0; y < height_ && stride > 0; ++y) {
    // A row equal to the one above (the rows a damaged frame never reached, a plain background)
    // is copied rather than converted again.
    if (y > 0 && std::memcmp(ScanLine(y), ScanLine(y - 1), stride) == 0) {
      // Equal source rows look up the same table, so the finished row above is the answer. The
      // comparison includes the padding, where a difference merely costs a fresh conversion.
      std::memcpy(result.ScanLine(y), result.ScanLine(y - 1), targetStride);
      continue;
    }
    UnpackIndexRow(ScanLine(y), indexes);
    std::uint8_t* target = result.ScanLine(y);
    for (int index : indexes) {
      const RgbColor color = colorTable_[static_cast<std::size_t>(index)];
      *target++ = color.blue;
      *target++ = color.green;
      *target++ = color.red;
    }
  }
  // The new bitmap starts with default transparency, so the setting is carried over field by
  // field. In the automatic mode a monochrome source reports white, while its 24-bit copy reports
  // the bottom-left pixel.
  result.transparent_ = transparent_;
  result.fixedTransparentColor_ = fixedTransparentColor_;
  result.transparentColor_ = transparentColor_;
  return result;
}

Bytes Bitmap::BottomUpRows24() const {
  // Recurses once at most, as the converted copy has 24 bits.
  if (bitsPerPixel_ != 24) return ConvertedTo24Bit().BottomUpRows24();
  const Bitmap& source = *this;
  const std::size_t stride = static_cast<std::size_t>(StrideFor(width_, 24));
  Bytes rows(stride * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    // With a height of 3, row 0 goes to slot 2 and row 2 to slot 0.
    std::memcpy(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride,
                source.ScanLine(y), stride);
  }
  return rows;
}

Color Bitmap::TransparentColor() const {
  if (fixedTransparentColor_) return transparentColor_;
  if (IsMonochrome()) return kClWhite | kTransparentColorMarker;
  // Must come before the pixel read, which would ask for row -1 when the height is 0.
  if (IsEmpty()) return kTransparentColorMarker;
  return PixelColor(0, height_ - 1).ToColor() | kTransparentColorMarker;
}

// Chooses the colour only; whether the bitmap counts as transparent is still up to SetTransparent.
void Bitmap::SetTransparentColor(Color color) {
  fixedTransparentColor_ = true;
  transparentColor_ = color;
}

}  // namespace sealmaker::picture
