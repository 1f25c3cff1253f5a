// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/color.h"

#include <array>
#include <cstdint>

namespace sealmaker::picture {

// A logical palette of two entries, as the 1-bit seal picture takes it: entry 0 the seal colour,
// entry 1 white.
struct TwoColorPalette {
  struct Entry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
  };

  std::uint16_t version = 0x300;
  std::uint16_t entryCount = 2;
  std::array<Entry, 2> entries{};

  RgbColor ColorOf(int index) const {
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    return {entry.red, entry.green, entry.blue};
  }
};

// The palette {`color` (0x00BBGGRR), white}.
TwoColorPalette MakeTwoColorPalette(Color color);

}  // namespace sealmaker::picture
