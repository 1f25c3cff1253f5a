// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QStringView>
#include <array>

#include "seal/patterns/pattern_shape.h"

namespace sealmaker::seal {

// Number of pictures in every list; picture 24, the last, is blank.
inline constexpr int kPatternCount = 25;

// One picture of the library.
struct PatternEntry {
  // The picture's short name on the command line and in seal files ("star", "map").
  const char* name;
  // File name of the SVG drawing among the compiled-in resources; nullptr for the blank picture.
  const char* drawing;
  // Size of the drawn area, the bounding box of the picture's visible pixels, in pixels (1..92).
  // The drawing's view box is stretched to it, centred in the 92 x 92 cell.
  int drawnWidth;
  int drawnHeight;
  PatternEdges edges;
};

// The 25 pictures in list order.
const std::array<PatternEntry, kPatternCount>& PatternCatalogue();

// The index of the picture named `name`, or -1 when no picture has that name.
int PatternIndexNamed(QStringView name);

// Where `entry`'s drawing lies in the 92 x 92 cell: its drawn area, centred (an odd leftover
// pixel goes to the right and bottom).
QRect DrawnArea(const PatternEntry& entry);

// The SVG text of `entry`'s drawing from the compiled-in resources. Throws std::runtime_error
// when it is missing; the blank picture has none.
QByteArray DrawingSource(const PatternEntry& entry);

}  // namespace sealmaker::seal
