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

// `runs` sorted row after row and left to right, runs of one colour that meet joined: the tiles
// cut them, and a pass drawn band by band takes them in row order.
ShapeRuns::Runs InRowOrder(ShapeRuns::Runs runs) {
  std::sort(runs.begin(), runs.end(), [](const ShapeRuns::Run& a, const ShapeRuns::Run& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  ShapeRuns::Runs joined;
  joined.reserve(runs.size());
  for (const ShapeRuns::Run& run : runs) {
    if (!joined.empty()) {
      ShapeRuns::Run& last = joined.back();
      if (last.y == run.y && last.x + last.length == run.x && last.colour == run.colour) {
        last.length += run.length;
        continue;
      }
    }
    joined.push_back(run);
  }
  return joined;
}

}  // namespace

void ShapeRuns::StartPass(QSize bitmapSize) {
  ++pass_;
  // Runs are cut to the bitmap they were found on, and are written without clipping.
  const bool resized = bitmapSize != bitmapSize_;
  bitmapSize_ = bitmapSize;
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (resized || it->lastPass < pass_ - 1) {
      keptRuns_ -= static_cast<std::int64_t>(it->runs->size());
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<const ShapeRuns::Runs> ShapeRuns::Get(const QByteArray& key, QImage& blank,
                                                      const MarkReach& markReach,
                                                      const Paint& paint) {
  return Get(key, [&] {
    {
      QPainter painter(&blank);
      painter.setRenderHint(QPainter::Antialiasing, false);
      paint(painter, QColor(Qt::black));
    }
    DrawnTiles reach;
    reach.ResetBlank(blank.width(), blank.height());
    markReach(reach);
    return TakeRuns(blank, reach);
  });
}

std::shared_ptr<const ShapeRuns::Runs> ShapeRuns::Get(const QByteArray& key, const MakeRuns& make) {
  const auto found = kept_.find(key);
  if (found != kept_.end()) {
    found->lastPass = pass_;
    return found->runs;
  }
  auto runs = std::make_shared<const Runs>(InRowOrder(make()));
  const auto count = static_cast<std::int64_t>(runs->size());
  if (keptRuns_ + count <= kMaxKeptRuns) {
    keptRuns_ += count;
    kept_.insert(key, {runs, pass_});
  }
  return runs;
}

}  // namespace sealmaker::gfx
