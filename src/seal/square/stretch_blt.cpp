// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/stretch_blt.h"

#include <cstdint>
#include <vector>

namespace sealmaker::seal {
namespace {

// The source pixels [begin, end) that make destination pixel j of an axis.
struct SourceSpan {
  int begin;
  int end;
};

// Integer division rounding toward minus infinity (b > 0).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Pixels are mapped by their centres. Shrinking, source pixel i falls into destination pixel
// floor((i + 1/2) * destination / source), so destination pixel j gathers the source pixels from
// ceil(j * source / destination - 1/2) up to where pixel j + 1 starts; the outermost source pixels
// keep a destination pixel of their own. Growing, destination pixel j repeats source pixel
// floor((j + 1/2) * source / destination).
std::vector<SourceSpan> SourceSpans(int sourceLength, int destinationLength) {
  const std::int64_t source = sourceLength;
  const std::int64_t destination = destinationLength;
  const auto firstSourceOf = [&](std::int64_t j) {
    // ceil((2 j source - destination) / (2 destination))
    return -FloorDiv(destination - 2 * j * source, 2 * destination);
  };
  std::vector<SourceSpan> spans(static_cast<std::size_t>(destinationLength));
  for (std::int64_t j = 0; j < destination; ++j) {
    SourceSpan& span = spans[static_cast<std::size_t>(j)];
    if (destination <= source) {
      span.begin = static_cast<int>(firstSourceOf(j));
      span.end = static_cast<int>(j + 1 == destination ? source : firstSourceOf(j + 1));
    } else {
      span.begin = static_cast<int>((2 * j + 1) * source / (2 * destination));
      span.end = span.begin + 1;
    }
  }
  return spans;
}

}  // namespace

QImage StretchBltBlackOnWhite(const QImage& source, QSize size) {
  if (source.isNull() || size.isEmpty()) return {};
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  QImage result(size, QImage::Format_RGB32);
  if (result.isNull()) return {};
  const std::vector<SourceSpan> columns = SourceSpans(src.width(), size.width());
  const std::vector<SourceSpan> rows = SourceSpans(src.height(), size.height());

  std::vector<QRgb> combined(static_cast<std::size_t>(size.width()));
  for (int y = 0; y < size.height(); ++y) {
    combined.assign(combined.size(), 0xFFFFFFFFu);
    for (int sy = rows[static_cast<std::size_t>(y)].begin;
         sy < rows[static_cast<std::size_t>(y)].end; ++sy) {
      const auto* sourceRow = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
      for (std::size_t x = 0; x < combined.size(); ++x) {
        for (int sx = columns[x].begin; sx < columns[x].end; ++sx)
          combined[x] &= sourceRow[sx];
      }
    }
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (std::size_t x = 0; x < combined.size(); ++x)
      row[x] = combined[x] | 0xFF000000u;
  }
  return result;
}

}  // namespace sealmaker::seal
