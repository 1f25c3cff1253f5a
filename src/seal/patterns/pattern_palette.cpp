// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_palette.h"

namespace sealmaker::seal {
namespace {

// One channel moved toward 255 by lightness / 255, rounded to the nearest value.
int Lighten(int channel, int lightness) {
  // Adding 127 before the division rounds it: channel 69 at lightness 132 gives (186 * 132 + 127)
  // / 255 = 96, so 165.
  return channel + ((255 - channel) * lightness + 127) / 255;
}

}  // namespace

QRgb PurePatternColor(PatternColor color) {
  switch (color) {
    case PatternColor::Red:
      return qRgb(255, 0, 0);
    case PatternColor::Blue:
      return qRgb(0, 0, 255);
    case PatternColor::Green:
      return qRgb(69, 123, 69);
    case PatternColor::Purple:
      return qRgb(147, 45, 147);
  }
  // Reached only by a value outside the four enumerators, which is treated as red.
  return qRgb(255, 0, 0);
}

QRgb PatternTint(PatternColor color, int step) {
  const QRgb pure = PurePatternColor(color);
  // One lightness serves all three channels; a channel already at 255 stays there.
  const int lightness = TintLightness(step);
  return qRgb(Lighten(qRed(pure), lightness), Lighten(qGreen(pure), lightness),
              Lighten(qBlue(pure), lightness));
}

}  // namespace sealmaker::seal
