// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

#include "gfx/gdi_types.h"

namespace sealmaker::seal {

// The square seal's frame, the shape control `Shape1`: its place and size in the drawing panel and
// its pen, in screen pixels. The start values are the control's own, not those the tab's controls
// show: each is replaced only when its control is first changed (the width also when the tab is
// shown).
struct SquareFrame {
  int left = 16;
  int top = 19;
  int width = 104;
  int height = 94;
  int penWidth = 5;
  gfx::ColorRef penColor = gfx::kRed;

  // The rectangle the shape control outlines with its pen, in the coordinates whose origin is the
  // panel point `origin`: inset by half the pen, so that the stroke's outer edge lies on the
  // control's bounds. Edges far outside any bitmap are pulled in to +-2^24, where they still lie
  // outside, so that values being typed cannot overflow the drawing arithmetic.
  gfx::Rect OutlineRect(int originX, int originY) const {
    const std::int64_t x = std::int64_t{left} - originX + penWidth / 2;
    const std::int64_t y = std::int64_t{top} - originY + penWidth / 2;
    return {Bounded(x), Bounded(y), Bounded(x + width - penWidth + 1),
            Bounded(y + height - penWidth + 1)};
  }

 private:
  static int Bounded(std::int64_t coordinate) {
    constexpr std::int64_t kFar = std::int64_t{1} << 24;
    return static_cast<int>(std::clamp(coordinate, -kFar, kFar));
  }
};

}  // namespace sealmaker::seal
