// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_wear.h"

#include <algorithm>

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

// Ring widths are set in 1/96 inch.
constexpr double kMmPerUnit = 25.4 / 96;

}  // namespace

gfx::InkWear RoundSealWear(const S& settings) {
  gfx::InkWear wear;
  wear.age = settings.Spin(&S::age);
  wear.seed = static_cast<std::uint64_t>(settings.Spin(&S::ageSeed));
  wear.roughEdge = settings.Spin(&S::roughEdge);
  wear.lines = settings.Spin(&S::securityLines);
  wear.lineWidthMm = settings.Spin(&S::securityLineWidth) / 100.0;
  wear.linesFromDegrees = settings.Spin(&S::securityLinesFrom);
  wear.linesToDegrees = settings.Spin(&S::securityLinesTo);
  wear.sizeMm = QSizeF(settings.Spin(&S::widthMm), settings.Spin(&S::heightMm));
  double ring = settings.Spin(&S::ringThickness);
  if (settings.doubleRing) {
    ring += settings.Spin(&S::doubleRingGap) + settings.Spin(&S::doubleRingThickness);
  }
  wear.ringMm = std::max(ring, 1.0) * kMmPerUnit;
  return wear;
}

}  // namespace sealmaker::seal
