// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRect>
#include <array>
#include <cstdint>

#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// How a drawing's edges become pixels: smooth edges (and fine lines) turn into tints, hard edges
// give every pixel either full ink or nothing.
enum class PatternEdges { Smooth, Hard };

// The colour-free form of one centre pattern: for each pixel of the 92 x 92 cell, whether the
// drawing leaves it empty, covers it with white, or inks it, and how strongly. The four coloured
// lists are made from the same shapes, so they match pixel for pixel.
//
// Drawings use black for ink, white for the white parts inside a drawing, and greys for parts
// that are meant to be pale.
class PatternShape {
 public:
  // A tone is 0 for full ink (the list's pure colour), 1..kLightestTint for tints of growing
  // lightness, kWhite for white inside the drawing and kEmpty where nothing covers the pixel.
  static constexpr int kLightestTint = 30;
  static constexpr int kWhite = 31;
  static constexpr int kEmpty = -1;

  // A blank shape: every pixel empty.
  PatternShape();

  // Renders an SVG drawing so that its view box fills `drawnArea` (pixels of the 92 x 92 cell).
  // Throws std::runtime_error when `svg` is not a drawing Qt SVG can render.
  static PatternShape FromSvg(const QByteArray& svg, const QRect& drawnArea, PatternEdges edges);

  // Tone of the pixel at x, y (0..91 each).
  int ToneAt(int x, int y) const { return tones_[Offset(x, y)]; }

 private:
  static constexpr std::size_t kSide = kPatternSide;

  static std::size_t Offset(int x, int y) {
    return static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x);
  }

  std::array<std::int8_t, kSide * kSide> tones_{};
};

// The tone of one pixel from what the drawing left on it: `coverage` is how much of the pixel
// the drawing covers and `white` how much of it is covered by white (both 0..255, white at most
// coverage). Exposed for the tests of the quantisation.
int ToneFromCoverage(int coverage, int white, PatternEdges edges);

}  // namespace sealmaker::seal
