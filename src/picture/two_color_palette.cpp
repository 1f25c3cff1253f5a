// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/two_color_palette.h"

namespace sealmaker::picture {

// Fills both entries of a fresh palette, the given colour first and white second, leaving their
// flags zero.
TwoColorPalette MakeTwoColorPalette(Color color) {
  const RgbColor seal = RgbColor::FromColor(color);
  TwoColorPalette palette;
  palette.entries[0] = {seal.red, seal.green, seal.blue, 0};
  palette.entries[1] = {255, 255, 255, 0};
  return palette;
}

}  // namespace sealmaker::picture
