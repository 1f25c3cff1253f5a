// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pdf_operators.h"

#include <QColor>
#include <cmath>

namespace sealmaker::gfx::pdf {
namespace {

// Builds operator text with operands first and the operator last, as PDF expects. Every
// coordinate, matrix entry and colour component passes through Number, so its rounding and its
// handling of odd values hold throughout. Colour bytes are divided by 255 to reach PDF's 0 to 1
// range.
QByteArray Components(double r, double g, double b) {
  return Number(r) + ' ' + Number(g) + ' ' + Number(b);
}

QByteArray Point(double x, double y) {
  return Number(x) + ' ' + Number(y);
}

}  // namespace

QByteArray Number(double value) {
  // Infinity and NaN have no PDF notation, so they become 0 and the stream stays parseable.
  if (!std::isfinite(value)) return "0";
  QByteArray text = QByteArray::number(value, 'f', 4);
  if (text.contains('.')) {
    // 2.5000 becomes 2.5, while 3.0000 becomes "3." and then loses its point.
    while (text.endsWith('0'))
      text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  // A tiny negative such as -0.00001 rounds to -0.0000, which the trimming leaves as "-0".
  if (text == "-0") return "0";
  return text;
}

// PDF's matrix takes six numbers, so the projective terms of `t` are dropped.
QByteArray ConcatMatrix(const QTransform& t) {
  return Number(t.m11()) + ' ' + Number(t.m12()) + ' ' + Number(t.m21()) + ' ' + Number(t.m22()) +
         ' ' + Number(t.dx()) + ' ' + Number(t.dy()) + " cm\n";
}

QByteArray FillColor(ColorRef color) {
  return Components(RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0) + " rg\n";
}

QByteArray StrokeColor(ColorRef color) {
  return Components(RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0) + " RG\n";
}

QByteArray FillColor(const QColor& color) {
  return Components(color.redF(), color.greenF(), color.blueF()) + " rg\n";
}

QByteArray PathOperators(const QPainterPath& path, bool closeSubpaths) {
  QByteArray ops;
  bool open = false;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        // A new move ends the subpath before it, which must be closed first; the last one is
        // closed after the loop.
        if (open && closeSubpaths) ops += "h\n";
        ops += Point(e.x, e.y) + " m\n";
        open = true;
        break;
      case QPainterPath::LineToElement:
        ops += Point(e.x, e.y) + " l\n";
        break;
      case QPainterPath::CurveToElement: {
        // A curve element is followed by its two data elements: the second control point and
        // the end point.
        const QPainterPath::Element c2 = path.elementAt(i + 1);
        const QPainterPath::Element end = path.elementAt(i + 2);
        ops += Point(e.x, e.y) + ' ' + Point(c2.x, c2.y) + ' ' + Point(end.x, end.y) + " c\n";
        // Skips the two data elements just used; the loop's own step then reaches the next
        // element.
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;  // consumed with its curve
    }
  }
  if (open && closeSubpaths) ops += "h\n";
  return ops;
}

QByteArray FillPath(const QPainterPath& path) {
  if (path.isEmpty()) return {};
  return PathOperators(path) + (path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
}

QByteArray Rectangle(double x, double y, double width, double height) {
  return Point(x, y) + ' ' + Point(width, height) + " re\n";
}

}  // namespace sealmaker::gfx::pdf
