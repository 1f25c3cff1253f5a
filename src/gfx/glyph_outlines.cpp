// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/glyph_outlines.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "text/cp936.h"

namespace sealmaker::gfx {
namespace {

// The cache is cleared when it grows past this many texts; a seal uses a few dozen.
constexpr qsizetype kMaxCachedOutlines = 4096;

// Offsets of sTypoAscender and sTypoDescender in the OpenType OS/2 table.
constexpr qsizetype kTypoAscenderOffset = 68;
constexpr qsizetype kTypoDescenderOffset = 70;

// The pixel size a face's ascent and descent are measured at when its typographic metrics do not
// span one em.
constexpr int kRatioMeasureSize = 1000;

// The size is left out because CellTop caches a ratio of the em, which then serves the face at
// every size.
QString FontKey(const QFont& font) {
  return font.family() + u'|' + QString::number(font.weight()) + u'|' +
         QString::number(font.italic() ? 1 : 0);
}

}  // namespace

// Width and escapement are not applied, so outlines made with this font are upright and of natural
// width.
QFont GlyphOutlines::ToQFont(const LogFont& font) {
  QFont qfont(text::FromCp936(font.faceName));
  qfont.setPixelSize(EmHeight(font));
  qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  qfont.setItalic(font.italic);
  qfont.setKerning(false);  // characters are placed cell by cell, as the seal's text output does
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setStyleStrategy(QFont::PreferOutline);
  return qfont;
}

double GlyphOutlines::CellTop(const QFont& font, int em) {
  const QString key = FontKey(font);
  auto it = cellTopRatios_.constFind(key);
  if (it == cellTopRatios_.constEnd()) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    double ratio = 0.0;
    if (os2.size() >= kTypoDescenderOffset + 2) {
      const int ascender = qFromBigEndian<qint16>(os2.constData() + kTypoAscenderOffset);
      const int descender = qFromBigEndian<qint16>(os2.constData() + kTypoDescenderOffset);
      if (ascender - descender == raw.unitsPerEm() && ascender - descender > 0) {
        ratio = static_cast<double>(ascender) / (ascender - descender);
      }
    }
    if (ratio == 0.0) {
      // Measured at one large size: the metrics of a small size are rounded to its pixels, and
      // the ratio kept for the face would then depend on the size it was first asked at.
      QFont large(font);
      large.setPixelSize(kRatioMeasureSize);
      const QFontMetricsF metrics(large);
      const double span = metrics.ascent() + metrics.descent();
      ratio = span > 0 ? metrics.ascent() / span : 0.8;
    }
    it = cellTopRatios_.insert(key, ratio);
  }
  return *it * em;
}

// Heights 40 and -40 give equal keys, and fonts differing only in width or escapement share one
// entry.
GlyphOutlines::Key GlyphOutlines::KeyOf(const LogFont& font, const QString& text) {
  // The fields ToQFont reads, as it reads them.
  return {font.faceName, EmHeight(font), std::clamp(font.weight, 1, 1000), font.italic, text};
}

// Has a cache of its own, so measuring a text does not build its path.
double GlyphOutlines::Advance(const LogFont& font, const QString& text) {
  const Key key = KeyOf(font, text);
  const auto it = advances_.constFind(key);
  if (it != advances_.constEnd()) return *it;
  if (advances_.size() >= kMaxCachedOutlines) advances_.clear();
  const double advance = QFontMetricsF(ToQFont(font)).horizontalAdvance(text);
  advances_.insert(key, advance);
  return advance;
}

const GlyphOutlines::Outline& GlyphOutlines::Get(const LogFont& font, const QString& text) {
  const int em = EmHeight(font);
  const Key key = KeyOf(font, text);
  auto it = outlines_.constFind(key);
  if (it != outlines_.constEnd()) return *it;

  if (outlines_.size() >= kMaxCachedOutlines) outlines_.clear();
  const QFont qfont = ToQFont(font);
  Outline outline;
  outline.path.addText(QPointF(0.0, CellTop(qfont, em)), qfont, text);
  outline.advance = QFontMetricsF(qfont).horizontalAdvance(text);
  return *outlines_.insert(key, outline);
}

GlyphOutlines::Contours GlyphOutlines::ContoursWithin(const LogFont& font, const QString& text,
                                                      double from, double to) {
  // The whole line's outline, element for element: laying out only some of the line would
  // shape and round it by itself, and its glyphs would land elsewhere.
  const QPainterPath& whole = Get(font, text).path;
  Contours kept;
  kept.path.setFillRule(whole.fillRule());
  const int count = whole.elementCount();
  int contour = 0;
  // `contour` also counts the contours left out, so the first and last numbers refer to the whole
  // line's outline.
  for (int start = 0; start < count; ++contour) {
    int end = start + 1;
    double left = whole.elementAt(start).x;
    double right = left;
    // Curve control points are included; a curve stays within their span, so the extent may come
    // out too wide but not too narrow.
    for (; end < count && !whole.elementAt(end).isMoveTo(); ++end) {
      left = std::min(left, whole.elementAt(end).x);
      right = std::max(right, whole.elementAt(end).x);
    }
    // Touching counts: for 100 to 200, a contour spanning 90 to 100 is kept, whole.
    if (right >= from && left <= to) {
      kept.path.moveTo(whole.elementAt(start));
      for (int i = start + 1; i < end; ++i) {
        const QPainterPath::Element& e = whole.elementAt(i);
        if (e.isCurveTo()) {
          kept.path.cubicTo(e, whole.elementAt(i + 1), whole.elementAt(i + 2));
          // A cubic takes three elements, its two control points and its end; the loop's own step
          // passes the third.
          i += 2;
        } else {
          kept.path.lineTo(e);
        }
      }
      if (kept.firstContour < 0) kept.firstContour = contour;
      // Contours between the first and the last may be missing, as they need not run from left to
      // right.
      kept.lastContour = contour;
    }
    start = end;
  }
  return kept;
}

}  // namespace sealmaker::gfx
