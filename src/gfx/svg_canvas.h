#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <functional>

#include "gfx/canvas.h"
#include "gfx/glyph_outlines.h"

namespace sealmaker::gfx {

// The canvas as vector drawing: each call becomes an SVG element in working-pixel coordinates
// (ellipses and lines with their pen widths, each glyph as a path from the same outlines the
// bitmap canvas fills, with its rotation and narrowing as a transform, a keyed blit as an embedded
// PNG). It has no pixels. White fills are left out: they only clear the background, which stays
// transparent in the drawing. Resize starts a new drawing.
class SvgCanvas final : public Canvas {
 public:
  const QImage& Pixels() const override { return noPixels_; }

  void FrameRect(const Rect& r) override;
  void FillRect(const Rect& r) override;
  void Ellipse(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const QString& ch) override;
  void StrokeTextOutline(int x, int y, const QString& ch) override;
  void OpaqueTextOut(int x, int y, const QString& text) override;
  void DrawTextCentered(const Rect& r, const QString& text) override;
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

 private:
  void AddGlyph(const QTransform& transform, const QPainterPath& path);
  void AddFilledRect(double x, double y, double width, double height, ColorRef color);
  QString StrokeAttributes(int width) const;

  QImage noPixels_;
  QString elements_;
  QImage vectorPicture_;
  VectorPicture vectorDrawing_;
  GlyphOutlines outlines_;
};

}  // namespace sealmaker::gfx
