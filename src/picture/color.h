// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sealmaker::picture {

// A colour as the seal code passes it around: 0x00BBGGRR, red in the low byte.
using Color = std::uint32_t;

// "No colour": a frame whose key colour is this has no transparent colour.
inline constexpr Color kClNone = 0x1FFFFFFF;
inline constexpr Color kClWhite = 0x00FFFFFF;
// Set on the transparent colour that a bitmap reports for itself; a colour carrying it never
// equals a colour-table entry.
inline constexpr Color kTransparentColorMarker = 0x02000000;

// One colour-table entry: red, green, blue, 0..255 each.
struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const RgbColor&, const RgbColor&) = default;

  constexpr Color ToColor() const { return Color{red} | (Color{green} << 8) | (Color{blue} << 16); }
  static constexpr RgbColor FromColor(Color color) {
    return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
            static_cast<std::uint8_t>((color >> 16) & 0xFF)};
  }
};

inline constexpr RgbColor kWhiteRgb{255, 255, 255};

// Squared distance of two colours in RGB space, 0..195075.
constexpr int SquaredRgbDistance(RgbColor a, RgbColor b) {
  const int dr = a.red - b.red;
  const int dg = a.green - b.green;
  const int db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace sealmaker::picture
