// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/keyed_stretch.h"

#include <algorithm>

namespace sealmaker::gfx {

// Prepares a nearest-pixel stretch once, then reads it back as runs of colour. The constructor
// converts the source to RGB32, finds the span of non-key pixels in each source row and maps each
// visible column to a source column. Runs goes through ForEachRow, which uses both tables, and
// joins neighbours of equal colour. The spans are built from the converted source_, so source_
// must stay declared before spans_.
KeyedStretch::KeyedStretch(const Rect& destination, const QRect& visible, const QImage& source,
                           QRgb key)
    : destination_(destination),
      visible_(visible),
      source_(source.convertToFormat(QImage::Format_RGB32)),
      key_(key),
      spans_(NonKeySpans(source_, key)),
      sourceColumn_(static_cast<size_t>(std::max(visible.width(), 0))) {
  // The nearest source column of each visible destination column, worked out once; it never
  // decreases, so a row's non-key span maps to one run of destination columns.
  for (int x = visible.left(); x <= visible.right(); ++x) {
    // Worked in 64 bits so that the product with the source width cannot overflow. Three source
    // columns over seven destination columns give 0, 0, 0, 1, 1, 2, 2.
    const std::int64_t dx = std::int64_t{x} - destination.left;
    sourceColumn_[static_cast<size_t>(x - visible.left())] =
        static_cast<int>(dx * source_.width() / destination.Width());
  }
}

std::vector<KeyedStretch::ColumnSpan> KeyedStretch::NonKeySpans(const QImage& source, QRgb key) {
  std::vector<ColumnSpan> spans(static_cast<size_t>(source.height()), ColumnSpan{1, 0});
  for (int y = 0; y < source.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      // The pixel is made opaque before it is compared, so only a key with alpha 255 can match.
      if ((row[x] | 0xFF000000u) == key) continue;
      ColumnSpan& span = spans[static_cast<size_t>(y)];
      if (span.first > span.last) span.first = x;
      span.last = x;
    }
  }
  return spans;
}

std::vector<ShapeRuns::Run> KeyedStretch::Runs() const {
  std::vector<ShapeRuns::Run> runs;
  ForEachRow([&](int y, int from, int to, const auto& pixel) {
    for (int x = from; x < to; ++x) {
      const QRgb colour = pixel(x);
      if (colour == key_) continue;
      if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().length == x &&
          runs.back().colour == colour) {
        ++runs.back().length;
      } else {
        runs.push_back({y, x, 1, colour});
      }
    }
  });
  return runs;
}

}  // namespace sealmaker::gfx
