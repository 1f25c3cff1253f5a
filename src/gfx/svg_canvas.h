// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include "gfx/outline_canvas.h"

namespace sealmaker::gfx {

// The canvas as vector drawing: each call becomes an SVG element in working-pixel coordinates,
// a glyph a path with its rotation and narrowing as a transform, a keyed blit an embedded PNG,
// a centre pattern its own drawing.
// Resize starts a new drawing.
class SvgCanvas final : public OutlineCanvas {
 public:
  void TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) override;
  // A pattern with a vector drawing becomes its elements instead of an embedded picture, its
  // white parts left out through a mask.
  void DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) override;
  bool DrawsPatternVectors() const override { return true; }
  // Everything drawn so far under one mask: the surface's wear as an embedded greyscale picture,
  // the security lines cut out of it as black strokes, so that they stay sharp at any size.
  void WearInk(const InkWearField& wear) override;

  // The whole document: `widthMm` x `heightMm` millimetres showing the canvas's
  // Width() x Height() working pixels.
  QByteArray Document(double widthMm, double heightMm) const;
  // The same showing only `view`, in working pixels.
  QByteArray Document(double widthMm, double heightMm, const QRect& view) const;

 protected:
  void OnResize(int width, int height) override;
  void AddFilledRect(double x, double y, double width, double height, ColorRef color) override;
  void AddEllipse(const QRectF& box) override;
  void AddRectangle(const QRectF& box) override;
  void AddLine(QPoint from, QPoint to) override;
  void AddGlyph(const QTransform& transform, const QPainterPath& path) override;
  void AddStrokedOutline(const QPainterPath& path) override;
  void AddTextCells(const QTransform& transform, double width, double height) override;

 private:
  QString StrokeAttributes() const;
  // The fill of a closed shape: the brush's colour, or none.
  QString ShapeFill() const;

  QString elements_;
};

}  // namespace sealmaker::gfx
