#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/glyph_outlines.h"

namespace sealmaker::gfx {

// A picture's own drawing as PDF operators, in the canvas's working pixels.
struct PdfVectorPicture {
  QByteArray content;  // paints the picture
  // Paints white where the picture shows and black where it is left out; empty when all of it
  // shows. It becomes a luminosity soft mask over `maskBox`, black outside it.
  QByteArray mask;
  QRectF maskBox;
};

// A soft mask the content refers to by `name` in its ExtGState resources.
struct PdfSoftMask {
  QByteArray name;  // without the slash
  QByteArray content;
  QRectF box;  // working pixels
};

// The canvas as a PDF content stream: each call becomes path and fill operators in working-pixel
// coordinates (x right, y down; whoever places the drawing supplies the matrix to the page),
// ellipses and lines stroked with their pen widths and round caps, each glyph filled as its
// outline from the same outlines the bitmap canvas fills, with its rotation and narrowing as a
// matrix. It has no pixels. White fills are left out as in the SVG drawing: they only clear the
// background, and on a document page they would hide what the seal is stamped over. Resize
// starts a new drawing.
class PdfCanvas final : public Canvas {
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
  // A picture without a vector form is drawn as filled runs of pixels, so the seal still adds no
  // raster image to the document.
  void TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) override;

  using VectorPicture = std::function<PdfVectorPicture(const Rect& destination)>;
  // A later keyed blit of exactly `picture` draws `drawing`'s operators instead of its pixels.
  void DrawPictureAsVector(const QImage& picture, VectorPicture drawing);

  // The operators drawn so far, balanced in q/Q.
  const QByteArray& Content() const { return content_; }
  const std::vector<PdfSoftMask>& SoftMasks() const { return softMasks_; }

 protected:
  void OnResize(int width, int height) override;

 private:
  void AddFilledRect(double x, double y, double width, double height, ColorRef color);
  void AddGlyph(const QTransform& transform, const QPainterPath& path);
  // Fills `path` with the brush unless it is clear or white, and strokes it with the pen.
  void AddShape(const QPainterPath& path, bool closed);
  bool BrushPaints() const { return !BrushClear() && BrushColor() != kWhite; }

  QImage noPixels_;
  QByteArray content_;
  std::vector<PdfSoftMask> softMasks_;
  QImage vectorPicture_;
  VectorPicture vectorDrawing_;
  GlyphOutlines outlines_;
};

}  // namespace sealmaker::gfx
