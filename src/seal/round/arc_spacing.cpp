// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/arc_spacing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sealmaker::seal {
namespace {

// The curve is measured as this many chords; on a seal's ellipse the chord sum is within a
// millionth of the arc.
constexpr int kSamples = 4096;

struct Frame {
  QPointF centre;  // of the cell, on the curve half a cell inside the ellipse
  QPointF normal;  // the ellipse's outward unit normal there
};

Frame FrameAt(const LengthSpacedArc& arc, double degrees) {
  const double t = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(t);
  const double s = std::sin(t);
  // The gradient of (x / a)^2 + (y / b)^2 on the picture, whose y runs downward.
  QPointF normal(c / arc.radiusX, -s / arc.radiusY);
  normal /= std::hypot(normal.x(), normal.y());
  const QPointF onEllipse(arc.centreX + arc.radiusX * c, arc.centreY - arc.radiusY * s);
  return {onEllipse - normal * (arc.cellHeight / 2), normal};
}

}  // namespace

std::vector<double> EqualLengthParameters(const std::function<QPointF(double)>& curve, double first,
                                          double last, int count) {
  if (count <= 0) return {};
  if (count == 1) return {first};
  std::vector<double> lengths(kSamples + 1, 0.0);
  const double step = (last - first) / kSamples;
  QPointF previous = curve(first);
  for (int k = 1; k <= kSamples; ++k) {
    const QPointF point = curve(first + k * step);
    lengths[k] = lengths[k - 1] + std::hypot(point.x() - previous.x(), point.y() - previous.y());
    previous = point;
  }
  std::vector<double> parameters;
  parameters.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double wanted = lengths.back() * i / (count - 1);
    const auto above = std::lower_bound(lengths.begin() + 1, lengths.end(), wanted);
    const auto k = static_cast<int>(std::min<std::ptrdiff_t>(above - lengths.begin(), kSamples));
    const double span = lengths[k] - lengths[k - 1];
    const double within = span > 0 ? (wanted - lengths[k - 1]) / span : 0.0;
    parameters.push_back(first + (k - 1 + within) * step);
  }
  return parameters;
}

std::vector<ArcCell> PlaceByLength(const LengthSpacedArc& arc) {
  const int count = static_cast<int>(arc.cellWidths.size());
  if (count == 0 || arc.radiusX <= 0 || arc.radiusY <= 0) return {};
  // Spaced along the curve of the cells' centres, where the characters are seen.
  const std::vector<double> angles =
      EqualLengthParameters([&arc](double degrees) { return FrameAt(arc, degrees).centre; },
                            arc.firstDegrees, arc.lastDegrees, count);
  std::vector<ArcCell> cells;
  for (int i = 0; i < count; ++i) {
    const Frame frame = FrameAt(arc, angles[i]);
    const QPointF up = arc.topsOutward ? frame.normal : -frame.normal;
    // A turn of a counter-clockwise as seen takes the cell's up, (0, -1) on the picture, to
    // (-sin a, -cos a) and its reading direction to (cos a, -sin a).
    const double a = std::atan2(-up.x(), -up.y());
    const QPointF across(std::cos(a), -std::sin(a));
    const QPointF corner =
        frame.centre - across * (arc.cellWidths[i] / 2) + up * (arc.cellHeight / 2);
    cells.push_back({corner, a * 1800.0 / std::numbers::pi, frame.centre});
  }
  return cells;
}

}  // namespace sealmaker::seal
