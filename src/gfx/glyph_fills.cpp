// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/glyph_fills.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "gfx/drawn_tiles.h"
#include "gfx/paletted_bitmap.h"

namespace sealmaker::gfx {
namespace {

// Pictures kept at most, in bytes; beyond it fills are drawn without one.
constexpr std::int64_t kMaxPictureBytes = std::int64_t{32} << 20;
// Keys remembered per pass at most; a pass draws a few dozen fills.
constexpr qsizetype kMaxSeenKeys = 4096;

void CopyArea(const QImage& from, QPoint fromAt, QImage& to, QPoint toAt, QSize size) {
  const qsizetype rowBytes = qsizetype{size.width()} * 4;
  for (int y = 0; y < size.height(); ++y) {
    std::memcpy(to.scanLine(toAt.y() + y) + qsizetype{toAt.x()} * 4,
                from.constScanLine(fromAt.y() + y) + qsizetype{fromAt.x()} * 4,
                static_cast<size_t>(rowBytes));
  }
}

// The parts of the tiles over `box` (in the bitmap) that hold one of `runs`.
template <typename Run>
std::vector<QRect> InkedTileParts(const std::vector<Run>& runs, const QRect& box) {
  constexpr int kSide = DrawnTiles::kTileSide;
  if (box.isEmpty()) return {};
  const int firstColumn = box.left() / kSide;
  const int firstRow = box.top() / kSide;
  const int columns = box.right() / kSide - firstColumn + 1;
  const int rows = box.bottom() / kSide - firstRow + 1;
  std::vector<bool> inked(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (const Run& run : runs) {
    const size_t row = static_cast<size_t>(run.start.y() / kSide - firstRow);
    const int last = (run.start.x() + run.length - 1) / kSide - firstColumn;
    for (int column = run.start.x() / kSide - firstColumn; column <= last; ++column)
      inked[row * static_cast<size_t>(columns) + static_cast<size_t>(column)] = true;
  }
  std::vector<QRect> parts;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!inked[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                 static_cast<size_t>(column)]) {
        continue;
      }
      parts.push_back(
          QRect((firstColumn + column) * kSide, (firstRow + row) * kSide, kSide, kSide) & box);
    }
  }
  return parts;
}

// The first column from `x` on (up to `end`) whose pixel is not zero; `end` when there is none.
// Blank stretches are passed two pixels at a time.
int NextInk(const QRgb* row, int x, int end) {
  for (; x + 2 <= end; x += 2) {
    std::uint64_t two;
    std::memcpy(&two, row + x, sizeof two);
    if (two != 0) return row[x] != 0 ? x : x + 1;
  }
  return x < end && row[x] == 0 ? end : x;
}

bool IsOpaque(QRgb pixel) {
  return pixel >= 0xFF000000u;
}

void FillPath(QImage& image, const QPainterPath& path, const QColor& colour) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, colour);
}

}  // namespace

size_t qHash(const GlyphFills::Key& key, size_t seed) {
  const LogFont& f = key.font;
  return qHashMulti(seed, key.text, key.corner.x(), key.corner.y(), key.colour, f.faceName,
                    f.height, f.width, f.escapement, f.weight, f.italic);
}

void GlyphFills::StartPass(QSize bitmapSize) {
  ++pass_;
  // Pictures are laid over without clipping; those of a bitmap of another size may not fit.
  const bool resized = bitmapSize != bitmapSize_;
  bitmapSize_ = bitmapSize;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (resized || it->lastPass < pass_ - 1) {
      pictureBytes_ -= it->Bytes();
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  seenLastPass_ = std::move(seenThisPass_);
  seenThisPass_.clear();
}

const std::vector<QRect>* GlyphFills::Fill(QImage& image, const Key& key, const QPainterPath& path,
                                           const QColor& colour) {
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) {
    found->lastPass = pass_;
    LayOver(*found, image);
    return &found->inked;
  }
  const bool drawnLastPass = seenLastPass_.contains(key);
  if (seenThisPass_.size() < kMaxSeenKeys) seenThisPass_.insert(key);
  // A glyph's antialiased pixels lie within its control points' box, grown by a pixel for the
  // rounding; it must lie inside the bitmap, where the fill is not clipped.
  const QRectF bounds = path.controlPointRect().adjusted(-1, -1, 1, 1);
  if (!drawnLastPass || !QRectF(image.rect()).contains(bounds)) {
    FillPath(image, path, colour);
    return nullptr;
  }
  const QRect box = bounds.toAlignedRect() & image.rect();
  const std::int64_t bytes = std::int64_t{box.width()} * box.height() * 4;
  if (pictureBytes_ + bytes > kMaxPictureBytes) {
    FillPath(image, path, colour);
    return nullptr;
  }
  Picture picture = TakePicture(image, box, path, colour);
  picture.lastPass = pass_;
  pictureBytes_ += picture.Bytes();
  LayOver(picture, image);
  return &pictures_.insert(key, std::move(picture))->inked;
}

