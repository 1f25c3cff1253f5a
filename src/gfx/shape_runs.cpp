// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/shape_runs.h"

#include <algorithm>
#include <cstring>

#include "gfx/drawn_tiles.h"

namespace sealmaker::gfx {
namespace {

// Runs kept at most (16 bytes each); a pass's rings and lines need a few tens of thousands.
constexpr std::int64_t kMaxKeptRuns = std::int64_t{2} << 20;

// Reads the runs of pixels that are not zero out of the tiles of `reach` that are not blank, and
// makes those pixels zero again. Runs are cut at tile edges.
std::vector<ShapeRuns::Run> TakeRuns(QImage& blank, const DrawnTiles& reach) {
  std::vector<ShapeRuns::Run> runs;
  uchar* const bits = blank.bits();
  const qsizetype stride = blank.bytesPerLine();
  for (int row = 0; row < reach.Rows(); ++row) {
    for (int column = 0; column < reach.Columns(); ++column) {
      if (reach.Blank(column, row)) continue;
      const QRect tile = reach.TileRect(column, row);
      for (int y = tile.top(); y <= tile.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        int x = tile.left();
        while (x <= tile.right()) {
          if (line[x] == 0) {
            ++x;
            continue;
          }
          const int start = x;
          while (x <= tile.right() && line[x] != 0)
            ++x;
          std::fill(line + start, line + x, QRgb{0});
          runs.push_back({y, start, x - start, 0});
        }
      }
    }
  }
  return runs;
}

}  // namespace

void ShapeRuns::StartPass(QSize bitmapSize) {
  ++pass_;
  // Runs are cut to the bitmap they were found on, and are written without clipping.
  const bool resized = bitmapSize != bitmapSize_;
  bitmapSize_ = bitmapSize;
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (resized || it->lastPass < pass_ - 1) {
      keptRuns_ -= static_cast<std::int64_t>(it->runs.size());
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
}

const std::vector<ShapeRuns::Run>& ShapeRuns::Get(const QByteArray& key, QImage& blank,
                                                  const DrawnTiles& reach, const Paint& paint) {
  return Get(key, [&] {
    {
      QPainter painter(&blank);
      painter.setRenderHint(QPainter::Antialiasing, false);
      paint(painter, QColor(Qt::black));
    }
    return TakeRuns(blank, reach);
  });
}

const std::vector<ShapeRuns::Run>& ShapeRuns::Get(const QByteArray& key, const MakeRuns& make) {
  const auto found = kept_.find(key);
  if (found != kept_.end()) {
    found->lastPass = pass_;
    return found->runs;
  }
  unkept_ = make();
  const auto count = static_cast<std::int64_t>(unkept_.size());
  if (keptRuns_ + count > kMaxKeptRuns) return unkept_;
  keptRuns_ += count;
  return kept_.insert(key, {std::move(unkept_), pass_})->runs;
}

}  // namespace sealmaker::gfx
