// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <optional>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/drawn_tiles.h"
#include "gfx/glyph_fills.h"
#include "gfx/glyph_outlines.h"
#include "gfx/paletted_bitmap.h"
#include "gfx/paletted_pass.h"
#include "gfx/shape_runs.h"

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
//
// An opaque canvas may draw its passes paletted, a byte a pixel (PalettedBitmap), while a pass
// needs no more than 256 colours, as a seal in one colour does; the first pass at a size is drawn
// on RGB32, as a single pass is drawn fastest there. A paletted pass is recorded (PalettedPass):
// glyphs as pictures, rings, lines, outlines and the centre picture as runs of pixels
// (ShapeRuns), all kept from pass to pass; it is drawn band by band and box-filtered as it goes
// when its picture is wanted (Downsample3x3Into), or drawn whole when its pixels are. A pass that
// needs more colours is drawn on RGB32 then, and the next few passes stay there before the
// palette is tried again; so does a pass at its first rectangle, filled ellipse or outline or
// opaque text cell, which no round seal draws. Either way the pixels are the same.
class ImageCanvas final : public Canvas {
 public:
  enum class Background { kOpaque, kTransparent };
  // How an opaque canvas keeps its pixels; a transparent one is always ARGB32.
  enum class Storage { kRgb32, kPalettedWhenPossible };
  explicit ImageCanvas(Background background = Background::kOpaque,
                       Storage storage = Storage::kRgb32)
      : background_(background), storage_(storage) {}

  // RGB32, or ARGB32_Premultiplied with a transparent background. A paletted pass is drawn and
  // converted on each call.
  const QImage& Pixels() const override;
  QImage::Format PixelFormat() const override {
    return palettedPass_ ? QImage::Format_RGB32 : image_.format();
  }
  bool TransparentBackground() const { return background_ == Background::kTransparent; }
  // Whether the current pass is drawn paletted.
  bool Paletted() const { return palettedPass_; }
  bool Downsample3x3Into(int columns, int rows, QImage& destination) const override;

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
  // The picture stretched as TransparentBlt stretches it; a pattern that brings its drawing (the
  // render pass hands one only where the picture would be stretched too far) is drawn from it at
  // the destination's size instead, and blitted pixel for pixel.
  void DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) override;
  // Of a paletted pass, found from what it recorded.
  const DrawnTiles* DrawnArea() const override;

 protected:
  void OnResize(int width, int height) override;

 private:
  // How far antialiasing and the rasteriser's rounding may reach past a shape's outline.
  static constexpr double kEdgeReach = 2.0;
  static QRectF Grown(const QRectF& area, double by) { return area.adjusted(-by, -by, by, by); }

  QPen StrokePen(int width, const QColor& colour) const;
  void FillSpan(int y, int x0, int x1, QRgb rgb);
  // A pass begins paletted, or on RGB32 while the passes after a turn last.
  void StartPass(int width, int height);
  // Turns the pass to RGB32: what the paletted pass recorded is drawn there, and the drawing goes
  // on there.
  void TurnToRgb32() const;
  // Draws a shape without smoothing in the pen colour: `paint` draws it on the RGB32 bitmap, or,
  // in a paletted pass, its runs (ShapeRuns, `key` naming the shape, `markReach` the tiles it may
  // cover) are recorded in the colour.
  void DrawShape(const QByteArray& key, const ShapeRuns::MarkReach& markReach,
                 const ShapeRuns::Paint& paint);
  // The paletted part of TransparentBlt.
  void TransparentBltPaletted(const Rect& destination, const QRect& visible, const QImage& source,
                              QRgb key);
  // Fills `area` (inside the bitmap) with the background, leaving blank tiles alone; the tiles
  // inside `covered` are blank afterwards.
  void FillBackground(const QRect& area, const QRect& covered);
  // Marks blank the tiles of `area` inside `covered`, which a background fill of `area` covers.
  void MarkBlank(const QRect& area, const QRect& covered);
  // The pixel value of a white fill: what blank tiles hold.
  QRgb BackgroundValue() const { return FillValue(kWhite); }
  // The glyphs of `text` with their cell's corner at (x, y), placed as `path` gives them, in the
  // text colour.
  void FillGlyphs(int x, int y, const QString& text, const GlyphFills::PathOf& path);
  // Records that a drawing call may have touched `area` (in pixels, any size).
  void MarkDrawn(const QRectF& area);
  // A blitted picture's pixel on the transparent background (premultiplied): its colour at the
  // coverage its mix with white gives.
  static QRgb UnblendedFromWhite(QRgb colour);
  // The pixel value a fill of `color` writes: transparent for white on a transparent background.
  QRgb FillValue(ColorRef color) const;
  // Makes `painter` fill with the brush, replacing the pixels when the fill is transparent.
  void SetFillMode(QPainter& painter) const;

  Background background_;
  Storage storage_;

  // A paletted pass is drawn when its pixels or its picture are first asked for, and may turn to
  // RGB32 then: these change in const calls.
  mutable QImage image_;
  mutable PalettedBitmap paletted_;  // the colour table, and the pixels when they are asked for
  mutable PalettedPass pass_;
  mutable bool palettedPass_ = false;
  // Passes still to draw on RGB32 after a pass ran out of colours.
  mutable int rgb32PassesLeft_ = 0;
  // All zero, the bitmap's size: where glyph pictures for the paletted bitmap are taken.
  QImage blankPremultiplied_;
  mutable QImage convertedPixels_;
  mutable DrawnTiles drawn_;
  // Whether drawn_ holds the tiles of the paletted pass's first stepsMarked_ steps.
  mutable bool drawnOfPass_ = false;
  mutable size_t stepsMarked_ = 0;
  // The last call when it was a background FrameRect: a FillRect of its inside that follows
  // completes it, so the tiles under the frame count as covered too.
  std::optional<Rect> lastBackgroundFrame_;
  GlyphOutlines outlines_;
  GlyphFills glyphFills_;
  ShapeRuns shapes_;
};

}  // namespace sealmaker::gfx
