// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/tgif_palette.h"

#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// The image-wide part of a GIF picture.
struct TGIFData {
  TGIFPalette FGlobalColors;
  std::uint8_t FGlobalBits = 0;       // bits per pixel of the global table
  std::uint8_t FPixelAspect = 0;      // aspect byte of the logical screen descriptor
  std::uint8_t FColorResolution = 0;  // as read from a file; not used for writing
  std::vector<Bytes> FCommentLines;   // comment text read from a file
};

}  // namespace sealmaker::picture
