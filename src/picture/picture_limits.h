#pragma once

namespace sealmaker::picture {

// Largest width or height of a picture that is read, made or converted, in pixels. A seal picture
// is at most 787 pixels across; the limit keeps a damaged or hostile file from asking for
// gigabytes before a single pixel is read.
inline constexpr int kMaxPictureSide = 16384;

// Fails with a clear message when `width` or `height` (pixels, as declared by a file or asked
// for by a caller) is negative or above kMaxPictureSide. Call it before allocating anything.
void CheckPictureSize(long long width, long long height);

}  // namespace sealmaker::picture
