// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/square_seal_wear.h"

namespace sealmaker::seal {

using S = SquareSealSettings;

gfx::InkWear SquareSealWear(const S& settings, const QSizeF& sizeMm, double frameMm) {
  gfx::InkWear wear;
  wear.age = settings.Spin(&S::age);
  wear.seed = static_cast<std::uint64_t>(settings.Spin(&S::ageSeed));
  wear.roughEdge = settings.Spin(&S::roughEdge);
  wear.lines = settings.Spin(&S::securityLines);
  wear.lineWidthMm = settings.Spin(&S::securityLineWidth) / 100.0;
  wear.linesFromDegrees = settings.Spin(&S::securityLinesFrom);
  wear.linesToDegrees = settings.Spin(&S::securityLinesTo);
  wear.sizeMm = sizeMm;
  // A cut runs across the frame and no farther, so the text inside stays whole.
  wear.ringMm = frameMm;
  wear.ellipse = false;
  return wear;
}

}  // namespace sealmaker::seal