const std::vector<QRect>* GlyphFills::FillPaletted(PalettedBitmap& bitmap, QImage& blank,
                                                   const Key& key, const QPainterPath& path,
                                                   const QColor& colour) {
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) {
    found->lastPass = pass_;
    return LayOver(*found, bitmap) ? &found->inked : nullptr;
  }
  const bool drawnLastPass = seenLastPass_.contains(key);
  if (seenThisPass_.size() < kMaxSeenKeys) seenThisPass_.insert(key);
  const QRectF bounds = path.controlPointRect().adjusted(-1, -1, 1, 1);
  const QRect box = bounds.toAlignedRect() & blank.rect();
  if (!drawnLastPass) {
    // A fill that will not be kept is laid over straight from the blank bitmap.
    unkept_ = {};
    if (box.isEmpty()) return &unkept_.inked;
    FillPath(blank, path, colour);
    return LayOverFromBlank(blank, box, bitmap, unkept_.inked) ? &unkept_.inked : nullptr;
  }
  unkept_ = TakePictureOnBlank(blank, box, path, colour);
  if (!LayOver(unkept_, bitmap)) return nullptr;
  const std::int64_t bytes = unkept_.Bytes();
  if (!drawnLastPass || pictureBytes_ + bytes > kMaxPictureBytes) return &unkept_.inked;
  unkept_.lastPass = pass_;
  pictureBytes_ += bytes;
  return &pictures_.insert(key, std::move(unkept_))->inked;
}

bool GlyphFills::LayOverFromBlank(QImage& blank, const QRect& box, PalettedBitmap& bitmap,
                                  std::vector<QRect>& inked) {
  constexpr int kSide = DrawnTiles::kTileSide;
  const int firstColumn = box.left() / kSide;
  const int firstRow = box.top() / kSide;
  const int columns = box.right() / kSide - firstColumn + 1;
  const int rows = box.bottom() / kSide - firstRow + 1;
  std::vector<bool> inkedTiles(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  QImage& image = bitmap.Indices();
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int end = box.right() + 1;
  // Every index is found before any is written, in the order the pixels are met: a table that
  // runs full leaves the bitmap as it was.
  std::vector<std::uint8_t>& indices = blankIndices_;
  indices.clear();
  inkRuns_.clear();
  QRgb opaque = 0;
  std::uint8_t opaqueIndex = 0;
  bool full = false;
  for (int y = box.top(); y <= box.bottom() && !full; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(blank.constScanLine(y));
    const uchar* below = bits + y * stride;
    const size_t tileRow = static_cast<size_t>(y / kSide - firstRow) * static_cast<size_t>(columns);
    for (int x = NextInk(row, box.left(), end); x < end; x = NextInk(row, x + 1, end)) {
      if (!inkRuns_.empty() && inkRuns_.back().y == y &&
          inkRuns_.back().x + inkRuns_.back().length == x) {
        ++inkRuns_.back().length;
      } else {
        inkRuns_.push_back({y, x, 1});
      }
      const QRgb pixel = row[x];
      std::optional<std::uint8_t> index;
      if (pixel == opaque) {
        index = opaqueIndex;
      } else if (IsOpaque(pixel)) {
        index = bitmap.IndexOf(pixel);
        if (index) {
          opaque = pixel;
          opaqueIndex = *index;
        }
      } else {
        index = bitmap.Over(below[x], pixel);
      }
      if (!index) {
        full = true;
        break;
      }
      indices.push_back(*index);
      inkedTiles[tileRow + static_cast<size_t>(x / kSide - firstColumn)] = true;
    }
  }
  if (full) {
    // What was drawn past the pixel the table ran out at is not in the runs.
    for (int y = box.top(); y <= box.bottom(); ++y) {
      std::memset(blank.scanLine(y) + qsizetype{box.left()} * 4, 0,
                  static_cast<size_t>(box.width()) * 4);
    }
    return false;
  }
  // The blank bitmap is made blank again where the fill drew.
  uchar* const blankBits = blank.bits();
  const qsizetype blankStride = blank.bytesPerLine();
  const std::uint8_t* next = indices.data();
  for (const InkRun& run : inkRuns_) {
    std::memcpy(bits + run.y * stride + run.x, next, static_cast<size_t>(run.length));
    next += run.length;
    std::memset(blankBits + run.y * blankStride + qsizetype{run.x} * 4, 0,
                static_cast<size_t>(run.length) * 4);
  }
  inked.clear();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!inkedTiles[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                      static_cast<size_t>(column)]) {
        continue;
      }
      inked.push_back(
          QRect((firstColumn + column) * kSide, (firstRow + row) * kSide, kSide, kSide) & box);
    }
  }
  return true;
}

