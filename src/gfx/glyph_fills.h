// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

// An antialiased glyph fill in a solid colour as its picture over a transparent background: each
// pixel the colour times its coverage, kept only where it is not zero (a turned glyph's box is
// mostly empty, and laying empty pixels over changes nothing but still reads and writes them).
struct GlyphPicture {
  // Pixels of a row from `start` rightward that are not zero: `length` copies of one opaque
  // pixel, the inside of a stroke, which simply replace what lies below; or translucent edge
  // pixels, blended one by one. Their values start at `firstPixel` of `pixels` (one value for an
  // opaque run).
  struct Run {
    QPoint start;  // in the bitmap
    int length = 0;
    bool opaque = false;
    size_t firstPixel = 0;
  };
  // A row's ink from its first pixel that is not zero to its last: the runs [firstRun, endRun),
  // with zero pixels between some. Its pixels are `offset` on in `lastBelow` and `lastResult`.
  struct Row {
    QPoint start;
    int length = 0;
    size_t firstRun = 0;
    size_t endRun = 0;
    size_t offset = 0;
  };
  std::vector<Run> runs;     // row after row, top to bottom
  std::vector<QRgb> pixels;  // premultiplied, run after run
  std::vector<Row> rows;     // top to bottom
  std::vector<QRect> inked;  // the parts of the bitmap's tiles with a pixel that is not zero
  // For a kept picture (Remember()), the last lay-over of each row on a paletted bitmap whose
  // colour table was of generation
  // `tableGeneration`: what lay below (`laidOver`: white, or the indices kept in `lastBelow`) and
  // the indices it gave, `offset` on. Laid over the same indices again, a row gives the same
  // indices, which are copied without blending a pixel: most glyphs lie where they lay the pass
  // before, over white or over the same strokes.
  enum LaidOver : std::uint8_t { kNotLaidOver, kOverWhite, kOverLastBelow };
  std::vector<std::uint8_t> lastBelow;
  std::vector<std::uint8_t> lastResult;
  std::vector<LaidOver> laidOver;  // for each row; empty while the picture does not remember
  size_t rowPixels = 0;            // of all rows
  std::uint64_t tableGeneration = 0;
  int lastPass = 0;
  std::int64_t Bytes() const;
  bool Remembers() const { return !laidOver.empty(); }
  // Makes room to remember each row's last lay-over: a picture laid over in one pass only
  // would gain nothing from it.
  void Remember();
};

// Antialiased glyph fills in a solid colour, remembered from pass to pass: a keystroke redraws
// the whole seal, and most of its characters land where they did before. A fill that was drawn in
// the pass before is kept as its picture and is laid over the bitmap from then on; laying it over
// blends each pixel by the same rule as filling the path, so the bytes are the same.
//
// On an RGB32 bitmap the picture is taken on the bitmap itself, at the glyph's own place: the
// area is saved, cleared to zero, the path filled, the result copied out and the area put back.
// Its coverage is thus the rasteriser's own for exactly those coordinates. A single pass (a file
// written from the command line) never keeps a picture.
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

  // A new pass begins on a bitmap of `bitmapSize`: what the pass before last used is dropped, and
  // everything when the size has changed.
  void StartPass(QSize bitmapSize);
  // Fills `path` (in bitmap coordinates, the glyphs of `key`) in `colour` over `image`, with
  // antialiasing and source-over blending. Returns, when the fill came from a picture, the parts
  // of the bitmap's tiles (DrawnTiles) that it inked; null otherwise.
  const std::vector<QRect>* Fill(QImage& image, const Key& key, const QPainterPath& path,
                                 const QColor& colour);
  // The picture of the fill, for a pass that lays it over later (PalettedPass): the kept one, or
  // one taken on `blank`, an ARGB32_Premultiplied image of the bitmap's size whose pixels are all
  // zero, and are again afterwards; filling the path there, at the glyph's own place, gives the
  // coverage the fill would give on the bitmap. It is kept when the pass before drew it too.
  // `path` is asked for only then: most glyphs are laid where they were.
  using PathOf = std::function<QPainterPath()>;
  std::shared_ptr<GlyphPicture> PictureOf(QImage& blank, const Key& key, const PathOf& path,
                                          const QColor& colour);

  // Lays `picture` over `image` (RGB32 or ARGB32_Premultiplied) as QPainter::drawImage does.
  static void LayOver(const GlyphPicture& picture, QImage& image);

 private:
  // Takes the picture of the fill on `image` within `box`, leaving `image` as it was.
  static GlyphPicture TakePicture(QImage& image, const QRect& box, const QPainterPath& path,
                                  const QColor& colour);
  static GlyphPicture TakePictureOnBlank(QImage& blank, const QRect& box, const QPainterPath& path,
                                         const QColor& colour);
  // The picture of the pixels of `area` of `image`, whose top-left corner stands at `at` in the
  // bitmap.
  static GlyphPicture CompactPicture(const QImage& image, const QRect& area, QPoint at);
  // Ends the picture's row whose runs start at `firstRun`.
  static void EndRow(GlyphPicture& picture, size_t firstRun);
  // Whether the pass before drew `key`; remembers that this one does.
  bool DrawnLastPass(const Key& key);
  // Keeps `picture` under `key` unless the kept pictures would grow too large.
  void Keep(const Key& key, const std::shared_ptr<GlyphPicture>& picture);

  // Shared, so that a pass drawn later holds its pictures while the next pass drops them.
  QHash<Key, std::shared_ptr<GlyphPicture>> pictures_;
  QSet<Key> seenLastPass_;
  QSet<Key> seenThisPass_;
  std::int64_t pictureBytes_ = 0;
  int pass_ = 0;
  QSize bitmapSize_;
};

size_t qHash(const GlyphFills::Key& key, size_t seed = 0);

}  // namespace sealmaker::gfx
