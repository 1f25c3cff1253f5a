// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/outline_canvas.h"

// The outline geometry of a render pass, as the SVG and the PDF stamp are made from it: each
// glyph's outline with its matrix, each ellipse with its pen. Measures are taken on it in working
// pixels, exactly, without parsing a file.
namespace sealmaker::testing {

class OutlineRecorder final : public gfx::OutlineCanvas {
 public:
  struct Glyph {
    QTransform transform;
    QPainterPath path;  // in cell coordinates
    QByteArray face;    // the face the glyph was asked of, code page 936
  };
  struct Ring {
    QRectF box;  // the stroke's centre line
    int penWidth;
  };

  std::vector<Glyph> glyphs;
  std::vector<Ring> rings;
  std::vector<QRect> blits;  // where each picture (the centre pattern) is stretched

  void TransparentBlt(const gfx::Rect& destination, const QImage& source, gfx::ColorRef) override {
    if (!source.isNull()) {
      blits.emplace_back(destination.left, destination.top, destination.Width(),
                         destination.Height());
    }
  }

 protected:
  void OnResize(int, int) override {
    glyphs.clear();
    rings.clear();
    blits.clear();
  }
  void AddFilledRect(double, double, double, double, gfx::ColorRef) override {}
  void AddEllipse(const QRectF& box) override { rings.push_back({box, PenWidth()}); }
  void AddRectangle(const QRectF&) override {}
  void AddLine(QPoint, QPoint) override {}
  void AddGlyph(const QTransform& transform, const QPainterPath& path) override {
    glyphs.push_back({transform, path, Font().faceName});
  }
  void AddStrokedOutline(const QPainterPath&) override {}
  void AddTextCells(const QTransform&, double, double) override {}
};

// How much a glyph's matrix stretches its cell across (the narrowing) and down.
inline double AcrossScale(const QTransform& t) {
  return std::hypot(t.m11(), t.m12());
}
inline double DownScale(const QTransform& t) {
  return std::hypot(t.m21(), t.m22());
}

// The ink boxes of the characters of a line drawn as one outline, left to right, in cell
// coordinates: contours that overlap across belong to one character, as the strokes of a
// character do and the gaps between characters do not.
inline std::vector<QRectF> CharacterBoxes(const QPainterPath& line) {
  std::vector<QRectF> boxes;
  for (const QPolygonF& contour : line.toSubpathPolygons()) {
    boxes.push_back(contour.boundingRect());
  }
  std::sort(boxes.begin(), boxes.end(),
            [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
  std::vector<QRectF> merged;
  for (const QRectF& box : boxes) {
    if (!merged.empty() && box.left() < merged.back().right()) {
      merged.back() = merged.back().united(box);
    } else {
      merged.push_back(box);
    }
  }
  return merged;
}

}  // namespace sealmaker::testing