GlyphFills::Picture GlyphFills::TakePictureOnBlank(QImage& blank, const QRect& box,
                                                   const QPainterPath& path, const QColor& colour) {
  if (box.isEmpty()) return {};
  FillPath(blank, path, colour);
  Picture picture = CompactPicture(blank, box, box.topLeft());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    std::memset(blank.scanLine(y) + qsizetype{box.left()} * 4, 0,
                static_cast<size_t>(box.width()) * 4);
  }
  return picture;
}

GlyphFills::Picture GlyphFills::TakePicture(QImage& image, const QRect& box,
                                            const QPainterPath& path, const QColor& colour) {
  QImage saved(box.size(), image.format());
  CopyArea(image, box.topLeft(), saved, {0, 0}, box.size());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    std::memset(image.scanLine(y) + qsizetype{box.left()} * 4, 0,
                static_cast<size_t>(box.width()) * 4);
  }
  // The cleared area is read as premultiplied pixels, alpha included, whatever the bitmap's format.
  QImage premultiplied(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                       QImage::Format_ARGB32_Premultiplied);
  FillPath(premultiplied, path, colour);
  QImage pixels(box.size(), QImage::Format_ARGB32_Premultiplied);
  CopyArea(image, box.topLeft(), pixels, {0, 0}, box.size());
  CopyArea(saved, {0, 0}, image, box.topLeft(), box.size());
  return CompactPicture(pixels, pixels.rect(), box.topLeft());
}

GlyphFills::Picture GlyphFills::CompactPicture(const QImage& image, const QRect& area, QPoint at) {
  Picture picture;
  const int end = area.right() + 1;
  const QPoint shift = at - area.topLeft();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = NextInk(row, area.left(), end);
    while (x < end) {
      const QRgb first = row[x];
      const int start = x;
      const bool opaque = IsOpaque(first);
      if (opaque) {
        while (x < end && row[x] == first)
          ++x;
      } else {
        while (x < end && row[x] != 0 && !IsOpaque(row[x]))
          ++x;
      }
      const QPoint place = QPoint(start, y) + shift;
      picture.runs.push_back({place, x - start, opaque, picture.pixels.size()});
      picture.pixels.insert(picture.pixels.end(), row + start, opaque ? row + start + 1 : row + x);
      AddToSpans(picture, place, x - start);
      x = NextInk(row, x, end);
    }
  }
  picture.inked = InkedTileParts(picture.runs, area.translated(shift));
  return picture;
}

void GlyphFills::AddToSpans(Picture& picture, QPoint start, int length) {
  if (!picture.spans.empty()) {
    InkSpan& last = picture.spans.back();
    if (last.start.y() == start.y() && last.start.x() + last.length == start.x()) {
      last.length += length;
      picture.spanPixels += static_cast<size_t>(length);
      return;
    }
  }
  picture.spans.push_back({start, length, picture.spanPixels});
  picture.spanPixels += static_cast<size_t>(length);
}

