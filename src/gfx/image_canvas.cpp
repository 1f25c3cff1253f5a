// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "gfx/box_filter.h"
#include "gfx/gfx_error.h"
#include "gfx/row_bands.h"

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

// The pixels of `r` (right and bottom exclusive) that lie inside a bitmap of `width` x `height`.
QRect PixelsOf(const Rect& r, int width, int height) {
  const int left = std::max(r.left, 0);
  const int top = std::max(r.top, 0);
  const int right = std::min(r.right, width);
  const int bottom = std::min(r.bottom, height);
  if (left >= right || top >= bottom) return {};
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// How far antialiasing and the rasteriser's rounding may reach past a shape's outline.
constexpr double kEdgeReach = 2.0;

QRectF Grown(const QRectF& area, double by) {
  return area.adjusted(-by, -by, by, by);
}

// The columns from the first to the last pixel of a row that is not the key; empty (first >
// last) for a row of key pixels only.
struct ColumnSpan {
  int first;
  int last;
};

std::vector<ColumnSpan> NonKeySpans(const QImage& source, QRgb key) {
  std::vector<ColumnSpan> spans(static_cast<size_t>(source.height()), ColumnSpan{1, 0});
  for (int y = 0; y < source.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      if ((row[x] | 0xFF000000u) == key) continue;
      ColumnSpan& span = spans[static_cast<size_t>(y)];
      if (span.first > span.last) span.first = x;
      span.last = x;
    }
  }
  return spans;
}

// Background fills of at least this many pixels share the work with a second thread.
constexpr qint64 kParallelFillPixels = 1500 * 1500;

// Passes drawn on RGB32 after a pass ran out of colours, before the palette is tried again: a
// seal of many colours pays for the conversion at most once in so many passes.
constexpr int kRgb32PassesAfterATurn = 8;

[[noreturn]] void ThrowOutOfMemory(int width, int height) {
  throw GfxError(GfxErrorCode::kNoMemoryForBitmap,
                 {QString::number(width), QString::number(height)});
}

// An ARGB32_Premultiplied image of zeros whose memory is only touched where it is drawn on.
QImage ZeroedPremultiplied(int width, int height) {
  const qsizetype stride = qsizetype{width} * 4;
  void* bits = std::calloc(static_cast<size_t>(stride) * static_cast<size_t>(height), 1);
  if (bits == nullptr) return {};
  return QImage(static_cast<uchar*>(bits), width, height, stride,
                QImage::Format_ARGB32_Premultiplied, std::free, bits);
}

}  // namespace

void ImageCanvas::MarkDrawn(const QRectF& area) {
  lastBackgroundFrame_.reset();
  // A paletted pass's tiles are found from what it recorded, when asked for.
  if (!palettedPass_) drawn_.MarkDrawn(area);
}

void ImageCanvas::OnResize(int width, int height) {
  lastBackgroundFrame_.reset();
  glyphFills_.StartPass(QSize(width, height));
  shapes_.StartPass(QSize(width, height));
  if (width == 0 || height == 0) {
    image_ = QImage();
    paletted_.Resize(0, 0);
    blankPremultiplied_ = QImage();
    palettedPass_ = false;
    drawn_.Reset(0, 0);
    return;
  }
  if (storage_ == Storage::kPalettedWhenPossible && !TransparentBackground()) {
    StartPass(width, height);
    return;
  }
  if (image_.width() == width && image_.height() == height) return;
  drawn_.Reset(width, height);
  image_ =
      QImage(width, height,
             TransparentBackground() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image_.isNull()) ThrowOutOfMemory(width, height);
}

void ImageCanvas::StartPass(int width, int height) {
  const bool sameSize = drawn_.Width() == width && drawn_.Height() == height;
  if (!sameSize) {
    // A bitmap of a new size is drawn on RGB32 first: a single pass, as the command line draws,
    // gains nothing from the pictures and runs that the paletted passes keep for the next.
    drawn_.Reset(width, height);
    paletted_.Resize(width, height);
    blankPremultiplied_ = QImage();
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) ThrowOutOfMemory(width, height);
    palettedPass_ = false;
    rgb32PassesLeft_ = 0;
    return;
  }
  if (!palettedPass_ && rgb32PassesLeft_ > 0) {
    --rgb32PassesLeft_;
    return;
  }
  if (!palettedPass_) {
    palettedPass_ = true;
    image_ = QImage();
    if (blankPremultiplied_.isNull()) {
      blankPremultiplied_ = ZeroedPremultiplied(width, height);
      if (blankPremultiplied_.isNull()) ThrowOutOfMemory(width, height);
    }
  }
  // The pass is recorded from a white bitmap and drawn when its picture is wanted.
  drawnOfPass_ = false;
  pass_.Start(width, height);
}

