// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "seal/patterns/pattern_list.h"

namespace sealmaker::seal {

// A list laid out as one picture: 4 cells of 92 x 92 across and 8 down.
inline constexpr int kPatternSheetColumns = 4;
inline constexpr int kPatternSheetRows = 8;

// The 368 x 736 RGB32 sheet of `list`: picture i in column i mod 4 and row i div 4, masked
// pixels white, the cells after the last picture white.
QImage MakePatternSheet(const PatternList& list);

// The same sheet of the `color` list of `patterns`: its pictures from index 0 on, up to the first
// index it has no picture for.
QImage MakePatternSheet(const PatternProvider& patterns, PatternColor color);

}  // namespace sealmaker::seal
