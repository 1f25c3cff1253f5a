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
#include "gfx/keyed_stretch.h"
#include "gfx/pattern_picture.h"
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

// Background fills of at least this many pixels share the work with a second thread.
constexpr qint64 kParallelFillPixels = qint64{1500} * 1500;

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
  pass_.AddColouredRuns(
      shapes_.Get(name, [&] { return KeyedStretch(destination, visible, source, key).Runs(); }));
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
  KeyedStretch(destination, visible, source, keyRgb)
      .ForEachRow([&](int y, int from, int to, const auto& pixel) {
        drawn_.MarkDrawn(QRect(from, y, to - from, 1));
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = from; x < to; ++x) {
          const QRgb colour = pixel(x);
          if (colour == keyRgb) continue;
          row[x] = TransparentBackground() ? UnblendedFromWhite(colour) : colour;
        }
      });
}

void ImageCanvas::DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) {
  if (!pattern.vector || pattern.picture.isNull()) {
    TransparentBlt(destination, pattern.picture, pattern.key);
    return;
  }
  const QImage drawn =
      PatternVectorPicture(*pattern.vector, destination.Width(), destination.Height());
  TransparentBlt(destination, drawn, kWhite);
}

QRgb ImageCanvas::UnblendedFromWhite(QRgb colour) {
  // A picture's pixels were made over white: its edges are its colour mixed with white (a red
  // pattern's pink). Over a transparent background they are the colour at part coverage, found
  // by taking out as much white as the pixel holds, which leaves the colour over white exactly
  // as it was. Premultiplied: each channel less the white, alpha the coverage.
  const int white = std::min({qRed(colour), qGreen(colour), qBlue(colour)});
  return qRgba(qRed(colour) - white, qGreen(colour) - white, qBlue(colour) - white, 255 - white);
}

}  // namespace sealmaker::gfx
