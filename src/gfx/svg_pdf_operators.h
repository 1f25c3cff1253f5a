// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace sealmaker::gfx {

// SVG `elements` (no document around them, in the coordinates of the drawing that takes them)
// drawn over `area` as PDF path and fill operators in the same coordinates: fills in their
// colour, strokes as the filled outlines of their pens (dashes included), so that the drawing
// looks as Qt SVG draws it. Only paths and solid paint are carried; the drawings this is for have
// nothing else. Empty for empty elements.
QByteArray SvgElementsAsPdf(const QString& elements, const QRectF& area);

}  // namespace sealmaker::gfx
