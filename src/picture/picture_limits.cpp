// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_limits.h"

#include "picture/picture_error.h"

namespace sealmaker::picture {

// Rejects picture dimensions with a PictureError, testing for a negative side first, then each
// side's limit, then the total area. A zero side passes.
void CheckPictureSize(long long width, long long height) {
  if (width < 0 || height < 0) {
    throw PictureError(PictureErrorCode::kInvalidSize,
                       {QString::number(width), QString::number(height)});
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    throw PictureError(
        PictureErrorCode::kTooLargeSide,
        {QString::number(width), QString::number(height), QString::number(kMaxPictureSide)});
  }
  // Both sides are at most 16384 here, so the product is at most 268,435,456 and cannot overflow.
  // For example, 10000 x 5000 just passes and 10000 x 5001 fails.
  if (width * height > kMaxPicturePixels) {
    throw PictureError(PictureErrorCode::kTooManyPixels,
                       {QString::number(width), QString::number(height),
                        QString::number(kMaxPicturePixels / 1'000'000)});
  }
}

}  // namespace sealmaker::picture
