// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <functional>

#include "gfx/outline_canvas.h"

namespace sealmaker::gfx {

// The canvas as vector drawing: each call becomes an SVG element in working-pixel coordinates,
// a glyph a path with its rotation and narrowing as a transform, a keyed blit an embedded PNG.
// Resize starts a new drawing.
class SvgCanvas final : public OutlineCanvas {
 public:
  void TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) override;

  // SVG elements that draw a picture over `destination`, in working pixels.
  using VectorPicture = std::function<QString(const Rect& destination)>;
  // A later keyed blit of exactly `picture` appends `drawing`'s elements instead of embedding
  // the picture's pixels, so a picture that has a vector form stays sharp at any size.
  void DrawPictureAsVector(const QImage& picture, VectorPicture drawing);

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
  QImage vectorPicture_;
  VectorPicture vectorDrawing_;
};

}  // namespace sealmaker::gfx
