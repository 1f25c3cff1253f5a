// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/gdi_types.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sealmaker::gfx {

// Turns raw font and colour integers into the values that drawing needs, keeping extreme sizes
// within an int.
QColor ToQColor(ColorRef c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

int EmHeight(const LogFont& font) {
  constexpr int kDefaultEm = 16;
  if (font.height == 0) return kDefaultEm;
  // Widened before the absolute value, because the least int32 has no positive counterpart; that
  // height comes out as 2147483647.
  return static_cast<int>(std::min<std::int64_t>(std::llabs(std::int64_t{font.height}),
                                                 std::numeric_limits<std::int32_t>::max()));
}

double WidthScale(const LogFont& font) {
  if (font.width == 0) return 1.0;
  const double averageWidth = std::fabs(static_cast<double>(font.width));
  // Height -40 and width 10 give 10 / 20 = 0.5, glyphs half as wide.
  return averageWidth / (EmHeight(font) / 2.0);
}

int PointsToPixels(int points) {
  const std::int64_t product = std::int64_t{points} * kLogicalDpi;
  // For 11 points, (1056 + 36) / 72 gives 15, the nearest to 14.67.
  const std::int64_t magnitude = (std::llabs(product) + 36) / 72;  // half away from zero
  const std::int64_t pixels = product < 0 ? -magnitude : magnitude;
  // Only typed, out-of-range sizes come near the limits; keep them representable.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(std::clamp(pixels, -kLimit, kLimit));
}

}  // namespace sealmaker::gfx
