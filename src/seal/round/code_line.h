// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <vector>

namespace sealmaker::seal {

// Where one character of the code line sits: the centre of its cell and its turn.
struct CodeGlyphPlace {
  QPointF centre;  // working pixels
  double angle;    // degrees, counter-clockwise as seen on the picture; 0 upright at the bottom
};

// Places `count` characters along the lower arc of the ellipse about `centre` with the radii
// `radiusX` and `radiusY` (working pixels, both positive), reading left to right: the first and
// the last character's centres are `spanDegrees` (0..360) apart as seen from the centre,
// symmetric about the bottom, and the characters between them follow at equal steps of arc
// length, not of angle, so that the steps stay even where an ellipse bends more. Each character
// stands on the ellipse's normal with its foot toward the outside. One character sits at the
// bottom; none gives no places.
std::vector<CodeGlyphPlace> PlaceAlongLowerArc(QPointF centre, double radiusX, double radiusY,
                                               double spanDegrees, int count);

}  // namespace sealmaker::seal
