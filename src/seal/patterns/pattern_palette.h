// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// The colours of the centre-pattern lists. The green and purple lists keep their own colours,
// which differ from the seal's green RGB(0, 128, 0) and purple RGB(128, 0, 128): a green seal
// shows rings and text in RGB(0, 128, 0) and its centre pattern in RGB(69, 123, 69).

// The list's pure colour: red RGB(255, 0, 0), blue RGB(0, 0, 255), green RGB(69, 123, 69),
// purple RGB(147, 45, 147).
QRgb PurePatternColor(PatternColor color);

// Lightness of tint `step` (0..31): 0, 8, 16, 24, 33, ... 247, 255, that is 33 * step / 4.
constexpr int TintLightness(int step) {
  return 33 * step / 4;
}

// Tint `step` of the list's colour: its pure colour moved toward white by TintLightness(step) /
// 255. Step 0 is the pure colour and step 31 white; the red list's tints are RGB(255, k, k) and the
// blue list's RGB(k, k, 255) with k = TintLightness(step).
QRgb PatternTint(PatternColor color, int step);

}  // namespace sealmaker::seal
