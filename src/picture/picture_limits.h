// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sealmaker::picture {

// Largest width or height of a picture that is read, made or converted, in pixels. A seal picture
// is at most 787 pixels across; the limit keeps a damaged or hostile file from asking for
// gigabytes before a single pixel is read.
inline constexpr int kMaxPictureSide = 16384;

// Largest number of pixels of such a picture: more than any phone photo of a seal, far below
// 16384 x 16384, so that a file of a few bytes cannot ask for gigabytes (150 MB at 24 bits).
inline constexpr long long kMaxPicturePixels = 50'000'000;

// Fails with a clear message when `width` or `height` (pixels, as declared by a file or asked
// for by a caller) is negative or above kMaxPictureSide, or the picture has more than
// kMaxPicturePixels pixels. Call it before allocating anything.
void CheckPictureSize(long long width, long long height);

}  // namespace sealmaker::picture
