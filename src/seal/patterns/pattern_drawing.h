// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "gfx/pattern_vector.h"

#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// Picture `index` of the `color` list as vector drawing: SVG elements (no document around them)
// that draw the picture's own drawing over `destination`, the 92 x 92 cell stretched to it, in the
// coordinates of the document that takes them.
//
// Paint is coloured by the list's rules, as the bitmaps are: black in the list's pure colour,
// greys in the nearest of the list's tints (the pure colour on hard-edged pictures), and white
// parts left out through a mask named `maskId`, as the seal's keyed blit leaves them out of the
// bitmap. A viewer without masks shows them white, which looks the same on paper.
//
// Empty for the blank picture and for an index outside the list. Throws std::runtime_error when
// the drawing is missing from the program or unreadable.
QString PatternDrawingElements(PatternColor color, int index, const QRectF& destination,
                               const QString& maskId);

// The two layers of that drawing, each a group of SVG elements placed over `destination`: the
// coloured drawing (white parts painted white), and the mask that paints white where the drawing
// shows and black where it is left out, empty when nothing is left out. Both empty where
// PatternDrawingElements is empty.
using PatternDrawingLayers = gfx::PatternVector::Layers;
PatternDrawingLayers PatternLayers(PatternColor color, int index, const QRectF& destination);

// That drawing before it is placed, as the vector canvases take it with the picture: coloured
// and masked as above, placed by the canvas over the square the picture is blitted to. Empty
// elements for the blank picture; none for an index outside the list. Throws as above.
std::optional<gfx::PatternVector> PatternVectorOf(PatternColor color, int index);

}  // namespace sealmaker::seal
