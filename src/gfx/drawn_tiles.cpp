// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/drawn_tiles.h"

#include <algorithm>
#include <cmath>

namespace sealmaker::gfx {
namespace {

// Room for the rasteriser's rounding and for the curves that stand in for an ellipse, which
// stray from it by a small fraction of its radius.
double OutlineMargin(double largerRadius) {
  return 2.0 + 0.001 * largerRadius;
}

// The least and the greatest square of the ellipse's norm, ((x - cx) / a)^2 + ((y - cy) / b)^2,
// over a rectangle: the least where the centre is clamped into it, the greatest at a corner.
struct NormRange {
  double least;
  double greatest;
};

double Squared(double v) {
  return v * v;
}

NormRange NormSquaredOver(const QRectF& area, double cx, double cy, double a, double b) {
  const double nearX = std::clamp(cx, area.left(), area.right());
  const double nearY = std::clamp(cy, area.top(), area.bottom());
  const double farX = std::max(std::abs(area.left() - cx), std::abs(area.right() - cx));
  const double farY = std::max(std::abs(area.top() - cy), std::abs(area.bottom() - cy));
  return {Squared((nearX - cx) / a) + Squared((nearY - cy) / b),
          Squared(farX / a) + Squared(farY / b)};
}

}  // namespace

void DrawnTiles::Reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTileSide - 1) / kTileSide;
  rows_ = (height_ + kTileSide - 1) / kTileSide;
  blank_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
}

void DrawnTiles::ResetBlank(int width, int height) {
  Reset(width, height);
  std::fill(blank_.begin(), blank_.end(), std::uint8_t{1});
}

QRect DrawnTiles::TileRect(int column, int row) const {
  const int left = column * kTileSide;
  const int top = row * kTileSide;
  return QRect(QPoint(left, top), QPoint(std::min(left + kTileSide, width_) - 1,
                                         std::min(top + kTileSide, height_) - 1));
}

QRect DrawnTiles::TilesOver(const QRect& area) const {
  const QRect inside = area & QRect(0, 0, width_, height_);
  if (inside.isEmpty()) return {};
  return QRect(QPoint(inside.left() / kTileSide, inside.top() / kTileSide),
               QPoint(inside.right() / kTileSide, inside.bottom() / kTileSide));
}

void DrawnTiles::MarkDrawn(const QRect& area) {
  const QRect tiles = TilesOver(area);
  for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
    for (int column = tiles.left(); column <= tiles.right(); ++column) {
      blank_[Index(column, row)] = 0;
    }
  }
}

void DrawnTiles::MarkDrawn(const QRectF& area) {
  // Cut to the bitmap first: typed sizes can place shapes far beyond what an int holds.
  const QRectF inside = area & QRectF(0, 0, width_, height_);
  if (!inside.isEmpty()) MarkDrawn(inside.toAlignedRect());
}

void DrawnTiles::MarkEllipseOutline(const QRectF& ellipse, double penWidth) {
  const double a = ellipse.width() / 2.0;
  const double b = ellipse.height() / 2.0;
  const double reach = std::max(penWidth, 1.0) / 2.0 + OutlineMargin(std::max(a, b));
  const QRectF box = ellipse.adjusted(-reach, -reach, reach, reach);
  const double smaller = std::min(a, b);
  if (!(smaller > 0.0)) {
    MarkDrawn(box);
    return;
  }
  // The norm changes by at most 1 / smaller per pixel of distance, so a point whose norm differs
  // from 1 by more than reach / smaller lies farther than reach from the outline.
  const double cx = ellipse.center().x();
  const double cy = ellipse.center().y();
  const double outside = Squared(1.0 + reach / smaller);
  const double inside = reach < smaller ? Squared(1.0 - reach / smaller) : -1.0;
  const QRectF onBitmap = box & QRectF(0, 0, width_, height_);
  if (onBitmap.isEmpty()) return;
  const QRect tiles = TilesOver(onBitmap.toAlignedRect());
  for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
    for (int column = tiles.left(); column <= tiles.right(); ++column) {
      const QRect tile = TileRect(column, row);
      const QRectF covered(tile.left(), tile.top(), tile.width(), tile.height());
      const NormRange norm = NormSquaredOver(covered, cx, cy, a, b);
      if (norm.least > outside || norm.greatest < inside) continue;
      blank_[Index(column, row)] = 0;
    }
  }
}

}  // namespace sealmaker::gfx
