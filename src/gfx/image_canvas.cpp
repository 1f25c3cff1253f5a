#include "gfx/image_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace sealmaker::gfx {
namespace {

QRgb ToRgb(ColorRef c) {
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Qt draws an inverted rectangle's ellipse nowhere; the drawing calls the seal was made for draw
// the same ellipse either way round.
QRectF NormalizedRectF(const Rect& r) {
  const int left = std::min(r.left, r.right);
  const int top = std::min(r.top, r.bottom);
  return QRectF(left, top, std::abs(r.Width()), std::abs(r.Height()));
}

// The characters of a text that can show on a canvas: the first one, how many, and the natural
// advance before the first.
struct TextSpan {
  qsizetype from = 0;
  qsizetype length = 0;
  double offset = 0.0;
};

// The part of `text` that reaches into 0..`width` when its cells start at `left` and advance by
// their natural width times `scale`. A text that fits is whole; a text far wider than the canvas
// (a rider of a thousand characters) is outlined only where it can be seen, so that its cost does
// not grow with its length. A glyph may reach past its cell, hence the margin of an em.
TextSpan VisibleSpan(const QFont& font, const QString& text, int left, int textWidth, double scale,
                     int width) {
  if (left >= 0 && left + textWidth <= width) return {0, text.size(), 0.0};
  const QFontMetricsF metrics(font);
  const double margin = font.pixelSize();
  TextSpan span{-1, 0, 0.0};
  double x = 0.0;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const double advance = metrics.horizontalAdvance(text.sliced(i, units));
    if (left + x * scale > width + margin) break;
    if (span.from < 0 && left + (x + advance) * scale >= -margin) {
      span.from = i;
      span.offset = x;
    }
    x += advance;
    i += units;
  }
  if (span.from < 0) return {};
  span.length = i - span.from;
  return span;
}

}  // namespace

void ImageCanvas::OnResize(int width, int height) {
  if (width == 0 || height == 0) {
    image_ = QImage();
    return;
  }
  if (image_.width() == width && image_.height() == height) return;
  image_ =
      QImage(width, height,
             TransparentBackground() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image_.isNull()) {
    throw std::runtime_error("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
  }
}

QRgb ImageCanvas::FillValue(ColorRef color) const {
  return TransparentBackground() && color == kWhite ? qRgba(0, 0, 0, 0) : ToRgb(color);
}

void ImageCanvas::SetFillMode(QPainter& painter) const {
  if (TransparentBackground() && BrushColor() == kWhite) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
  }
}

void ImageCanvas::FillSpan(int y, int x0, int x1, QRgb rgb) {
  if (y < 0 || y >= image_.height()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, image_.width());
  if (x0 >= x1) return;
  auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
  std::fill(row + x0, row + x1, rgb);
}

void ImageCanvas::FillRect(const Rect& r) {
  const QRgb rgb = FillValue(BrushColor());
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, image_.height()); ++y) {
    FillSpan(y, r.left, r.right, rgb);
  }
}

void ImageCanvas::FrameRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const QRgb rgb = FillValue(BrushColor());
  FillSpan(r.top, r.left, r.right, rgb);
  FillSpan(r.bottom - 1, r.left, r.right, rgb);
  for (int y = std::max(r.top + 1, 0); y < std::min(r.bottom - 1, image_.height()); ++y) {
    FillSpan(y, r.left, r.left + 1, rgb);
    FillSpan(y, r.right - 1, r.right, rgb);
  }
}

