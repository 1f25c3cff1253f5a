// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/measures.h"

#include <cmath>
#include <limits>

namespace sealmaker::seal {

// Turns millimetres and 1/96 inch units into whole pixels: MmToPx and ScaleLength form a long
// double product, narrow it to double and round it here, with GScaleForDpi supplying ScaleLength's
// factor.
std::int32_t RoundHalfUp(double x) {
  if (std::isnan(x)) return 0;
  const long double value = x;
  const long double truncated = std::trunc(value);
  const long double rounded = (value - truncated >= 0.5L) ? truncated + 1.0L : truncated;
  constexpr long double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr long double kMin = std::numeric_limits<std::int32_t>::min();
  if (rounded >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t MmToPx(std::int32_t dpi, float mm) {
  // 40 mm at 96 DPI is about 151.18, so 151 pixels.
  const long double pixelsPerMm = dpi / 25.4L;
  const double pixels = static_cast<double>(pixelsPerMm * mm);
  return RoundHalfUp(pixels);
}

float GScaleForDpi(std::int32_t dpi) {
  // Widened to 64 bits first, so tripling a large DPI cannot overflow.
  const long double product = std::int64_t{dpi} * 3;
  return static_cast<float>(product / 96.0L);
}

std::int32_t ScaleLength(std::int32_t x, float gScale) {
  const long double product = static_cast<long double>(x) * gScale;
  return RoundHalfUp(static_cast<double>(product));
}

}  // namespace sealmaker::seal
