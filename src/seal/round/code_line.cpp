// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/code_line.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace sealmaker::seal {
namespace {

// Steps of the arc-length table: the arc between two table points is nearly straight, so the
// table's length is exact far below a working pixel even on a long arc.
constexpr int kArcSteps = 4096;

// The ellipse's parameter t of the point seen from the centre at `polar` radians, both measured
// from the x axis toward y (downward on the picture): x = rx cos t, y = ry sin t.
double ParameterOfPolar(double polar, double radiusX, double radiusY) {
  return std::atan2(std::sin(polar) / radiusY, std::cos(polar) / radiusX);
}

// The length of the ellipse's arc per unit of t at t.
double Speed(double t, double radiusX, double radiusY) {
  return std::hypot(radiusX * std::sin(t), radiusY * std::cos(t));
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

  // Arc length from `first` at each table point, by the trapezoid rule.
  std::vector<double> lengths(kArcSteps + 1, 0.0);
  const double dt = (last - first) / kArcSteps;
  for (int k = 1; k <= kArcSteps; ++k) {
    const double a = Speed(first + (k - 1) * dt, radiusX, radiusY);
    const double b = Speed(first + k * dt, radiusX, radiusY);
    lengths[k] = lengths[k - 1] + (a + b) / 2 * std::abs(dt);
  }

  places.reserve(count);
  for (int i = 0; i < count; ++i) {
    const double wanted = count >= 2 ? lengths.back() * i / (count - 1) : 0.0;
    const auto above = std::lower_bound(lengths.begin(), lengths.end(), wanted);
    const auto k =
        static_cast<int>(std::clamp<std::ptrdiff_t>(above - lengths.begin(), 1, kArcSteps));
    const double piece = lengths[k] - lengths[k - 1];
    const double within = piece > 0 ? (wanted - lengths[k - 1]) / piece : 0.0;
    const double t = first + (k - 1 + within) * dt;
    const QPointF point(centre.x() + radiusX * std::cos(t), centre.y() + radiusY * std::sin(t));
    // The outward normal is the gradient of x²/rx² + y²/ry²; the character's head points the
    // other way, toward the centre.
    const double normalX = std::cos(t) / radiusX;
    const double normalY = std::sin(t) / radiusY;
    places.push_back({point, qRadiansToDegrees(std::atan2(normalX, normalY))});
  }
  return places;
}

}  // namespace sealmaker::seal
