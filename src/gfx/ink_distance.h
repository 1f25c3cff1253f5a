// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

namespace sealmaker::gfx {

// The shortest distance in pixels between the filled areas of `a` and `b` (outlines flattened to
// polygons): 0 when they touch or overlap, and `limit` when they lie at least that far apart, so
// that far neighbours cost nothing to measure.
double InkDistance(const QPainterPath& a, const QPainterPath& b, double limit);

}  // namespace sealmaker::gfx
