// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/outline_canvas.h"

#include <algorithm>
#include <cmath>

namespace sealmaker::gfx {

// Turns canvas calls into shapes in working pixels and hands them to the Add methods that a format
// implements. The public methods settle geometry, brush and pen conventions and skip what is
// empty; text goes through the shared outlines_ and is placed by GlyphTransform. Fills by
// rectangle pass through FilledRect, the one place that drops white and empty ones, so
// AddFilledRect never sees them.
void OutlineCanvas::FilledRect(double x, double y, double width, double height, ColorRef color) {
  if (color == kWhite || width <= 0 || height <= 0) return;
  AddFilledRect(x, y, width, height, color);
}

void OutlineCanvas::FrameRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top || BrushColor() == kWhite) return;
  // The frame is four filled strips one pixel thick inside r. They overlap at the corners, which
  // does not show in one opaque colour.
  FilledRect(r.left, r.top, r.Width(), 1, BrushColor());
  FilledRect(r.left, r.bottom - 1, r.Width(), 1, BrushColor());
  FilledRect(r.left, r.top, 1, r.Height(), BrushColor());
  FilledRect(r.right - 1, r.top, 1, r.Height(), BrushColor());
}

void OutlineCanvas::FillRect(const Rect& r) {
  FilledRect(r.left, r.top, r.Width(), r.Height(), BrushColor());
}

void OutlineCanvas::Ellipse(const Rect& r) {
  // A one-pixel outline runs through the centres of the outermost pixels, as the bitmap draws it.
  const double left = std::min(r.left, r.right);
  const double top = std::min(r.top, r.bottom);
  double width = std::abs(r.Width());
  double height = std::abs(r.Height());
  if (PenWidth() <= 1) {
    // For r from 0 to 10 the box becomes 9 wide; a wider pen keeps the full 10.
    width -= 1;
    height -= 1;
  }
  AddEllipse(QRectF(left, top, width, height));
}

void OutlineCanvas::Rectangle(const Rect& r) {
  // The outline runs through the centres of the pixels (left, top) and (right - 1, bottom - 1).
  const double left = std::min(r.left, r.right) + 0.5;
  const double top = std::min(r.top, r.bottom) + 0.5;
  // A rectangle from 2 to 10 gives left 2.5 and width 7, so its right side is at 9.5. A degenerate
  // one is held at zero rather than turning negative.
  const double width = std::max(std::abs(r.Width()) - 1, 0);
  const double height = std::max(std::abs(r.Height()) - 1, 0);
  AddRectangle(QRectF(left, top, width, height));
}

void OutlineCanvas::LineTo(int x, int y) {
  const QPoint from = PenPosition();
  // The start is read before the pen moves, since MoveTo replaces the position that PenPosition
  // returns.
  MoveTo(x, y);
  AddLine(from, QPoint(x, y));
}

void OutlineCanvas::TextOut(int x, int y, const QString& ch) {
  TextOutAt(x, y, ch);
}

void OutlineCanvas::TextOutAt(double x, double y, const QString& ch) {
  if (ch.isEmpty()) return;
  const QPainterPath& path = outlines_.Get(Font(), ch).path;
  if (!path.isEmpty()) AddGlyph(GlyphTransform(x, y), path);
}

void OutlineCanvas::StrokeTextOutline(int x, int y, const QString& ch) {
  if (ch.isEmpty()) return;
  // The stroke is as wide across as along the glyph, so the outline is placed first, not scaled
  // with its stroke by a matrix.
  const QPainterPath path = GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path);
  if (!path.isEmpty()) AddStrokedOutline(path);
}

void OutlineCanvas::OpaqueTextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const QTransform transform = GlyphTransform(x, y);
  // The cells go in before the glyphs so that they lie behind the text.
  if (BrushPaints()) AddTextCells(transform, outline.advance, EmHeight(Font()));
  if (!outline.path.isEmpty()) AddGlyph(transform, outline.path);
}

void OutlineCanvas::DrawTextCentered(const Rect& r, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  // The outline's advance is taken before narrowing, so it is scaled here to centre the text by
  // its drawn width.
  const int textWidth = static_cast<int>(std::lround(outline.advance * WidthScale(Font())));
  const int left = (r.left + r.right - textWidth) / 2;
  if (!BrushClear()) FilledRect(left, r.top, textWidth, TextHeight(text), BrushColor());
  if (!outline.path.isEmpty()) AddGlyph(GlyphTransform(left, r.top), outline.path);
}

}  // namespace sealmaker::gfx
