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

// Copies rows of four-byte pixels with no clipping, so the rectangle must lie inside both images,
// and their buffers must not overlap.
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
  // Counts the tiles from the first touched to the last: a box from x = 40 to x = 100 touches
  // columns 0 to 2, so 100 / 48 - 0 + 1 = 3. The divisions round toward zero, so the box must have
  // no negative coordinates.
  const int columns = box.right() / kSide - firstColumn + 1;
  const int rows = box.bottom() / kSide - firstRow + 1;
  std::vector<bool> inked(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (const Run& run : runs) {
    // Each run must lie inside the box, since these indices are not checked. A run is one row high
    // but may cross several tile columns, and all of them are marked.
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
    // A pair that is not zero has its ink in the left pixel or, failing that, in the right one.
    if (two != 0) return row[x] != 0 ? x : x + 1;
  }
  // Here at most one pixel is left; when x has already reached `end`, the row is not read.
  return x < end && row[x] == 0 ? end : x;
}

// Alpha is the top byte, so a plain comparison holds exactly for alpha 255.
bool IsOpaque(QRgb pixel) {
  return pixel >= 0xFF000000u;
}

void FillPath(QImage& image, const QPainterPath& path, const QColor& colour) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, colour);
}

}  // namespace

// Hashes only some of the font's fields, while equality compares them all. Keys that differ in
// another field, such as underline, share a hash but stay separate entries.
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
    // A picture last used in pass 6 survives the start of pass 7, as 6 is not below 6, and goes at
    // the start of pass 8. The pass number must therefore be raised before this loop.
    if (resized || (*it)->lastPass < pass_ - 1) {
      pictureBytes_ -= (*it)->Bytes();
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  seenLastPass_ = std::move(seenThisPass_);
  seenThisPass_.clear();
}

bool GlyphFills::DrawnLastPass(const Key& key) {
  // Once the set is full, a new key is not noted, so the next pass treats its fill as one not seen
  // before.
  if (seenThisPass_.size() < kMaxSeenKeys) seenThisPass_.insert(key);
  return seenLastPass_.contains(key);
}

// The key must not be in `pictures_` yet, or its bytes would be counted twice; both callers come
// here only after a failed lookup. A picture that would exceed the limit is left without
// Remember().
void GlyphFills::Keep(const Key& key, const std::shared_ptr<GlyphPicture>& picture) {
  // Bytes() already counts the buffers that Remember() is about to allocate, so StartPass later
  // subtracts the same amount that is added here.
  const std::int64_t bytes = picture->Bytes();
  if (pictureBytes_ + bytes > kMaxPictureBytes) return;
  picture->Remember();
  picture->lastPass = pass_;
  pictureBytes_ += bytes;
  pictures_.insert(key, picture);
}

const std::vector<QRect>* GlyphFills::Fill(QImage& image, const Key& key, const QPainterPath& path,
                                           const QColor& colour) {
  // With a kept picture the path is not looked at, so the key must hold everything that shapes the
  // fill.
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) {
    (*found)->lastPass = pass_;
    LayOver(**found, image);
    return &(*found)->inked;
  }
  // A glyph's antialiased pixels lie within its control points' box, grown by a pixel for the
  // rounding; it must lie inside the bitmap, where the fill is not clipped.
  const QRectF bounds = path.controlPointRect().adjusted(-1, -1, 1, 1);
  // DrawnLastPass stands first so that it runs even for a fill that reaches past the bitmap: it
  // also notes the key for the next pass.
  if (!DrawnLastPass(key) || !QRectF(image.rect()).contains(bounds)) {
    FillPath(image, path, colour);
    return nullptr;
  }
  const QRect box = bounds.toAlignedRect() & image.rect();
  if (pictureBytes_ + std::int64_t{box.width()} * box.height() * 4 > kMaxPictureBytes) {
    FillPath(image, path, colour);
    return nullptr;
  }
  auto picture = std::make_shared<GlyphPicture>(TakePicture(image, box, path, colour));
  LayOver(*picture, image);
  Keep(key, picture);
  return &picture->inked;
}

// Unlike Fill, this takes a picture on the first sight of a key and also for a glyph cut by the
// bitmap's edge. The caller gets the picture whether or not it is kept.
std::shared_ptr<GlyphPicture> GlyphFills::PictureOf(QImage& blank, const Key& key,
                                                    const PathOf& pathOf, const QColor& colour) {
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) {
    (*found)->lastPass = pass_;
    return *found;
  }
  const QPainterPath path = pathOf();
  const QRectF bounds = path.controlPointRect().adjusted(-1, -1, 1, 1);
  const QRect box = bounds.toAlignedRect() & blank.rect();
  auto picture = std::make_shared<GlyphPicture>(TakePictureOnBlank(blank, box, path, colour));
  if (DrawnLastPass(key)) Keep(key, picture);
  return picture;
}

