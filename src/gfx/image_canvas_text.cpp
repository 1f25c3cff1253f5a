// SPDX-License-Identifier: GPL-3.0-or-later
// The text calls of the bitmap canvas: glyphs filled with antialiasing, as pictures in a paletted
// pass, their outlines stroked, opaque cells and centred lines.
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gfx/image_canvas.h"

namespace sealmaker::gfx {

void ImageCanvas::TextOut(int x, int y, const QString& ch) {
  if (Width() == 0 || Height() == 0 || ch.isEmpty()) return;
  FillGlyphs(x, y, ch, [&] { return GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path); });
}

void ImageCanvas::FillGlyphs(int x, int y, const QString& text, const GlyphFills::PathOf& pathOf) {
  const GlyphFills::Key key{text, Font(), QPoint(x, y), TextColor()};
  lastBackgroundFrame_.reset();
  if (palettedPass_) {
    pass_.AddGlyph(glyphFills_.PictureOf(blankPremultiplied_, key, pathOf, ToQColor(TextColor())));
    return;
  }
  const QPainterPath path = pathOf();
  const std::vector<QRect>* inked = glyphFills_.Fill(image_, key, path, ToQColor(TextColor()));
  if (inked == nullptr) {
    drawn_.MarkDrawn(Grown(path.controlPointRect(), kEdgeReach));
    return;
  }
  for (const QRect& part : *inked)
    drawn_.MarkDrawn(part);
}

void ImageCanvas::StrokeTextOutline(int x, int y, const QString& ch) {
  if (Width() == 0 || Height() == 0 || ch.isEmpty()) return;
  const int width = PenWidth();
  // The placed outline, only when it is drawn: a paletted pass takes the kept runs.
  auto pathOf = [&] { return GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path); };
  auto reachOf = [&](const QPainterPath& path) {
    return Grown(path.controlPointRect(), std::max(width, 1) / 2.0 + kEdgeReach);
  };
  if (BrushClear()) {
    if (!palettedPass_) MarkDrawn(reachOf(pathOf()));
    lastBackgroundFrame_.reset();
    const LogFont& f = Font();
    const QByteArray key = QByteArrayLiteral("outline ") + ch.toUtf8() + ' ' + f.faceName + ' ' +
                           QByteArray::number(f.height) + ' ' + QByteArray::number(f.width) + ' ' +
                           QByteArray::number(f.escapement) + ' ' + QByteArray::number(f.weight) +
                           ' ' + QByteArray::number(f.italic) + ' ' + QByteArray::number(x) + ' ' +
                           QByteArray::number(y) + ' ' + QByteArray::number(width);
    DrawShape(
        key, [&](DrawnTiles& reach) { reach.MarkDrawn(reachOf(pathOf())); },
        [&](QPainter& painter, const QColor& opaque) {
          painter.strokePath(pathOf(), StrokePen(width, opaque));
        });
    return;
  }
  // A filled outline is drawn in RGB32 only; no round seal fills one.
  TurnToRgb32();
  const QPainterPath path = pathOf();
  MarkDrawn(reachOf(path));
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  SetFillMode(painter);
  painter.fillPath(path, QColor::fromRgba(FillValue(BrushColor())));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.strokePath(path, StrokePen(width, ToQColor(PenColor())));
}

void ImageCanvas::OpaqueTextOut(int x, int y, const QString& text) {
  if (Width() == 0 || Height() == 0 || text.isEmpty()) return;
  // Upright text that starts an em or more right of or below the bitmap cannot reach into it; a
  // long text set in columns skips its cells past the edge without laying them out.
  const int em = EmHeight(Font());
  if (Font().escapement % 3600 == 0 &&
      (std::int64_t{x} - em >= Width() || std::int64_t{y} - em >= Height())) {
    return;
  }
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const QTransform transform = GlyphTransform(x, y);
  const QPainterPath glyphs = transform.map(outline.path);
  QPainterPath cells;
  cells.addRect(QRectF(0.0, 0.0, outline.advance, em));
  cells = transform.map(cells);
  if (!BrushClear()) {
    // Opaque cells are drawn in RGB32 only; no round seal draws them.
    TurnToRgb32();
    MarkDrawn(Grown(cells.controlPointRect(), kEdgeReach));
    // The cell background is painted whole, without smoothing its edges.
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    SetFillMode(painter);
    painter.fillPath(cells, QColor::fromRgba(FillValue(BrushColor())));
  }
  FillGlyphs(x, y, text, [&] { return glyphs; });
}

void ImageCanvas::DrawTextCentered(const Rect& r, const QString& text) {
  if (Width() == 0 || Height() == 0 || text.isEmpty()) return;
  const double scale = WidthScale(Font());
  // The whole line's advance, as Get gives it, without outlining a line that will not fit.
  const double advance = outlines_.Advance(Font(), text);
  const int textWidth = static_cast<int>(std::lround(advance * scale));
  const int left = (r.left + r.right - textWidth) / 2;
  const QRect cell(left, r.top, textWidth, TextHeight(text));
  if (!BrushClear()) {
    // The cell is filled with smoothing on, in RGB32 only; no round seal fills one.
    TurnToRgb32();
    MarkDrawn(Grown(QRectF(cell), kEdgeReach));
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    SetFillMode(painter);
    painter.fillRect(cell, QColor::fromRgba(FillValue(BrushColor())));
  }
  if (left >= 0 && std::int64_t{left} + textWidth <= Width()) {
    FillGlyphs(left, r.top, text,
               [&] { return GlyphTransform(left, r.top).map(outlines_.Get(Font(), text).path); });
    return;
  }
  // A line wider than the bitmap (a rider of a thousand characters) fills only the contours that
  // can show, where the whole line has them; the margin of an em covers the antialiased edge.
  const double margin = EmHeight(Font());
  const GlyphOutlines::Contours shown = outlines_.ContoursWithin(
      Font(), text, (-margin - left) / scale, (Width() + margin - left) / scale);
  if (shown.firstContour < 0) return;
  // The kept fills know a drawing by its text and place; a line drawn in pieces names its contours
  // too, since a bitmap of another width shows other glyphs of the same line.
  const QString key = text + QChar(0xFFFF) + QString::number(shown.firstContour) + u'-' +
                      QString::number(shown.lastContour);
  FillGlyphs(left, r.top, key, [&] { return GlyphTransform(left, r.top).map(shown.path); });
}

}  // namespace sealmaker::gfx
