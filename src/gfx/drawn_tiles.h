// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRectF>
#include <cstdint>
#include <vector>

namespace sealmaker::gfx {

// Which square tiles of a bitmap are known to hold only the background (every pixel the value a
// white fill writes), so that clearing and box-filtering can skip them. A tile is blank only when
// a background fill covered it whole and nothing was drawn into it since; every drawing call marks
// the tiles it may touch as drawn, erring on the side of too many.
//
// Tiles are kTileSide working pixels square, a multiple of 3, so a tile holds whole blocks of the
// box filter and its output lies in whole output pixels.
class DrawnTiles {
 public:
  static constexpr int kTileSide = 48;

  // Every tile drawn: the pixels of a new bitmap are unknown.
  void Reset(int width, int height);
  // Every tile blank: for tiles that start empty and are marked with what a shape may reach.
  void ResetBlank(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Blank(int column, int row) const { return blank_[Index(column, row)] != 0; }
  void SetBlank(int column, int row) { blank_[Index(column, row)] = 1; }
  // The tile's pixels, cut at the bitmap's right and bottom edges.
  QRect TileRect(int column, int row) const;
  // The tiles that `area` (in pixels) overlaps, cut at the bitmap's edges; empty when none.
  QRect TilesOver(const QRect& area) const;

  // Marks as drawn every tile that `area` overlaps.
  void MarkDrawn(const QRect& area);
  void MarkDrawn(const QRectF& area);
  // Marks the tiles a stroke of `penWidth` along the ellipse inscribed in `ellipse` may touch:
  // the band around the outline, not the inside nor the corners.
  void MarkEllipseOutline(const QRectF& ellipse, double penWidth);

 private:
  int Index(int column, int row) const { return row * columns_ + column; }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::uint8_t> blank_;
};

}  // namespace sealmaker::gfx
