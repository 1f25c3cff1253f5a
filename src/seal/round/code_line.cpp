// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/code_line.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

#include "seal/round/arc_spacing.h"

namespace sealmaker::seal {
namespace {

// The ellipse's parameter t of the point seen from the centre at `polar` radians, both measured
// from the x axis toward y (downward on the picture): x = rx cos t, y = ry sin t.
double ParameterOfPolar(double polar, double radiusX, double radiusY) {
  return std::atan2(std::sin(polar) / radiusY, std::cos(polar) / radiusX);
}

}  // namespace

std::vector<CodeGlyphPlace> PlaceAlongLowerArc(QPointF centre, double radiusX, double radiusY,
                                               double spanDegrees, int count) {
  std::vector<CodeGlyphPlace> places;
  if (count <= 0 || radiusX <= 0 || radiusY <= 0) return places;
  const double span = count >= 2 ? qDegreesToRadians(std::clamp(spanDegrees, 0.0, 360.0)) : 0.0;
  // The bottom lies at a quarter turn; the first character to its left (a larger angle).
  const double first = ParameterOfPolar(M_PI / 2 + span / 2, radiusX, radiusY);
  double last = ParameterOfPolar(M_PI / 2 - span / 2, radiusX, radiusY);
  // A span past a half turn reaches over the top: atan2 gives its end a turn too low.
  if (last > first) last -= 2 * M_PI;
  if (span >= 2 * M_PI) last = first - 2 * M_PI;

  const auto onEllipse = [&](double t) {
    return QPointF(centre.x() + radiusX * std::cos(t), centre.y() + radiusY * std::sin(t));
  };
  places.reserve(count);
  for (const double t : EqualLengthParameters(onEllipse, first, last, count)) {
    const QPointF point = onEllipse(t);
    // The outward normal is the gradient of x²/rx² + y²/ry²; the character's head points the
    // other way, toward the centre.
    const double normalX = std::cos(t) / radiusX;
    const double normalY = std::sin(t) / radiusY;
    places.push_back({point, qRadiansToDegrees(std::atan2(normalX, normalY))});
  }
  return places;
}

}  // namespace sealmaker::seal
