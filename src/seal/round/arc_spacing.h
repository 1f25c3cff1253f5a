// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <functional>
#include <vector>

namespace sealmaker::seal {

// Characters set by equal length along an ellipse, each turned to the ellipse's normal at its
// place. Spacing by equal angle, as the seal does by default, crowds the characters at the ends of
// the long axis and spreads them at the short one; on a circle the two agree.
//
// The cells stand on the inside of `radiusX` x `radiusY` about (centreX, centreY): their outer
// edges touch it. Their centres lie on the curve half a cell height inside it, and it is along that
// curve, where the characters are seen, that their centres are spaced equally. Angles are
// parametric (the point at t is centre + (radiusX cos t, -radiusY sin t) on the picture), degrees,
// counter-clockwise; all lengths are in working pixels.
struct LengthSpacedArc {
  double centreX = 0;
  double centreY = 0;
  double radiusX = 0;
  double radiusY = 0;
  double cellHeight = 0;           // the em height
  std::vector<double> cellWidths;  // each character's cell, in reading order
  double firstDegrees = 0;         // where the first character's centre goes
  double lastDegrees = 0;          // and the last's; one character goes to the first
  bool topsOutward = true;         // false: the characters' tops face the centre (rider 3)
};

struct ArcCell {
  QPointF corner;               // the cell's top-left corner, about which it is turned
  double escapementTenths = 0;  // tenths of a degree counter-clockwise as seen on the picture
  QPointF centre;               // the cell's centre
};

std::vector<ArcCell> PlaceByLength(const LengthSpacedArc& arc);

// The parameters of `count` points spaced equally by length along `curve`, from the parameter
// `first` to `last` (either way): the one measure of arc length that the arc texts spaced by
// length and the code line share. The curve is measured as a few thousand chords, which on a
// seal's ellipse keep the length within a millionth. One point lies at `first`; none gives none.
std::vector<double> EqualLengthParameters(const std::function<QPointF(double)>& curve, double first,
                                          double last, int count);

}  // namespace sealmaker::seal
