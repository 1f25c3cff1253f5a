// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <vector>

#include "gfx/outline_canvas.h"

namespace sealmaker::gfx {

// A soft mask the content refers to by `name` in its ExtGState resources.
struct PdfSoftMask {
  QByteArray name;  // without the slash
  QByteArray content;
  QRectF box;  // working pixels
};

// The canvas as a PDF content stream: each call becomes path and fill operators in working-pixel
// coordinates (x right, y down; whoever places the drawing supplies the matrix to the page).
// Glyphs carry their rotation and narrowing as a matrix. Resize starts a new drawing.
class PdfCanvas final : public OutlineCanvas {
 public:
  // A picture is drawn as filled runs of pixels, so the seal still adds no raster image to the
  // document.
  void TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) override;
  // A pattern with a vector drawing is drawn as the drawing's operators, its white parts left out
  // through a luminosity soft mask over `destination`.
  void DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) override;
  bool DrawsPatternVectors() const override { return true; }
  // Everything drawn so far under one luminosity soft mask: the surface's wear as an inline
  // greyscale image, the security lines as black strokes over it.
  void WearInk(const InkWearField& wear) override;

  // The operators drawn so far, balanced in q/Q.
  const QByteArray& Content() const { return content_; }
  const std::vector<PdfSoftMask>& SoftMasks() const { return softMasks_; }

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
  // Fills `path` with the brush when it paints and `closed`, and strokes it with the pen.
  void AddShape(const QPainterPath& path, bool closed);

  QByteArray content_;
  std::vector<PdfSoftMask> softMasks_;
};

}  // namespace sealmaker::gfx
