// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/one_bit_conversion.h"

namespace sealmaker::picture {
namespace {

// Redraws a picture in two colours by passing each pixel's colour through NearerEntry and storing
// the index it returns.
int NearerEntry(RgbColor color, RgbColor entry0, RgbColor entry1) {
  // Tested first, so white takes entry 1 even when entry 0 is white or nearer to it.
  if (color == kWhiteRgb) return 1;
  if (color == entry0) return 0;
  return SquaredRgbDistance(color, entry1) < SquaredRgbDistance(color, entry0) ? 1 : 0;
}

}  // namespace

Bitmap ConvertToOneBit(const Bitmap& picture, const TwoColorPalette& palette) {
  const RgbColor entry0 = palette.ColorOf(0);
  const RgbColor entry1 = palette.ColorOf(1);
  Bitmap result(picture.Width(), picture.Height(), 1);
  // Same order as NearerEntry's result, which is stored as the index.
  result.SetColorTable({entry0, entry1});
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      result.SetPixelIndex(x, y, NearerEntry(picture.PixelColor(x, y), entry0, entry1));
    }
  }
  return result;
}

}  // namespace sealmaker::picture
