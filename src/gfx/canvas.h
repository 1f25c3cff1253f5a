// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTransform>
#include <cmath>

#include "gfx/centre_pattern.h"
#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

class DrawnTiles;
class InkWearField;

// The drawing surface of the seal: a bitmap with the font, pen, brush and text-colour state that
// the drawing steps hand on to each other. The state and its rules live here; the drawing itself
// is virtual, so that tests can record the calls with a double instead of drawing pixels.
//
// Font state behaves as a font object over a font handle: it keeps a face, a height, a weight,
// a character set and a pitch. Changing any of them makes a fresh upright font of natural width at
// default quality; selecting a complete LogFont (SelectFont) takes those five back from it and
// keeps its escapement, width and quality until the next change.
class Canvas {
 public:
  virtual ~Canvas() = default;

  // --- the bitmap ---------------------------------------------------------------------------
  // Gives the bitmap a new size in pixels (negative sizes count as 0); its pixels are undefined
  // until drawn. Font, pen and brush are kept.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The whole bitmap, (0, 0, width, height).
  Rect ClipRect() const { return {0, 0, width_, height_}; }
  // The pixels (RGB32); a null image when the canvas has none (a recording double, or size 0).
  virtual const QImage& Pixels() const = 0;
  // The format Pixels() gives, without making the picture; Format_Invalid when there is none.
  virtual QImage::Format PixelFormat() const { return Pixels().format(); }

  // --- font ---------------------------------------------------------------------------------
  void SetFontFace(const QByteArray& faceName);  // truncated to kMaxFaceNameBytes
  void SetFontSize(int points);                  // height := -PointsToPixels(points)
  void SetFontBold(bool bold);
  void SetFontCharSet(std::uint8_t charSet);
  const LogFont& Font() const { return font_; }
  void SelectFont(const LogFont& font);
  // Height of `text` in pixels with the current font: the cell height, which is the em height.
  int TextHeight(const QString& text) const;

  ColorRef TextColor() const { return textColor_; }
  void SetTextColor(ColorRef color) { textColor_ = color; }

  // --- pen and brush ------------------------------------------------------------------------
  ColorRef PenColor() const { return penColor_; }
  void SetPenColor(ColorRef color) { penColor_ = color; }
  int PenWidth() const { return penWidth_; }
  // A negative width leaves the pen as it was, as the pen objects the seal was made with do.
  void SetPenWidth(int width) {
    if (width >= 0) penWidth_ = width;
  }
  // A clear brush leaves shapes unfilled and text backgrounds transparent.
  bool BrushClear() const { return brushClear_; }
  ColorRef BrushColor() const { return brushColor_; }
  void SetBrushSolid(ColorRef color);
  void SetBrushClear() { brushClear_ = true; }

