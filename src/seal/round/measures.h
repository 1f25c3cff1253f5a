// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "gfx/gdi_types.h"

namespace sealmaker::seal {

// Real to pixel: adds one to the truncated value when the fractional part is at least 0.5, so
// 2.5 gives 3 and negative values truncate toward zero (-2.5 gives -2). Evaluated in extended
// precision. Values beyond 32 bits saturate and NaN gives 0: only typed, out-of-range sizes get
// there, and they must not make the pass undefined.
std::int32_t RoundHalfUp(double x);

// The seal's size in output pixels: RoundHalfUp(dpi / 25.4 x mm), the product formed in extended
// precision and rounded to a double first.
std::int32_t MmToPx(std::int32_t dpi, float mm);

// Working pixels per 1/96 inch at an output DPI: 3 x dpi / 96, kept in single precision.
float GScaleForDpi(std::int32_t dpi);

// Scaled(x): a control value in 1/96 inch (or points) in working pixels, RoundHalfUp(x x gScale).
std::int32_t ScaleLength(std::int32_t x, float gScale);

// Seal colours as 0x00BBGGRR, the colours the colour radio buttons' captions are drawn in.
inline constexpr gfx::ColorRef kSealRed = 0x000000FF;
inline constexpr gfx::ColorRef kSealBlue = 0x00FF0000;
inline constexpr gfx::ColorRef kSealGreen = 0x00008000;
inline constexpr gfx::ColorRef kSealPurple = 0x00800080;

}  // namespace sealmaker::seal
