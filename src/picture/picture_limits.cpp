// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_limits.h"

#include "picture/picture_error.h"

namespace sealmaker::picture {

// Guards picture allocations by refusing, with a PictureError naming the size, sides that are
// negative or too long and areas that are too large. A zero side passes, so callers deal with
// empty pictures themselves.
void CheckPictureSize(long long width, long long height) {
  if (width < 0 || height < 0) {
    throw PictureError(QStringLiteral("Invalid picture size %1 x %2").arg(width).arg(height));
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    throw PictureError(QStringLiteral("Picture too large: %1 x %2 pixels (at most %3 pixels in "
                                      "either direction)")
                           .arg(width)
                           .arg(height)
                           .arg(kMaxPictureSide));
  }
  // Both sides are at most 16384 by now, so the product cannot overflow. 10000 x 5000 is exactly
  // the limit and passes.
  if (width * height > kMaxPicturePixels) {
    throw PictureError(QStringLiteral("Picture too large: %1 x %2 pixels (at most %3 million "
                                      "pixels)")
                           .arg(width)
                           .arg(height)
                           .arg(kMaxPicturePixels / 1'000'000));
  }
}

}  // namespace sealmaker::picture
