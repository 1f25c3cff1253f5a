// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/arc_fit.h"

#include <algorithm>
#include <cmath>

namespace sealmaker::seal {
namespace {

// The first of the trials 0..count-1 (ordered from the least change to the most) that fits,
// given that trial count-1 fits and that any trial after a fitting one fits too.
int FirstFitting(int count, const std::function<bool(int)>& fits) {
  int lo = -1;  // known not to fit (or before the first)
  int hi = count - 1;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    (fits(mid) ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace

ArcFit FitArcText(const ArcTrial& set, const ArcFitLimits& limits, const ArcTrialCheck& fits) {
  if (fits(set)) return {set, true};

  // Spread: whole degrees past the set angle, up to the limit. An angle set at the limit or
  // past it is the user's choice, kept as it is: the fit never spreads beyond the limit.
  ArcTrial trial = set;
  const int firstAngle = static_cast<int>(std::floor(set.totalAngle)) + 1;
  const int lastAngle = static_cast<int>(std::floor(limits.maxAngle));
  if (firstAngle <= lastAngle) {
    const auto atAngle = [&](int i) {
      ArcTrial t = set;
      t.totalAngle = firstAngle + i;
      return t;
    };
    const int angles = lastAngle - firstAngle + 1;
    if (fits(atAngle(angles - 1))) {
      return {atAngle(FirstFitting(angles, [&](int i) { return fits(atAngle(i)); })), true};
    }
    trial = atAngle(angles - 1);
  }

  // Narrow: one pixel at a time down to the least width. A width of 0 is the face's natural
  // width, which has no pixels to take away.
  if (set.glyphWidth > 0) {
    const int minWidth =
        std::max(1, static_cast<int>(std::ceil(set.glyphWidth * limits.minWidthShare)));
    const auto atWidth = [&](int i) {
      ArcTrial t = trial;
      t.glyphWidth = std::max(minWidth, set.glyphWidth - 1 - i);
      return t;
    };
    const int widths = std::max(1, set.glyphWidth - minWidth);
    if (fits(atWidth(widths - 1))) {
      return {atWidth(FirstFitting(widths, [&](int i) { return fits(atWidth(i)); })), true};
    }
    trial = atWidth(widths - 1);
  }

  // Lower the size, the narrowed width in proportion.
  const int minSize = std::max(1, static_cast<int>(std::ceil(set.fontSize * limits.minSizeShare)));
  const int narrowed = trial.glyphWidth;
  const auto atSize = [&](int i) {
    ArcTrial t = trial;
    t.fontSize = std::max(minSize, set.fontSize - 1 - i);
    if (narrowed > 0) {
      t.glyphWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(narrowed) *
                                                              t.fontSize / set.fontSize)));
    }
    return t;
  };
  const int sizes = std::max(1, set.fontSize - minSize);
  if (fits(atSize(sizes - 1))) {
    return {atSize(FirstFitting(sizes, [&](int i) { return fits(atSize(i)); })), true};
  }
  return {atSize(sizes - 1), false};
}

}  // namespace sealmaker::seal
