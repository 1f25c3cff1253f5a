#pragma once

#include <QImage>
#include <QTransform>

#include "gfx/canvas.h"
#include "gfx/glyph_outlines.h"

namespace sealmaker::gfx {

// The canvas over a real bitmap (QImage, RGB32). Shapes and lines are drawn without antialiasing;
// glyphs are filled with antialiasing, as a font of antialiased quality draws them.
class ImageCanvas final : public Canvas {
 public:
  const QImage& Pixels() const override { return image_; }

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

 protected:
  void OnResize(int width, int height) override;

 private:
  // Maps cell coordinates of the current font to the bitmap, the cell's top-left corner at (x, y).
  QTransform GlyphTransform(double x, double y) const;
  QPen StrokePen(int width) const;
  void FillSpan(int y, int x0, int x1, QRgb rgb);

  QImage image_;
  GlyphOutlines outlines_;
};

}  // namespace sealmaker::gfx
