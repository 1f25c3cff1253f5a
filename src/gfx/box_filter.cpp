#include "gfx/box_filter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sealmaker::gfx {
namespace {

constexpr int kBytesPerSourcePixel = 4;  // RGB32: blue, green, red, unused (little endian)
// The bytes of one 3-pixel-wide block of a row.
constexpr std::ptrdiff_t kBytesPerBlock = std::ptrdiff_t{3} * kBytesPerSourcePixel;

// Adds the three source rows column by column: sums[i] for each byte of 3 x columns pixels.
void SumThreeRows(const uchar* row0, const uchar* row1, const uchar* row2, int byteCount,
                  std::uint16_t* sums) {
  for (int i = 0; i < byteCount; ++i) {
    sums[i] = static_cast<std::uint16_t>(row0[i] + row1[i] + row2[i]);
  }
}

}  // namespace

void Downsample3x3(int columns, int rows, const QImage& source, QImage& destination) {
  if (columns <= 0 || rows <= 0) return;
  if (source.format() != QImage::Format_RGB32 || source.width() < 3 * columns ||
      source.height() < 3 * rows) {
    throw std::invalid_argument("Downsample3x3: the source must be RGB32 and three times as large");
  }
  if (destination.format() != QImage::Format_RGB888 || destination.width() < columns ||
      destination.height() < rows) {
    throw std::invalid_argument("Downsample3x3: the destination must be RGB888 and large enough");
  }
  const int sourceBytes = 3 * columns * kBytesPerSourcePixel;
  std::vector<std::uint16_t> sums(static_cast<size_t>(sourceBytes));
  for (int y = 0; y < rows; ++y) {
    SumThreeRows(source.constScanLine(3 * y), source.constScanLine(3 * y + 1),
                 source.constScanLine(3 * y + 2), sourceBytes, sums.data());
    uchar* out = destination.scanLine(y);
    const std::uint16_t* block = sums.data();
    for (int x = 0; x < columns; ++x, block += kBytesPerBlock, out += 3) {
      // Source bytes are blue, green, red; RGB888 wants red, green, blue.
      for (int c = 0; c < 3; ++c) {
        const int sum =
            block[c] + block[c + kBytesPerSourcePixel] + block[c + 2 * kBytesPerSourcePixel];
        out[2 - c] = static_cast<uchar>(sum / 9);
      }
    }
  }
}

void DownsamplePremultiplied3x3(int columns, int rows, const QImage& source, QImage& destination) {
  if (columns <= 0 || rows <= 0) return;
  if (source.format() != QImage::Format_ARGB32_Premultiplied || source.width() < 3 * columns ||
      source.height() < 3 * rows) {
    throw std::invalid_argument(
        "DownsamplePremultiplied3x3: the source must be ARGB32_Premultiplied and three times as "
        "large");
  }
  if (destination.format() != QImage::Format_ARGB32 || destination.width() < columns ||
      destination.height() < rows) {
    throw std::invalid_argument(
        "DownsamplePremultiplied3x3: the destination must be ARGB32 and large enough");
  }
  const int sourceBytes = 3 * columns * kBytesPerSourcePixel;
  std::vector<std::uint16_t> sums(static_cast<size_t>(sourceBytes));
  constexpr int kAlpha = 3;  // byte order blue, green, red, alpha (little endian)
  for (int y = 0; y < rows; ++y) {
    SumThreeRows(source.constScanLine(3 * y), source.constScanLine(3 * y + 1),
                 source.constScanLine(3 * y + 2), sourceBytes, sums.data());
    auto* out = reinterpret_cast<QRgb*>(destination.scanLine(y));
    const std::uint16_t* block = sums.data();
    for (int x = 0; x < columns; ++x, block += kBytesPerBlock) {
      int channel[4];
      for (int c = 0; c < 4; ++c) {
        channel[c] =
            block[c] + block[c + kBytesPerSourcePixel] + block[c + 2 * kBytesPerSourcePixel];
      }
      const int alphaSum = channel[kAlpha];
      if (alphaSum == 0) {
        out[x] = 0;
        continue;
      }
      // Premultiplied colour sum over alpha sum, rounded, is the straight colour.
      auto straight = [&](int c) {
        return std::min(255, (channel[c] * 255 + alphaSum / 2) / alphaSum);
      };
      out[x] = qRgba(straight(2), straight(1), straight(0), (alphaSum + 4) / 9);
    }
  }
}

}  // namespace sealmaker::gfx