const DrawnTiles* ImageCanvas::DrawnArea() const {
  if (palettedPass_) {
    if (!drawnOfPass_) {
      drawn_.ResetBlank(Width(), Height());
      stepsMarked_ = 0;
      drawnOfPass_ = true;
    }
    pass_.MarkInk(drawn_, stepsMarked_);
    stepsMarked_ = pass_.StepCount();
  }
  return &drawn_;
}

void ImageCanvas::TurnToRgb32() const {
  if (!palettedPass_) return;
  DrawnArea();
  image_ = QImage(Width(), Height(), QImage::Format_RGB32);
  if (image_.isNull()) ThrowOutOfMemory(Width(), Height());
  image_.fill(BackgroundValue());
  pass_.DrawRgb32(image_);
  palettedPass_ = false;
  rgb32PassesLeft_ = kRgb32PassesAfterATurn;
}

const QImage& ImageCanvas::Pixels() const {
  if (!palettedPass_) return image_;
  if (pass_.DrawWhole(paletted_)) {
    paletted_.ToRgb32(convertedPixels_);
    return convertedPixels_;
  }
  TurnToRgb32();
  return image_;
}

bool ImageCanvas::Downsample3x3Into(int columns, int rows, QImage& destination) const {
  if (!palettedPass_ || columns <= 0 || rows <= 0) return false;
  if (Width() < 3 * columns || Height() < 3 * rows) {
    throw std::invalid_argument("Downsample3x3Into: the bitmap must be three times as large");
  }
  if (destination.format() != QImage::Format_RGB888 || destination.width() < columns ||
      destination.height() < rows) {
    throw std::invalid_argument(
        "Downsample3x3Into: the destination must be RGB888 and large enough");
  }
  if (pass_.DrawFiltered(paletted_, columns, rows, destination)) return true;
  TurnToRgb32();
  return false;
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
  const QRect area = PixelsOf(r, Width(), Height());
  if (rgb == BackgroundValue()) {
    const bool completesFrame = lastBackgroundFrame_ && lastBackgroundFrame_->Inflated(-1) == r;
    const QRect covered =
        completesFrame ? PixelsOf(*lastBackgroundFrame_, Width(), Height()) : area;
    lastBackgroundFrame_.reset();
    if (area.isEmpty()) return;
    if (palettedPass_) {
      pass_.AddRect(area, rgb);
    } else {
      FillBackground(area, covered);
    }
    return;
  }
  MarkDrawn(area);
  if (palettedPass_) {
    pass_.AddRect(area, rgb);
    return;
  }
  for (int y = area.top(); y <= area.bottom(); ++y)
    FillSpan(y, area.left(), area.right() + 1, rgb);
}

void ImageCanvas::FillBackground(const QRect& area, const QRect& covered) {
  const QRect tiles = drawn_.TilesOver(area);
  const QRgb rgb = BackgroundValue();
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  // Each band of tile rows: the runs of drawn tiles across it, filled row by row.
  auto fillTileRows = [&](int firstRow, int endRow) {
    for (int row = tiles.top() + firstRow; row < tiles.top() + endRow; ++row) {
      int column = tiles.left();
      while (column <= tiles.right()) {
        if (drawn_.Blank(column, row)) {
          ++column;
          continue;
        }
        const int runStart = column;
        while (column <= tiles.right() && !drawn_.Blank(column, row))
          ++column;
        const QRect run =
            (drawn_.TileRect(runStart, row) | drawn_.TileRect(column - 1, row)) & area;
        for (int y = run.top(); y <= run.bottom(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
          std::fill(line + run.left(), line + run.right() + 1, rgb);
        }
      }
    }
  };
  const bool parallel = qint64{area.width()} * area.height() >= kParallelFillPixels;
  ForRowBands(tiles.height(), parallel, fillTileRows);
  MarkBlank(area, covered);
}

void ImageCanvas::MarkBlank(const QRect& area, const QRect& covered) {
  const QRect tiles = drawn_.TilesOver(area);
  for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
    for (int column = tiles.left(); column <= tiles.right(); ++column) {
      if (covered.contains(drawn_.TileRect(column, row))) drawn_.SetBlank(column, row);
    }
  }
}

