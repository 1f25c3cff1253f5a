// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <optional>

#include "gfx/canvas.h"
#include "gfx/drawn_tiles.h"
#include "gfx/glyph_fills.h"
#include "gfx/glyph_outlines.h"

namespace sealmaker::gfx {

// The canvas over a real bitmap (QImage, RGB32). Shapes and lines are drawn without antialiasing;
// glyphs are filled with antialiasing, as a font of antialiased quality draws them.
//
// With a transparent background the bitmap is ARGB32_Premultiplied and every fill in white (the
// brush's white of FillRect, FrameRect, filled shapes and opaque text cells) clears to transparent
// instead, so the same drawing steps leave the background transparent and antialiased edges carry
// their coverage in alpha.
//
// The bitmap is kept while its size stays, and the canvas keeps track of the tiles that hold only
// background: a background fill writes only the tiles drawn on since, and the box filter skips
// the blank ones. Glyph fills drawn in the pass before are laid over as pictures (GlyphFills).
class ImageCanvas final : public Canvas {
 public:
  enum class Background { kOpaque, kTransparent };
  explicit ImageCanvas(Background background = Background::kOpaque) : background_(background) {}

  // RGB32, or ARGB32_Premultiplied with a transparent background.
  const QImage& Pixels() const override { return image_; }
  bool TransparentBackground() const { return background_ == Background::kTransparent; }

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
  const DrawnTiles* DrawnArea() const override { return &drawn_; }

 protected:
  void OnResize(int width, int height) override;

 private:
  QPen StrokePen(int width) const;
  void FillSpan(int y, int x0, int x1, QRgb rgb);
  // Fills `area` (inside the bitmap) with the background, leaving blank tiles alone; the tiles
  // inside `covered` are blank afterwards.
  void FillBackground(const QRect& area, const QRect& covered);
  // The pixel value of a white fill: what blank tiles hold.
  QRgb BackgroundValue() const { return FillValue(kWhite); }
  // The glyphs of `text` with their cell's corner at (x, y), already placed as `path`, in the text
  // colour.
  void FillGlyphs(int x, int y, const QString& text, const QPainterPath& path);
  // Records that a drawing call may have touched `area` (in pixels, any size).
  void MarkDrawn(const QRectF& area);
  // The pixel value a fill of `color` writes: transparent for white on a transparent background.
  QRgb FillValue(ColorRef color) const;
  // Makes `painter` fill with the brush, replacing the pixels when the fill is transparent.
  void SetFillMode(QPainter& painter) const;

  Background background_;

  QImage image_;
  DrawnTiles drawn_;
  // The last call when it was a background FrameRect: a FillRect of its inside that follows
  // completes it, so the tiles under the frame count as covered too.
  std::optional<Rect> lastBackgroundFrame_;
  GlyphOutlines outlines_;
  GlyphFills glyphFills_;
};

}  // namespace sealmaker::gfx