QPen ImageCanvas::StrokePen(int width) const {
  // Width 0 and 1 both give a one-pixel line.
  QPen pen(ToQColor(PenColor()), width <= 1 ? 0 : width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void ImageCanvas::Ellipse(const Rect& r) {
  if (image_.isNull()) return;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(StrokePen(PenWidth()));
  QRectF rect = NormalizedRectF(r);
  // A one-pixel outline is drawn on pixels, not between them: it stays inside the rectangle's
  // right column and bottom row, as the wide strokes do.
  if (PenWidth() <= 1) rect.adjust(0, 0, -1, -1);
  if (!BrushClear() && TransparentBackground() && BrushColor() == kWhite) {
    // A transparent fill replaces the pixels, which a combined fill and stroke cannot do.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::transparent));
    SetFillMode(painter);
    painter.drawEllipse(rect);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(StrokePen(PenWidth()));
  } else if (BrushClear()) {
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setBrush(ToQColor(BrushColor()));
  }
  painter.drawEllipse(rect);
}

void ImageCanvas::Rectangle(const Rect& r) {
  if (image_.isNull()) return;
  const int pen = std::max(PenWidth(), 1);
  const int before = pen / 2;
  const int after = (pen - 1) / 2;
  // The outline runs through the pixel columns `left` and `right` and the rows `top` and `bottom`.
  const int left = std::min(r.left, r.right);
  const int top = std::min(r.top, r.bottom);
  const int right = std::max(std::max(r.left, r.right) - 1, left);
  const int bottom = std::max(std::max(r.top, r.bottom) - 1, top);
  const Rect outer{left - before, top - before, right + after + 1, bottom + after + 1};
  const Rect inner{left + after + 1, top + after + 1, right - before, bottom - before};

  if (!BrushClear() && inner.left < inner.right && inner.top < inner.bottom) FillRect(inner);

  // A round join is a disc of the pen's width about the outline's corner, which lies on the middle
  // of the stroke; the pixels of the stroke's outer corner square beyond that disc stay unpainted.
  const double radius = pen / 2.0;
  const double cornerLeft = outer.left + radius;
  const double cornerRight = outer.right - radius;
  const double cornerTop = outer.top + radius;
  const double cornerBottom = outer.bottom - radius;
  const QRgb rgb = ToRgb(PenColor());
  for (int y = std::max(outer.top, 0); y < std::min(outer.bottom, image_.height()); ++y) {
    const bool strokeRow = y < inner.top || y >= inner.bottom;
    const double py = y + 0.5;
    const double dy =
        py < cornerTop ? cornerTop - py : (py > cornerBottom ? py - cornerBottom : 0.0);
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = std::max(outer.left, 0); x < std::min(outer.right, image_.width()); ++x) {
      if (!strokeRow && x >= inner.left && x < inner.right) continue;
      const double px = x + 0.5;
      const double dx =
          px < cornerLeft ? cornerLeft - px : (px > cornerRight ? px - cornerRight : 0.0);
      if (dx > 0.0 && dy > 0.0 && dx * dx + dy * dy > radius * radius) continue;
      row[x] = rgb;
    }
  }
}

void ImageCanvas::LineTo(int x, int y) {
  const QPoint from = PenPosition();
  MoveTo(x, y);
  if (image_.isNull()) return;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(StrokePen(PenWidth()));
  painter.drawLine(from, QPoint(x, y));
}

void ImageCanvas::TextOut(int x, int y, const QString& ch) {
  if (image_.isNull() || ch.isEmpty()) return;
  const QPainterPath path = GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path);
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, ToQColor(TextColor()));
}

void ImageCanvas::StrokeTextOutline(int x, int y, const QString& ch) {
  if (image_.isNull() || ch.isEmpty()) return;
  const QPainterPath path = GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path);
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (!BrushClear()) {
    SetFillMode(painter);
    painter.fillPath(path, QColor::fromRgba(FillValue(BrushColor())));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.strokePath(path, StrokePen(PenWidth()));
}

void ImageCanvas::OpaqueTextOut(int x, int y, const QString& text) {
  if (image_.isNull() || text.isEmpty()) return;
  // Upright text that starts an em or more right of or below the bitmap cannot reach into it; a
  // long text set in columns skips its cells past the edge without laying them out.
  const int em = EmHeight(Font());
  if (Font().escapement % 3600 == 0 &&
      (std::int64_t{x} - em >= image_.width() || std::int64_t{y} - em >= image_.height())) {
    return;
  }
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const QTransform transform = GlyphTransform(x, y);
  QPainter painter(&image_);
  if (!BrushClear()) {
    // The cell background is painted whole, without smoothing its edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath cells;
    cells.addRect(QRectF(0.0, 0.0, outline.advance, em));
    SetFillMode(painter);
    painter.fillPath(transform.map(cells), QColor::fromRgba(FillValue(BrushColor())));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(transform.map(outline.path), ToQColor(TextColor()));
}

void ImageCanvas::DrawTextCentered(const Rect& r, const QString& text) {
  if (image_.isNull() || text.isEmpty()) return;
  const QFont qfont = GlyphOutlines::ToQFont(Font());
  const double scale = WidthScale(Font());
  const int textWidth =
      static_cast<int>(std::lround(QFontMetricsF(qfont).horizontalAdvance(text) * scale));
  const int left = (r.left + r.right - textWidth) / 2;
  const TextSpan span = VisibleSpan(qfont, text, left, textWidth, scale, image_.width());
  QPainterPath outline = outlines_.Get(Font(), text.sliced(span.from, span.length)).path;
  if (span.offset != 0.0) outline.translate(span.offset, 0.0);
  const QPainterPath path = GlyphTransform(left, r.top).map(outline);
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (!BrushClear()) {
    SetFillMode(painter);
    painter.fillRect(QRect(left, r.top, textWidth, TextHeight(text)),
                     QColor::fromRgba(FillValue(BrushColor())));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.fillPath(path, ToQColor(TextColor()));
}

void ImageCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  if (image_.isNull() || source.isNull()) return;
  const int destWidth = destination.Width();
  const int destHeight = destination.Height();
  if (destWidth <= 0 || destHeight <= 0) return;
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  const QRgb keyRgb = ToRgb(key);
  for (int dy = 0; dy < destHeight; ++dy) {
    const int y = destination.top + dy;
    if (y < 0 || y >= image_.height()) continue;
    const auto* srcRow = reinterpret_cast<const QRgb*>(
        src.constScanLine(static_cast<int>(std::int64_t{dy} * src.height() / destHeight)));
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int dx = std::max(0, -destination.left);
         dx < destWidth && destination.left + dx < image_.width(); ++dx) {
      const QRgb pixel = srcRow[std::int64_t{dx} * src.width() / destWidth] | 0xFF000000u;
      if (pixel != keyRgb) row[destination.left + dx] = pixel;
    }
  }
}

}  // namespace sealmaker::gfx
