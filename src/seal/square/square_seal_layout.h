// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

#include "gfx/gdi_types.h"
#include "gfx/ink_wear.h"
#include "gfx/pdf_canvas.h"

namespace sealmaker::seal {

// What the square seal in millimetres is drawn from.
struct SquareSealMeasures {
  QSizeF sizeMm;           // the frame's outer edges, 5..200 mm each way
  double frameMm = 0;      // the frame's thickness, more than 0 and at most a quarter side
  QStringList characters;  // one entry per character, in reading order (the suffix included)
  int perColumn = 2;       // characters per column, 1..6
  bool rightToLeft = false;
  QString face;  // font family
  bool bold = false;
  gfx::ColorRef color = gfx::kRed;
  gfx::InkWear wear;  // inactive: the seal's ink as drawn
};

// The square (personal) seal laid out in millimetres, apart from any pixel grid: the frame as a
// ring, the characters in columns of equal cells filling the frame's inside, each glyph's em box
// stretched to its cell and its ink centred in the cell, the whole ink box then centred in the
// frame. Coordinates are millimetres from the frame's top-left corner, y down. Pictures are drawn
// from it at any pixels per inch, SVG and PDF as vectors, so the seal measures what it says at
// every resolution.
class SquareSealLayout {
 public:
  // One character's place.
  struct Glyph {
    QString character;
    QRectF cell;           // its share of the text area, millimetres
    QPainterPath outline;  // filled by the nonzero rule, millimetres
  };

  explicit SquareSealLayout(const SquareSealMeasures& measures);

  // "W" or "WxH" ("x", "X" or "×" between) in millimetres, 5..200 each; nothing for any other
  // text, the empty one included.
  static std::optional<QSizeF> ParseSize(QStringView text);
  // A frame thickness for a frame of `size`: "" gives the automatic one (a twentieth of the
  // shorter side), a number more than 0 up to a quarter of the shorter side itself; nothing for
  // any other text.
  static std::optional<double> ParseFrame(QStringView text, const QSizeF& size);
  // The characters of a seal text in reading order: blanks and control characters left out.
  static QStringList Characters(const QString& text);

  QSizeF SizeMm() const { return measures_.sizeMm; }
  gfx::ColorRef Color() const { return measures_.color; }
  // The ring between the outer and the inner edge, filled by the even-odd rule.
  const QPainterPath& Frame() const { return frame_; }
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  // The union of the glyphs' ink, millimetres; empty without glyphs.
  QRectF InkBox() const;

  // The picture at `dpi` pixels per inch, round(mm / 25.4 * dpi) pixels each way: the seal's
  // colour on white (RGB32), or on transparent (ARGB32, straight alpha carrying the antialiasing).
  // A worn seal loses its ink there at that resolution.
  QImage Picture(int dpi, bool transparent = false) const;
  // An SVG document sized in millimetres whose user unit is the millimetre; a worn seal's drawing
  // under the wear's mask.
  QByteArray Svg() const;
  // PDF content operators in the layout's millimetres (x right, y down), the frame and glyphs
  // filled in the seal's colour; whoever places it supplies the matrix to the page. A worn seal's
  // operators are drawn under the soft mask PdfSoftMasks() names.
  QByteArray PdfContent() const;
  // The wear's soft mask over the seal in millimetres; none for a seal that is not worn.
  std::vector<gfx::PdfSoftMask> PdfSoftMasks() const;

 private:
  void LayOutGlyphs();

  SquareSealMeasures measures_;
  std::optional<gfx::InkWearField> wear_;  // when the measures ask for wear
  QPainterPath frame_;
  std::vector<Glyph> glyphs_;
};

}  // namespace sealmaker::seal
