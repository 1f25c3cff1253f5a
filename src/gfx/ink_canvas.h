// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <vector>

#include "gfx/outline_canvas.h"

namespace sealmaker::gfx {

// A canvas that keeps where ink goes instead of drawing it: each glyph's outline in canvas
// coordinates, and each ellipse with its pen. What it keeps comes from the very outlines and
// transforms the bitmap and the vector drawing use, so measuring it measures the drawing: the
// arc layout measures its trials here, and tests the gaps between characters.
class InkCanvas final : public OutlineCanvas {
 public:
  struct Glyph {
    QPainterPath fill;    // the outline as filled, in canvas pixels
    QPainterPath stroke;  // the stroke-bold outline before it, in canvas pixels; may be empty
    double strokeHalfWidth = 0.0;  // half the pen of `stroke`, which reaches this far past it
    QTransform cell;  // maps the glyph's cell coordinates (em box, y down) to the canvas
    int em = 0;       // the cell's height in pixels
  };
  struct Ring {
    QRectF box;        // the ellipse through the middle of the stroke
    int penWidth = 1;  // at least one pixel
  };

  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  const std::vector<Ring>& Rings() const { return rings_; }
  // Forgets the ink kept so far, as Resize does.
  void Clear();
  // Pictures hold no glyphs or rings to measure.
  void TransparentBlt(const Rect&, const QImage&, ColorRef) override {}

 protected:
  void OnResize(int width, int height) override;
  void AddFilledRect(double, double, double, double, ColorRef) override {}
  void AddEllipse(const QRectF& box) override;
  void AddRectangle(const QRectF&) override {}
  void AddLine(QPoint, QPoint) override {}
  void AddGlyph(const QTransform& transform, const QPainterPath& path) override;
  void AddStrokedOutline(const QPainterPath& path) override;
  void AddTextCells(const QTransform&, double, double) override {}

 private:
  std::vector<Glyph> glyphs_;
  std::vector<Ring> rings_;
  // A stroke-bold outline comes just before the glyph it thickens.
  QPainterPath pendingStroke_;
  double pendingHalfWidth_ = 0.0;
};

}  // namespace sealmaker::gfx