void ImageCanvas::FrameRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const QRgb rgb = FillValue(BrushColor());
  if (rgb == BackgroundValue()) {
    lastBackgroundFrame_ = r;
  } else {
    MarkDrawn(PixelsOf(r, Width(), Height()));
  }
  if (palettedPass_) {
    // Its four sides, each a rectangle.
    for (const Rect& side :
         {Rect{r.left, r.top, r.right, r.top + 1}, Rect{r.left, r.bottom - 1, r.right, r.bottom},
          Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1},
          Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}}) {
      pass_.AddRect(PixelsOf(side, Width(), Height()), rgb);
    }
    return;
  }
  FillSpan(r.top, r.left, r.right, rgb);
  FillSpan(r.bottom - 1, r.left, r.right, rgb);
  for (int y = std::max(r.top + 1, 0); y < std::min(r.bottom - 1, Height()); ++y) {
    FillSpan(y, r.left, r.left + 1, rgb);
    FillSpan(y, r.right - 1, r.right, rgb);
  }
}

QPen ImageCanvas::StrokePen(int width, const QColor& colour) const {
  // Width 0 and 1 both give a one-pixel line.
  QPen pen(colour, width <= 1 ? 0 : width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void ImageCanvas::Ellipse(const Rect& r) {
  if (Width() == 0 || Height() == 0) return;
  QRectF rect = NormalizedRectF(r);
  // A one-pixel outline is drawn on pixels, not between them: it stays inside the rectangle's
  // right column and bottom row, as the wide strokes do.
  if (PenWidth() <= 1) rect.adjust(0, 0, -1, -1);
  if (BrushClear()) {
    if (!palettedPass_) drawn_.MarkEllipseOutline(rect, PenWidth());
    lastBackgroundFrame_.reset();
  } else {
    // A filled ellipse is drawn in RGB32 only; no round seal fills one.
    TurnToRgb32();
    MarkDrawn(Grown(rect, std::max(PenWidth(), 1) / 2.0 + kEdgeReach));
  }
  if (palettedPass_ && BrushClear()) {
    const QByteArray key = QByteArrayLiteral("ellipse ") + QByteArray::number(rect.x()) + ' ' +
                           QByteArray::number(rect.y()) + ' ' + QByteArray::number(rect.width()) +
                           ' ' + QByteArray::number(rect.height()) + ' ' +
                           QByteArray::number(PenWidth());
    const int width = PenWidth();
    DrawShape(
        key, [&](DrawnTiles& reach) { reach.MarkEllipseOutline(rect, width); },
        [&](QPainter& painter, const QColor& opaque) {
          painter.setPen(StrokePen(width, opaque));
          painter.drawEllipse(rect);
        });
    return;
  }
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(StrokePen(PenWidth(), ToQColor(PenColor())));
  if (!BrushClear() && TransparentBackground() && BrushColor() == kWhite) {
    // A transparent fill replaces the pixels, which a combined fill and stroke cannot do.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::transparent));
    SetFillMode(painter);
    painter.drawEllipse(rect);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(StrokePen(PenWidth(), ToQColor(PenColor())));
  } else if (BrushClear()) {
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setBrush(ToQColor(BrushColor()));
  }
  painter.drawEllipse(rect);
}

void ImageCanvas::DrawShape(const QByteArray& key, const ShapeRuns::MarkReach& markReach,
                            const ShapeRuns::Paint& paint) {
  if (!palettedPass_) {
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter, ToQColor(PenColor()));
    return;
  }
  pass_.AddRuns(shapes_.Get(key, blankPremultiplied_, markReach, paint), ToRgb(PenColor()));
}

void ImageCanvas::Rectangle(const Rect& r) {
  if (Width() == 0 || Height() == 0) return;
  // Rectangles are drawn pixel by pixel in RGB32 only; no round seal draws one.
  TurnToRgb32();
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
  MarkDrawn(PixelsOf(outer, image_.width(), image_.height()));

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
  const QPoint to(x, y);
  MoveTo(x, y);
  if (Width() == 0 || Height() == 0) return;
  const QRectF reachArea =
      Grown(QRectF(from, to).normalized(), std::max(PenWidth(), 1) / 2.0 + kEdgeReach);
  MarkDrawn(reachArea);
  const QByteArray key = QByteArrayLiteral("line ") + QByteArray::number(from.x()) + ' ' +
                         QByteArray::number(from.y()) + ' ' + QByteArray::number(x) + ' ' +
                         QByteArray::number(y) + ' ' + QByteArray::number(PenWidth());
  const int width = PenWidth();
  DrawShape(
      key, [&](DrawnTiles& reach) { reach.MarkDrawn(reachArea); },
      [&](QPainter& painter, const QColor& opaque) {
        painter.setPen(StrokePen(width, opaque));
        painter.drawLine(from, to);
      });
}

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

namespace {

// `source` stretched onto `destination` by nearest pixel, as the rows of its pixels that are not
// `key` that land on `visible` (the part of the destination inside the bitmap).
class StretchedPicture {
 public:
  StretchedPicture(const Rect& destination, const QRect& visible, const QImage& source, QRgb key)
      : destination_(destination),
        visible_(visible),
        source_(source.convertToFormat(QImage::Format_RGB32)),
        key_(key),
        spans_(NonKeySpans(source_, key)),
        sourceColumn_(static_cast<size_t>(visible.width())) {
    // The nearest source column of each visible destination column, worked out once; it never
    // decreases, so a row's non-key span maps to one run of destination columns.
    for (int x = visible.left(); x <= visible.right(); ++x) {
      const std::int64_t dx = std::int64_t{x} - destination.left;
      sourceColumn_[static_cast<size_t>(x - visible.left())] =
          static_cast<int>(dx * source_.width() / destination.Width());
    }
  }

  // Calls row(y, pixel) for each bitmap row y with a pixel that is not the key, pixel(x) giving
  // the source pixel (opaque) at bitmap column x, or the key.
  template <typename Row>
  void ForEachRow(const Row& row) const {
    for (int y = visible_.top(); y <= visible_.bottom(); ++y) {
      const std::int64_t dy = std::int64_t{y} - destination_.top;
      const int sy = static_cast<int>(dy * source_.height() / destination_.Height());
      const ColumnSpan span = spans_[static_cast<size_t>(sy)];
      const auto first = std::lower_bound(sourceColumn_.begin(), sourceColumn_.end(), span.first);
      const auto end = std::upper_bound(first, sourceColumn_.end(), span.last);
      if (first == end) continue;
      const auto* sourceRow = reinterpret_cast<const QRgb*>(source_.constScanLine(sy));
      const int from = visible_.left() + static_cast<int>(first - sourceColumn_.begin());
      const int to = visible_.left() + static_cast<int>(end - sourceColumn_.begin());
      row(y, from, to, [&](int x) {
        return sourceRow[sourceColumn_[static_cast<size_t>(x - visible_.left())]] | 0xFF000000u;
      });
    }
  }

  // The runs of one colour that the picture writes.
  std::vector<ShapeRuns::Run> Runs() const {
    std::vector<ShapeRuns::Run> runs;
    ForEachRow([&](int y, int from, int to, const auto& pixel) {
      for (int x = from; x < to; ++x) {
        const QRgb colour = pixel(x);
        if (colour == key_) continue;
        if (!runs.empty() && runs.back().y == y && runs.back().x + runs.back().length == x &&
            runs.back().colour == colour) {
          ++runs.back().length;
        } else {
          runs.push_back({y, x, 1, colour});
        }
      }
    });
    return runs;
  }

 private:
  Rect destination_;
  QRect visible_;
  QImage source_;
  QRgb key_;
  std::vector<ColumnSpan> spans_;
  std::vector<int> sourceColumn_;
};

}  // namespace

void ImageCanvas::TransparentBltPaletted(const Rect& destination, const QRect& visible,
                                         const QImage& source, QRgb key) {
  // The picture is known by its pixels: the seal's centre picture is a new copy each pass.
  const QImage pixels = source.convertToFormat(QImage::Format_RGB32);
  const QByteArray name =
      QByteArrayLiteral("picture ") + QByteArray::number(destination.left) + ' ' +
      QByteArray::number(destination.top) + ' ' + QByteArray::number(destination.right) + ' ' +
      QByteArray::number(destination.bottom) + ' ' + QByteArray::number(key) + ' ' +
      QByteArray::number(pixels.width()) + ' ' + QByteArray::number(pixels.height()) + ' ' +
      QByteArray::number(pixels.bytesPerLine()) + ' ' +
      QByteArray(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes());
  pass_.AddColouredRuns(shapes_.Get(
      name, [&] { return StretchedPicture(destination, visible, source, key).Runs(); }));
}

void ImageCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  if (Width() == 0 || Height() == 0 || source.isNull()) return;
  if (destination.Width() <= 0 || destination.Height() <= 0) return;
  const QRect visible = PixelsOf(destination, Width(), Height());
  if (visible.isEmpty()) return;
  lastBackgroundFrame_.reset();
  const QRgb keyRgb = ToRgb(key);
  if (palettedPass_) {
    TransparentBltPaletted(destination, visible, source, keyRgb);
    return;
  }
  StretchedPicture(destination, visible, source, keyRgb)
      .ForEachRow([&](int y, int from, int to, const auto& pixel) {
        drawn_.MarkDrawn(QRect(from, y, to - from, 1));
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = from; x < to; ++x) {
          const QRgb colour = pixel(x);
          if (colour != keyRgb) row[x] = colour;
        }
      });
}

}  // namespace sealmaker::gfx
