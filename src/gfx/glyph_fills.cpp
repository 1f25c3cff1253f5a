// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/glyph_fills.h"

#include <QPainter>
#include <cstring>

#include "gfx/drawn_tiles.h"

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

void GlyphFills::StartPass() {
  ++pass_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->lastPass < pass_ - 1) {
      pictureBytes_ -= it->pixels.sizeInBytes();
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
    QPainter painter(&image);
    painter.drawImage(found->at, found->pixels);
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
  pictureBytes_ += picture.pixels.sizeInBytes();
  QPainter painter(&image);
  painter.drawImage(picture.at, picture.pixels);
  return &pictures_.insert(key, std::move(picture))->inked;
}

GlyphFills::Picture GlyphFills::TakePicture(QImage& image, const QRect& box,
                                            const QPainterPath& path, const QColor& colour) const {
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
  std::vector<QRect> inked = InkedTileParts(pixels, box.topLeft());
  return {std::move(pixels), box.topLeft(), std::move(inked), 0};
}

}  // namespace sealmaker::gfx
