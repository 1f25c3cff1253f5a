#pragma once

#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QString>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

// Outlines of text in a LogFont, upright and of natural width, placed in cell coordinates: the
// top-left corner of the first character's cell at (0, 0), x to the right, y downward. The cell is
// the em box; its top lies above the baseline by em x A / (A - D), with A and D the face's
// typographic ascender and descender when they span exactly one em, else its ascent and descent.
//
// Outlines are cached, since the same characters are drawn again on every keystroke.
class GlyphOutlines {
 public:
  struct Outline {
    QPainterPath path;     // in cell coordinates
    double advance = 0.0;  // natural advance width of the whole text in pixels
  };

  const Outline& Get(const LogFont& font, const QString& text);

  // The Qt font that stands for `font` (face, em height, weight, italic); width and escapement are
  // applied by the caller's transform.
  static QFont ToQFont(const LogFont& font);

 private:
  double CellTop(const QFont& font, int em);

  QHash<QString, Outline> outlines_;
  QHash<QString, double> cellTopRatios_;  // by face and weight
};

}  // namespace sealmaker::gfx
