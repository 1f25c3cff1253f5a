// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/ink_distance.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace sealmaker::gfx {
namespace {

double PointToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

// The shortest distance from the corners of `from` that lie within `reach` of `box` to the edges
// of `to`; corners farther from the box cannot come nearer than `reach`.
double CornersToEdges(const QList<QPolygonF>& from, const QList<QPolygonF>& to, const QRectF& box,
                      double reach) {
  const QRectF near = box.adjusted(-reach, -reach, reach, reach);
  double best = reach;
  for (const QPolygonF& polygon : from) {
    for (const QPointF& p : polygon) {
      if (!near.contains(p)) continue;
      for (const QPolygonF& edges : to) {
        const qsizetype count = edges.size();
        for (qsizetype i = 0; i < count; ++i) {
          best = std::min(best, PointToSegment(p, edges[i], edges[(i + 1) % count]));
        }
      }
    }
  }
  return best;
}

}  // namespace

double InkDistance(const QPainterPath& a, const QPainterPath& b, double limit) {
  if (a.isEmpty() || b.isEmpty()) return limit;
  const QRectF boxA = a.boundingRect();
  const QRectF boxB = b.boundingRect();
  if (!boxA.adjusted(-limit, -limit, limit, limit).intersects(boxB)) return limit;
  if (a.intersects(b)) return 0.0;
  // One closed polygon per contour; the last corner joins the first.
  const QList<QPolygonF> polygonsA = a.toSubpathPolygons();
  const QList<QPolygonF> polygonsB = b.toSubpathPolygons();
  return std::min(CornersToEdges(polygonsA, polygonsB, boxB, limit),
                  CornersToEdges(polygonsB, polygonsA, boxA, limit));
}

}  // namespace sealmaker::gfx
