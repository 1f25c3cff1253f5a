// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <cstdint>

namespace sealmaker::gfx {

// A colour as 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;

inline constexpr ColorRef kWhite = 0x00FFFFFF;
inline constexpr ColorRef kRed = 0x000000FF;

constexpr int RedOf(ColorRef c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
QColor ToQColor(ColorRef c);

// A rectangle by its edges, right and bottom exclusive, as the drawing calls take it. Unlike QRect
// it may be inverted (left > right) and keeps whatever edges it is given.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // Moves every edge outward by d (inward for a negative d).
  Rect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Font weights and the LOGFONT field values the seal uses.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;
inline constexpr std::uint8_t kGb2312CharSet = 134;
inline constexpr std::uint8_t kDefaultCharSet = 1;
inline constexpr std::uint8_t kAntialiasedQuality = 4;
inline constexpr std::uint8_t kFixedPitch = 1;

// The font a canvas draws with, field for field the Windows LOGFONTA record: the seal code reads
// it, changes escapement and width, and selects the result again.
struct LogFont {
  std::int32_t height = 0;       // negative: em height in pixels; positive: cell height (the same)
  std::int32_t width = 0;        // average character width in pixels; 0 natural, sign ignored
  std::int32_t escapement = 0;   // tenths of a degree, counter-clockwise as seen on the picture
  std::int32_t orientation = 0;  // tenths of a degree; kept equal to the escapement
  std::int32_t weight = kWeightNormal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = kDefaultCharSet;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  QByteArray faceName;  // code page 936 bytes, at most kMaxFaceNameBytes

  friend bool operator==(const LogFont&, const LogFont&) = default;
};

inline constexpr int kMaxFaceNameBytes = 31;

// Logical pixels per inch of the "screen" that turns points into pixels; fixed so that output never
// depends on the display.
inline constexpr int kLogicalDpi = 96;

// Em height in pixels of a font: |height|, or a 16-pixel default for height 0 as the font mapper
// gives one.
int EmHeight(const LogFont& font);

// Horizontal scale of the glyphs for the font's average width: a face's natural average width is
// half its em, so a width w draws a full-width character 2w wide. 1 for width 0.
double WidthScale(const LogFont& font);

// MulDiv(points, 96, 72), rounded half away from zero: the em height of a font of `points` points.
int PointsToPixels(int points);

}  // namespace sealmaker::gfx