  // --- drawing ------------------------------------------------------------------------------
  // Paints the one-pixel border inside `r` with the brush colour.
  virtual void FrameRect(const Rect& r) = 0;
  // Paints `r` (right column and bottom row excluded) with the brush colour.
  virtual void FillRect(const Rect& r) = 0;
  // Outline of the ellipse inscribed in `r`, unfilled (with a clear brush) and not antialiased; the
  // stroke of the pen width is centred on the ellipse. Widths 0 and 1 give a one-pixel outline.
  virtual void Ellipse(const Rect& r) = 0;
  // The rectangle `r` outlined with the pen and filled with the brush (unfilled with a clear
  // brush), not antialiased. The outline runs through the pixels (left, top) and (right - 1,
  // bottom - 1); a pen of width p covers the p pixels from p div 2 before the outline to
  // (p - 1) div 2 after it, and its corners are joined round. Widths 0 and 1 give a one-pixel
  // outline. An inverted rectangle is drawn the right way round.
  virtual void Rectangle(const Rect& r) = 0;
  void MoveTo(int x, int y) { penPosition_ = {x, y}; }
  QPoint PenPosition() const { return penPosition_; }
  // A line from the pen position to (x, y) with round caps, not antialiased; moves the pen there.
  virtual void LineTo(int x, int y) = 0;
  // One character with the current font, antialiased, in the text colour, its cell's top-left
  // corner at (x, y); the escapement turns it about that corner, the width narrows it.
  virtual void TextOut(int x, int y, const QString& ch) = 0;
  // The same with the corner between pixels, for a line whose even steps must not take the
  // rounding of every corner: a vector canvas keeps the position, a canvas of pixels rounds it to
  // the nearest pixel (a third of an output pixel, which the box filter does not show).
  virtual void TextOutAt(double x, double y, const QString& ch) {
    TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), ch);
  }
  // The outline of the same character stroked with the pen (round joins) and filled with the brush
  // (nothing, with a clear brush): the stroke-bold of arc text.
  virtual void StrokeTextOutline(int x, int y, const QString& ch) = 0;
  // Text with the current font and text colour on an opaque background, its first cell's top-left
  // corner at (x, y): the cells (the text's advance wide and the em high, turned and narrowed as
  // the glyphs are) are filled with the brush colour first, then the glyphs are drawn over them,
  // antialiased. With a clear brush nothing is filled.
  virtual void OpaqueTextOut(int x, int y, const QString& text) = 0;
  // One line of text centred horizontally in `r`, its cell top at r.top; nothing is clipped and
  // "&" is an ordinary character.
  virtual void DrawTextCentered(const Rect& r, const QString& text) = 0;
  // Stretches `source` onto `destination` by nearest pixel, skipping source pixels exactly equal to
  // `key`. A null source draws nothing.
  virtual void TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) = 0;
  // The centre pattern over `destination`. A canvas of pixels stretches the picture as
  // TransparentBlt does, its key left out; a vector canvas draws the pattern's own drawing when
  // the pattern brings one.
  virtual void DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) {
    TransparentBlt(destination, pattern.picture, pattern.key);
  }
  // Whether DrawCentrePattern draws a pattern's vector drawing, so that the render pass asks for
  // one only then: a canvas of pixels never needs it, and the window draws on every keystroke.
  virtual bool DrawsPatternVectors() const { return false; }
  // Wears everything drawn so far as `wear` says, for a canvas that keeps a drawing rather than
  // pixels: a vector canvas masks it. A canvas of pixels does nothing here; the render pass wears
  // its box-filtered picture instead, at the resolution it is printed at.
  virtual void WearInk(const InkWearField& wear) { (void)wear; }

  // Box-filters the bitmap 3 x 3 into `destination` (RGB888, columns x rows) as Downsample3x3
  // filters Pixels(), when the canvas keeps pixels of its own that it filters faster; false when
  // the caller has to filter Pixels().
  virtual bool Downsample3x3Into(int columns, int rows, QImage& destination) const {
    (void)columns;
    (void)rows;
    (void)destination;
    return false;
  }

  // The tiles of Pixels() known to hold only background, for the box filter to skip; null when
  // the canvas does not keep track (every pixel is then read).
  virtual const DrawnTiles* DrawnArea() const { return nullptr; }

 protected:
  virtual void OnResize(int width, int height) = 0;
  // Maps cell coordinates of the current font to the canvas, the cell's top-left corner at
  // (x, y): narrowed to the font's average width, turned by its escapement.
  QTransform GlyphTransform(double x, double y) const;

 private:
  // The properties a font object keeps; the current LogFont is made from them on every change.
  struct FontProperties {
    QByteArray faceName;
    std::int32_t height = -PointsToPixels(8);
    bool bold = false;
    std::uint8_t charSet = kDefaultCharSet;
    std::uint8_t pitch = 0;
  };
  void RebuildFont();

  int width_ = 0;
  int height_ = 0;
  FontProperties fontProperties_;
  LogFont font_;
  ColorRef textColor_ = 0;
  ColorRef penColor_ = 0;
  int penWidth_ = 1;
  bool brushClear_ = false;
  ColorRef brushColor_ = kWhite;
  QPoint penPosition_;
};

}  // namespace sealmaker::gfx
