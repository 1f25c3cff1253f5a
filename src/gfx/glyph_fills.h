// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

// Antialiased glyph fills in a solid colour, remembered from pass to pass: a keystroke redraws
// the whole seal, and most of its characters land where they did before. A fill that was drawn in
// the pass before is kept as its picture over a transparent background (each pixel the colour
// times its coverage) and is laid over the bitmap from then on; laying it over blends each pixel
// by the same rule as filling the path, so the bytes are the same.
//
// The picture is taken on the bitmap itself, at the glyph's own place: the area is saved, cleared
// to zero, the path filled, the result copied out and the area put back. Its coverage is thus
// the rasteriser's own for exactly those coordinates. A single pass (a file written from the
// command line) never keeps a picture.
class GlyphFills {
 public:
  // What decides a fill's pixels: the text, the font (its escapement and width included) and the
  // cell's corner, which give the path, and the colour.
  struct Key {
    QString text;
    LogFont font;
    QPoint corner;
    QRgb colour = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };

  // A new pass begins: what the pass before last used is dropped.
  void StartPass();
  // Fills `path` (in bitmap coordinates, the glyphs of `key`) in `colour` over `image`, with
  // antialiasing and source-over blending. Returns, when the fill came from a picture, the parts
  // of the bitmap's tiles (DrawnTiles) that it inked; null otherwise.
  const std::vector<QRect>* Fill(QImage& image, const Key& key, const QPainterPath& path,
                                 const QColor& colour);

 private:
  struct Picture {
    QImage pixels;  // ARGB32_Premultiplied, or the bitmap's format with alpha as coverage
    QPoint at;
    std::vector<QRect> inked;  // the parts of the bitmap's tiles with a pixel that is not zero
    int lastPass = 0;
  };
  // Takes the picture of the fill on `image` within `box` and lays it over.
  Picture TakePicture(QImage& image, const QRect& box, const QPainterPath& path,
                      const QColor& colour) const;

  QHash<Key, Picture> pictures_;
  QSet<Key> seenLastPass_;
  QSet<Key> seenThisPass_;
  std::int64_t pictureBytes_ = 0;
  int pass_ = 0;
};

size_t qHash(const GlyphFills::Key& key, size_t seed = 0);

}  // namespace sealmaker::gfx
