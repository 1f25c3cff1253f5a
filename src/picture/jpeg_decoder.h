// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"

namespace sealmaker::picture {

// Decodes a JPEG file with libjpeg into a 24-bit bitmap of the file's full size. Grey, colour and
// CMYK files are taken. Whatever libjpeg rejects fails with "JPEG error #N", N being libjpeg's
// message code; a size above kMaxPictureSide is refused before libjpeg allocates its buffers.
// Recoverable damage (data that ends early) gives what libjpeg makes of it, as other viewers do.
Bitmap DecodeJpeg(ByteView file);

}  // namespace sealmaker::picture
