// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/gdi_types.h"
#include "gfx/shape_runs.h"

namespace sealmaker::gfx {

// The keyed blit's stretch, the one every canvas draws a picture by: `source` stretched onto
// `destination` by nearest pixel (destination column x takes source column
// (x - left) * source width div destination width, rows likewise), its pixels exactly equal to
// `key` left out. It hands out the rows of the pixels that land on `visible`, a part of the
// destination (for a bitmap: the part inside it). Source pixels count as opaque whatever their
// alpha. The destination must not be empty.
class KeyedStretch {
 public:
  KeyedStretch(const Rect& destination, const QRect& visible, const QImage& source, QRgb key);

  // Calls row(y, from, to, pixel) for each row y of `visible` with a pixel that is not the key:
  // the columns from..to-1 run from its first to its last such pixel, pixel(x) giving the stretched
  // pixel (opaque) at column x there, which may be the key.
  template <typename Row>
  void ForEachRow(const Row& row) const {
    for (int y = visible_.top(); y <= visible_.bottom(); ++y) {
      const std::int64_t dy = std::int64_t{y} - destination_.top;
      const int sy = static_cast<int>(dy * source_.height() / destination_.Height());
      const ColumnSpan span = spans_[static_cast<size_t>(sy)];
      const auto first = std::lower_bound(sourceColumn_.begin(), sourceColumn_.end(), span.first);
      const auto end = std::upper_bound(first, sourceColumn_.end(), span.last);
      if (first == end) continue;
      const auto* sourceRow = reinterpret_cast<const QRgb*>(source_.constScanLine(sy));
      const int from = visible_.left() + static_cast<int>(first - sourceColumn_.begin());
      const int to = visible_.left() + static_cast<int>(end - sourceColumn_.begin());
      row(y, from, to, [&](int x) {
        return sourceRow[sourceColumn_[static_cast<size_t>(x - visible_.left())]] | 0xFF000000u;
      });
    }
  }

  // The pixels that are not the key as runs of one colour along the rows, row by row from the
  // top, each row from the left.
  std::vector<ShapeRuns::Run> Runs() const;

 private:
  // The columns from the first to the last pixel of a source row that is not the key; empty
  // (first > last) for a row of key pixels only.
  struct ColumnSpan {
    int first;
    int last;
  };
  static std::vector<ColumnSpan> NonKeySpans(const QImage& source, QRgb key);

  Rect destination_;
  QRect visible_;
  QImage source_;  // RGB32
  QRgb key_;
  std::vector<ColumnSpan> spans_;
  std::vector<int> sourceColumn_;  // of each visible column
};

}  // namespace sealmaker::gfx
