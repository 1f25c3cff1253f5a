// SPDX-License-Identifier: GPL-3.0-or-later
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
// Outlines are cached by face, em height, weight, italic and text, since the same characters are
// drawn again on every keystroke; a hit builds no font.
class GlyphOutlines {
 public:
  struct Outline {
    QPainterPath path;     // in cell coordinates
    double advance = 0.0;  // natural advance width of the whole text in pixels
  };

  const Outline& Get(const LogFont& font, const QString& text);
  // The natural advance width of `text` in pixels as QFontMetricsF gives it, without outlining
  // the text; kept like the outlines, since a rider line is measured on every keystroke.
  double Advance(const LogFont& font, const QString& text);

  // The contours of the whole line's outline (Get) that reach into `from`..`to` (natural cell
  // coordinates), with the very coordinates of the whole outline. Contours outside the bitmap add
  // nothing to its pixels, so filling those draws what filling the whole line draws, and the
  // fill's cost does not grow with the line's length.
  struct Contours {
    QPainterPath path;      // in cell coordinates, as Get's path
    int firstContour = -1;  // the first and last contour kept, in the outline's order; -1 when none
    int lastContour = -1;
  };
  Contours ContoursWithin(const LogFont& font, const QString& text, double from, double to);

  // The Qt font that stands for `font` (face, em height, weight, italic); width and escapement are
  // applied by the caller's transform.
  static QFont ToQFont(const LogFont& font);

 private:
  struct Key {
    QByteArray faceName;
    int em = 0;
    int weight = 0;
    bool italic = false;
    QString text;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& key, size_t seed = 0) {
      return qHashMulti(seed, key.faceName, key.em, key.weight, key.italic, key.text);
    }
  };

  double CellTop(const QFont& font, int em);

  static Key KeyOf(const LogFont& font, const QString& text);

  QHash<Key, Outline> outlines_;
  QHash<Key, double> advances_;
  QHash<QString, double> cellTopRatios_;  // by face and weight
};

}  // namespace sealmaker::gfx
