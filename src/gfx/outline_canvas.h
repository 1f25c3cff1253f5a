// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "gfx/canvas.h"
#include "gfx/glyph_outlines.h"

namespace sealmaker::gfx {

// A canvas that draws as vector outlines instead of pixels, for the SVG drawing and the PDF
// stamp alike: ellipses and lines with their pen widths and round caps, each glyph as its outline
// from the same outlines the bitmap canvas fills, with its rotation and narrowing as a matrix. It
// decides what each call draws and where; a format writes the shapes it is handed. It has no
// pixels. White fills are left out: they only clear the background, which stays transparent in a
// drawing and would hide what a seal is stamped over on a page.
class OutlineCanvas : public Canvas {
 public:
  const QImage& Pixels() const final { return noPixels_; }

  void FrameRect(const Rect& r) final;
  void FillRect(const Rect& r) final;
  void Ellipse(const Rect& r) final;
  void Rectangle(const Rect& r) final;
  void LineTo(int x, int y) final;
  void TextOut(int x, int y, const QString& ch) final;
  void TextOutAt(double x, double y, const QString& ch) final;
  void StrokeTextOutline(int x, int y, const QString& ch) final;
  void OpaqueTextOut(int x, int y, const QString& text) final;
  void DrawTextCentered(const Rect& r, const QString& text) final;

 protected:
  // Whether closed shapes are filled: not with a clear or white brush.
  bool BrushPaints() const { return !BrushClear() && BrushColor() != kWhite; }

  // The shapes a format writes, in working pixels. A shape with a pen is stroked with PenWidth()
  // (at least one pixel) and PenColor(); "filled" means with BrushColor() when BrushPaints().
  // A rectangle filled with `color`, never white or empty.
  virtual void AddFilledRect(double x, double y, double width, double height, ColorRef color) = 0;
  // The ellipse in `box`, filled and stroked.
  virtual void AddEllipse(const QRectF& box) = 0;
  // The rectangle `box`, filled and stroked.
  virtual void AddRectangle(const QRectF& box) = 0;
  // A line from `from` to `to`, stroked.
  virtual void AddLine(QPoint from, QPoint to) = 0;
  // A glyph's outline placed by `transform`, filled with TextColor().
  virtual void AddGlyph(const QTransform& transform, const QPainterPath& path) = 0;
  // A glyph's outline already in place, filled and stroked.
  virtual void AddStrokedOutline(const QPainterPath& path) = 0;
  // The cells behind a text, `width` x `height` before `transform`, filled with BrushColor().
  virtual void AddTextCells(const QTransform& transform, double width, double height) = 0;

 private:
  void FilledRect(double x, double y, double width, double height, ColorRef color);

  QImage noPixels_;
  GlyphOutlines outlines_;
};

}  // namespace sealmaker::gfx