GlyphPicture GlyphFills::TakePictureOnBlank(QImage& blank, const QRect& box,
                                            const QPainterPath& path, const QColor& colour) {
  if (box.isEmpty()) return {};
  FillPath(blank, path, colour);
  // Passing the box's own corner makes the shift zero, so the runs carry the coordinates of
  // `blank` that the wiping loop below relies on.
  GlyphPicture picture = CompactPicture(blank, box, box.topLeft());
  // The blank bitmap is made blank again where the fill drew.
  uchar* const bits = blank.bits();
  const qsizetype stride = blank.bytesPerLine();
  // The runs cover each pixel in the box that is not zero, so wiping them is enough and the empty
  // rest of the box is not written.
  for (const GlyphPicture::Run& run : picture.runs) {
    std::memset(bits + run.start.y() * stride + qsizetype{run.start.x()} * 4, 0,
                static_cast<size_t>(run.length) * 4);
  }
  return picture;
}

// The box must lie inside the image, as the row copies and the clearing are not clipped. The
// pixels have to be saved before the clearing and put back after the result is copied out.
GlyphPicture GlyphFills::TakePicture(QImage& image, const QRect& box, const QPainterPath& path,
                                     const QColor& colour) {
  QImage saved(box.size(), image.format());
  CopyArea(image, box.topLeft(), saved, {0, 0}, box.size());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    std::memset(image.scanLine(y) + qsizetype{box.left()} * 4, 0,
                static_cast<size_t>(box.width()) * 4);
  }
  // The cleared area is read as premultiplied pixels, alpha included, whatever the bitmap's format.
  QImage premultiplied(image.bits(), image.width(), image.height(), image.bytesPerLine(),
                       QImage::Format_ARGB32_Premultiplied);
  // Both images share one buffer, so what is painted here is then read through `image`.
  FillPath(premultiplied, path, colour);
  QImage pixels(box.size(), QImage::Format_ARGB32_Premultiplied);
  CopyArea(image, box.topLeft(), pixels, {0, 0}, box.size());
  CopyArea(saved, {0, 0}, image, box.topLeft(), box.size());
  // The copy starts at (0, 0), so its runs are moved to the bitmap: with the box at (100, 40),
  // pixel (3, 2) becomes (103, 42).
  return CompactPicture(pixels, pixels.rect(), box.topLeft());
}

// Splits each row into runs. With 0 for empty, t for translucent and S for opaque pixels, the row
// 0 0 t t S S S t 0 gives runs at 2, 4 and 7 of lengths 2, 3 and 1, and stores 2 + 1 + 1 = 4
// values.
GlyphPicture GlyphFills::CompactPicture(const QImage& image, const QRect& area, QPoint at) {
  GlyphPicture picture;
  const int end = area.right() + 1;
  const QPoint shift = at - area.topLeft();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const size_t firstRun = picture.runs.size();
    int x = NextInk(row, area.left(), end);
    while (x < end) {
      const QRgb first = row[x];
      const int start = x;
      const bool opaque = IsOpaque(first);
      if (opaque) {
        // An opaque run stores a single value, so it must end where the value changes, not merely
        // where opacity ends.
        while (x < end && row[x] == first)
          ++x;
      } else {
        while (x < end && row[x] != 0 && !IsOpaque(row[x]))
          ++x;
      }
      const QPoint place = QPoint(start, y) + shift;
      // The run is added before its pixels, while the size of `pixels` is still the index of its
      // first value.
      picture.runs.push_back({place, x - start, opaque, picture.pixels.size()});
      picture.pixels.insert(picture.pixels.end(), row + start, opaque ? row + start + 1 : row + x);
      x = NextInk(row, x, end);
    }
    EndRow(picture, firstRun);
  }
  picture.inked = InkedTileParts(picture.runs, area.translated(shift));
  return picture;
}

void GlyphFills::EndRow(GlyphPicture& picture, size_t firstRun) {
  // A row without ink gets no entry, so `rows` may skip lines of the bitmap.
  if (picture.runs.size() == firstRun) return;
  const GlyphPicture::Run& first = picture.runs[firstRun];
  const GlyphPicture::Run& last = picture.runs.back();
  // Gaps between runs count too: a first run at 2 and a last run at 7 of length 1 give 7 + 1 - 2 =
  // 6. Rows of 6 and 10 pixels get offsets 0 and 6, and `rowPixels` ends at 16.
  const int length = last.start.x() + last.length - first.start.x();
  picture.rows.push_back({first.start, length, firstRun, picture.runs.size(), picture.rowPixels});
  picture.rowPixels += static_cast<size_t>(length);
}

// Nothing is clipped here, so each run must lie within the image.
void GlyphFills::LayOver(const GlyphPicture& picture, QImage& image) {
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const GlyphPicture::Run& run : picture.runs) {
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

std::int64_t GlyphPicture::Bytes() const {
  // Besides pixels, runs and rows, this counts one `laidOver` byte per row and two remembered
  // index bytes per row pixel, whether or not they are allocated yet.
  return static_cast<std::int64_t>(pixels.size() * sizeof(QRgb) + runs.size() * sizeof(Run) +
                                   rows.size() * (sizeof(Row) + 1) + 2 * rowPixels);
}

void GlyphPicture::Remember() {
  // The sizes come from `rows` and `rowPixels`, so the picture must be complete before this is
  // called.
  laidOver.assign(rows.size(), kNotLaidOver);
  lastBelow.resize(rowPixels);
  lastResult.resize(rowPixels);
  tableGeneration = 0;
}

}  // namespace sealmaker::gfx
