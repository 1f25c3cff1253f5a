// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

namespace sealmaker::gfx {

// A centre pattern's own drawing, for the canvases that draw vectors rather than pixels: its SVG
// elements in the drawing's coordinates, coloured as the picture is, and where the drawing lies
// in the picture's cell. It holds no place on the canvas, so it is made once per pattern and
// placed over whatever square the render pass blits the picture to.
struct PatternVector {
  // The two layers placed over a destination, each a group of SVG elements in the coordinates of
  // the document that takes them: the coloured drawing (its white parts painted white), and the
  // mask that paints white where the drawing shows and black where it is left out, empty when
  // nothing is left out. Both are empty for a pattern that draws nothing.
  struct Layers {
    QString drawing;
    QString mask;
  };

  QString ink;           // the paint of elements without a paint of their own ("#rrggbb")
  QString elements;      // the coloured drawing; empty for a pattern that draws nothing
  QString maskElements;  // the mask's paints of the same elements; empty when all of it shows
  QRectF viewBox;        // the drawing's view box
  QRect drawnArea;       // where the view box is drawn in the cell, in picture pixels
  int cellSide = 0;      // the picture's side in pixels

  // The layers with the cell stretched to `destination`, as the picture is blitted.
  Layers Place(const QRectF& destination) const;

  // SVG elements drawing the pattern over `destination`: the drawing, left out where the mask
  // (a <mask> named `maskId`) is black. Empty for a pattern that draws nothing.
  QString SvgElements(const QRectF& destination, const QString& maskId) const;
};

}  // namespace sealmaker::gfx
