// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <optional>

#include "gfx/pattern_vector.h"

namespace sealmaker::seal {

// The four coloured lists of centre patterns, one per seal colour.
enum class PatternColor { Red, Blue, Green, Purple };

// Side of every centre-pattern picture, in pixels.
inline constexpr int kPatternSide = 92;

// Where the round seal gets its centre pattern from.
class PatternProvider {
 public:
  virtual ~PatternProvider() = default;

  // Copies picture `index` of the `color` list into `picture`, as an image list hands out its
  // pictures: an index outside the list returns false and leaves `picture` untouched; otherwise
  // `picture` becomes 92 x 92 white with the pattern drawn through its mask (masked pixels stay
  // white) and the result is true.
  virtual bool GetBitmap(PatternColor color, int index, QImage& picture) const = 0;

  // The drawing picture `index` of the `color` list is made from, for canvases that draw vectors;
  // none when the provider has no drawing of it (a vector canvas then draws the picture's pixels)
  // or the index is outside the list. Throws std::runtime_error when the drawing is unreadable.
  virtual std::optional<gfx::PatternVector> GetDrawing(PatternColor color, int index) const {
    (void)color;
    (void)index;
    return std::nullopt;
  }
};

}  // namespace sealmaker::seal