void GlyphFills::LayOver(const Picture& picture, QImage& image) {
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const PixelRun& run : picture.runs) {
    auto* destination = reinterpret_cast<QRgb*>(bits + run.start.y() * stride) + run.start.x();
    const QRgb* source = picture.pixels.data() + run.firstPixel;
    if (run.opaque) {
      std::fill(destination, destination + run.length, *source);
      continue;
    }
    for (int i = 0; i < run.length; ++i)
      destination[i] = SourceOver(source[i], destination[i]);
  }
}

bool GlyphFills::RepeatsLastLayOver(const Picture& picture, const PalettedBitmap& bitmap) {
  const PalettedLayOver& last = picture.lastLayOver;
  if (!last.valid || last.tableBefore.size() != static_cast<size_t>(bitmap.ColourCount()) ||
      !std::equal(last.tableBefore.begin(), last.tableBefore.end(), bitmap.Colours().begin())) {
    return false;
  }
  const QImage& image = bitmap.Indices();
  const uchar* const bits = image.constBits();
  const qsizetype stride = image.bytesPerLine();
  for (const InkSpan& span : picture.spans) {
    if (std::memcmp(bits + span.start.y() * stride + span.start.x(),
                    last.below.data() + span.offset, static_cast<size_t>(span.length)) != 0) {
      return false;
    }
  }
  return true;
}

bool GlyphFills::LayOverAnew(Picture& picture, PalettedBitmap& bitmap) {
  PalettedLayOver& last = picture.lastLayOver;
  last.valid = false;
  const QImage& image = bitmap.Indices();
  const uchar* const bits = image.constBits();
  const qsizetype stride = image.bytesPerLine();
  const int countBefore = bitmap.ColourCount();
  last.below.resize(picture.spanPixels);
  last.result.resize(picture.spanPixels);
  auto run = picture.runs.cbegin();
  for (const InkSpan& span : picture.spans) {
    const uchar* below = bits + span.start.y() * stride + span.start.x();
    std::memcpy(last.below.data() + span.offset, below, static_cast<size_t>(span.length));
    std::uint8_t* result = last.result.data() + span.offset;
    // The span's runs lie side by side and fill it.
    for (int done = 0; done < span.length; done += (run++)->length) {
      const QRgb* source = picture.pixels.data() + run->firstPixel;
      if (run->opaque) {
        const std::optional<std::uint8_t> found = bitmap.IndexOf(*source);
        if (!found) return false;
        std::memset(result + done, *found, static_cast<size_t>(run->length));
        continue;
      }
      for (int i = 0; i < run->length; ++i) {
        const std::optional<std::uint8_t> found = bitmap.Over(below[done + i], source[i]);
        if (!found) return false;
        result[done + i] = *found;
      }
    }
  }
  const QRgb* colours = bitmap.Colours().data();
  last.tableBefore.assign(colours, colours + countBefore);
  last.added.assign(colours + countBefore, colours + bitmap.ColourCount());
  last.valid = true;
  return true;
}

bool GlyphFills::LayOver(Picture& picture, PalettedBitmap& bitmap) {
  const PalettedLayOver& last = picture.lastLayOver;
  if (RepeatsLastLayOver(picture, bitmap)) {
    for (const QRgb colour : last.added)
      bitmap.IndexOf(colour);
  } else if (!LayOverAnew(picture, bitmap)) {
    // Nothing is written before every index is found: a table that runs full leaves the bitmap
    // as it was, for the caller to draw the picture again on an RGB32 one.
    return false;
  }
  QImage& image = bitmap.Indices();
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const InkSpan& span : picture.spans) {
    std::memcpy(bits + span.start.y() * stride + span.start.x(), last.result.data() + span.offset,
                static_cast<size_t>(span.length));
  }
  return true;
}

std::int64_t GlyphFills::Picture::Bytes() const {
  return static_cast<std::int64_t>(pixels.size() * sizeof(QRgb) + runs.size() * sizeof(PixelRun));
}

}  // namespace sealmaker::gfx
