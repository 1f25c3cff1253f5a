// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::gfx {

// What the drawing layer cannot do for the seal: a working bitmap the machine has no memory for
// (a seal drawn at a large size and resolution), in pixels.
#define SEALMAKER_GFX_ERRORS(X) \
  X(kNoMemoryForBitmap, "Not enough memory for a bitmap of %1 x %2 pixels")
SEALMAKER_ERROR_CODES(GfxErrorCode, SEALMAKER_GFX_ERRORS)

using GfxError = CodedErrorOf<GfxErrorCode>;

}  // namespace sealmaker::gfx
