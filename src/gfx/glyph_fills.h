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
#include <vector>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

class PalettedBitmap;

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

  // A new pass begins on a bitmap of `bitmapSize`: what the pass before last used is dropped, and
  // everything when the size has changed.
  void StartPass(QSize bitmapSize);
  // Fills `path` (in bitmap coordinates, the glyphs of `key`) in `colour` over `image`, with
  // antialiasing and source-over blending. Returns, when the fill came from a picture, the parts
  // of the bitmap's tiles (DrawnTiles) that it inked; null otherwise.
  const std::vector<QRect>* Fill(QImage& image, const Key& key, const QPainterPath& path,
                                 const QColor& colour);
  // The same fill over a paletted bitmap. Its picture is always taken, on `blank`: an
  // ARGB32_Premultiplied image of the bitmap's size whose pixels are all zero, and are again
  // afterwards; filling the path there, at the glyph's own place, gives the coverage the fill
  // would give on the bitmap. Returns the parts of the bitmap's tiles that it inked; null when the
  // bitmap's colour table ran full, the bitmap then unchanged.
  const std::vector<QRect>* FillPaletted(PalettedBitmap& bitmap, QImage& blank, const Key& key,
                                         const QPainterPath& path, const QColor& colour);

 private:
  // Pixels of a row from `start` rightward that are not zero: `length` copies of one opaque
  // pixel, the inside of a stroke, which simply replace what lies below; or translucent edge
  // pixels, blended one by one. Their values start at `firstPixel` of the picture's pixels (one
  // value for an opaque run).
  struct PixelRun {
    QPoint start;  // in the bitmap
    int length = 0;
    bool opaque = false;
    size_t firstPixel = 0;
  };
  // A picture keeps only its pixels that are not zero: a turned glyph's box is mostly empty, and
  // laying the empty pixels over changes nothing but still reads and writes them.
  // The last lay-over of a picture on a paletted bitmap. Laid over the same bytes with the same
  // colour table, it gives the same indices and adds the same colours to the table, so a pass
  // that repeats the one before writes them again without blending a pixel.
  struct PalettedLayOver {
    bool valid = false;
    std::vector<QRgb> tableBefore;     // the colour table it started from
    std::vector<QRgb> added;           // the colours it added to the table, in order
    std::vector<std::uint8_t> below;   // the bitmap's indices under the spans, span after span
    std::vector<std::uint8_t> result;  // the indices it wrote there
  };
  // A row's pixels from `start` rightward up to the next zero: the runs that lie side by side,
  // written together. `offset` is where its pixels start in the lay-over's arrays.
  struct InkSpan {
    QPoint start;
    int length = 0;
    size_t offset = 0;
  };
  struct Picture {
    std::vector<PixelRun> runs;
    std::vector<QRgb> pixels;  // premultiplied, run after run
    std::vector<InkSpan> spans;
    size_t spanPixels = 0;
    std::vector<QRect> inked;  // the parts of the bitmap's tiles with a pixel that is not zero
    int lastPass = 0;
    PalettedLayOver lastLayOver;
    std::int64_t Bytes() const;
  };
  // Takes the picture of the fill on `image` within `box`, leaving `image` as it was.
  static Picture TakePicture(QImage& image, const QRect& box, const QPainterPath& path,
                             const QColor& colour);
  static Picture TakePictureOnBlank(QImage& blank, const QRect& box, const QPainterPath& path,
                                    const QColor& colour);
  // Lays the fill drawn on `blank` within `box` over `bitmap` and makes `blank` blank again;
  // `inked` gets the parts of the bitmap's tiles it inked. False, the bitmap unchanged, when the
  // colour table runs full.
  bool LayOverFromBlank(QImage& blank, const QRect& box, PalettedBitmap& bitmap,
                        std::vector<QRect>& inked);
  // The picture of the pixels of `area` of `image`, whose top-left corner stands at `at` in the
  // bitmap.
  static Picture CompactPicture(const QImage& image, const QRect& area, QPoint at);
  // Lays `picture` over `image` (RGB32 or ARGB32_Premultiplied) as QPainter::drawImage does.
  static void LayOver(const Picture& picture, QImage& image);
  // Lays `picture` over `bitmap` by the same blend; false, the bitmap unchanged, when its colour
  // table runs full.
  static bool LayOver(Picture& picture, PalettedBitmap& bitmap);
  // Whether `picture` lies over the bytes and the table its last paletted lay-over started from.
  static bool RepeatsLastLayOver(const Picture& picture, const PalettedBitmap& bitmap);
  // Works out the indices the picture writes, blending pixel by pixel, into its lastLayOver,
  // without writing them; false when the table runs full.
  static bool LayOverAnew(Picture& picture, PalettedBitmap& bitmap);
  static void AddToSpans(Picture& picture, QPoint start, int length);

  QHash<Key, Picture> pictures_;
  // A paletted fill's picture that is not kept.
  Picture unkept_;
  // The indices LayOverFromBlank works out and the runs of pixels it found them for.
  struct InkRun {
    int y;
    int x;
    int length;
  };
  std::vector<std::uint8_t> blankIndices_;
  std::vector<InkRun> inkRuns_;
  QSet<Key> seenLastPass_;
  QSet<Key> seenThisPass_;
  std::int64_t pictureBytes_ = 0;
  int pass_ = 0;
  QSize bitmapSize_;
};

size_t qHash(const GlyphFills::Key& key, size_t seed = 0);

}  // namespace sealmaker::gfx
