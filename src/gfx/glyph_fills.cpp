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

// The parts of the tiles over `pixels` (placed at `at` in the bitmap) that hold a pixel that is
// not zero.
std::vector<QRect> InkedTileParts(const QImage& pixels, QPoint at) {
  constexpr int kSide = DrawnTiles::kTileSide;
  const QRect box(at, pixels.size());
  std::vector<QRect> inked;
  for (int top = box.top() / kSide * kSide; top <= box.bottom(); top += kSide) {
    for (int left = box.left() / kSide * kSide; left <= box.right(); left += kSide) {
      const QRect part = QRect(left, top, kSide, kSide) & box;
      bool ink = false;
      for (int y = part.top(); y <= part.bottom() && !ink; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y - at.y()));
        for (int x = part.left() - at.x(); x <= part.right() - at.x() && !ink; ++x)
          ink = row[x] != 0;
      }
      if (ink) inked.push_back(part);
    }
  }
  return inked;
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
  unkept_ = TakePictureOnBlank(blank, box, path, colour);
  if (!LayOver(unkept_, bitmap)) return nullptr;
  const std::int64_t bytes = unkept_.Bytes();
  if (!drawnLastPass || pictureBytes_ + bytes > kMaxPictureBytes) return &unkept_.inked;
  unkept_.lastPass = pass_;
  pictureBytes_ += bytes;
  return &pictures_.insert(key, std::move(unkept_))->inked;
}

GlyphFills::Picture GlyphFills::TakePictureOnBlank(QImage& blank, const QRect& box,
                                                   const QPainterPath& path, const QColor& colour) {
  if (box.isEmpty()) return {};
  FillPath(blank, path, colour);
  QImage pixels(box.size(), QImage::Format_ARGB32_Premultiplied);
  CopyArea(blank, box.topLeft(), pixels, {0, 0}, box.size());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    std::memset(blank.scanLine(y) + qsizetype{box.left()} * 4, 0,
                static_cast<size_t>(box.width()) * 4);
  }
  return CompactPicture(pixels, box.topLeft());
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
  return CompactPicture(pixels, box.topLeft());
}

GlyphFills::Picture GlyphFills::CompactPicture(const QImage& pixels, QPoint at) {
  Picture picture;
  picture.inked = InkedTileParts(pixels, at);
  const int width = pixels.width();
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    int x = 0;
    while (x < width) {
      const QRgb first = row[x];
      if (first == 0) {
        ++x;
        continue;
      }
      const int start = x;
      const bool opaque = IsOpaque(first);
      if (opaque) {
        while (x < width && row[x] == first)
          ++x;
      } else {
        while (x < width && row[x] != 0 && !IsOpaque(row[x]))
          ++x;
      }
      picture.runs.push_back({at + QPoint(start, y), x - start, opaque, picture.pixels.size()});
      picture.pixels.insert(picture.pixels.end(), row + start, opaque ? row + start + 1 : row + x);
      AddToSpans(picture, at + QPoint(start, y), x - start);
    }
  }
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
