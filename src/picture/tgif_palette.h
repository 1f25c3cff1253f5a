// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/color.h"

#include <array>
#include <cstdint>

namespace sealmaker::picture {

// A GIF colour table: `count` entries (0..256) in use, each red, green, blue; the entries beyond
// the count are zero.
struct TGIFPalette {
  std::int32_t count = 0;
  std::array<RgbColor, 256> entries{};

  friend bool operator==(const TGIFPalette&, const TGIFPalette&) = default;

  // Index of the first of the `count` entries whose colour (0x00BBGGRR) equals `color`, or -1.
  // A colour carrying kTransparentColorMarker, or kClNone, never matches.
  int IndexOf(Color color) const {
    for (int i = 0; i < count; ++i) {
      if (entries[static_cast<std::size_t>(i)].ToColor() == color) return i;
    }
    return -1;
  }
};

}  // namespace sealmaker::picture
