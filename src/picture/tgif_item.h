// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/tgif_palette.h"

#include <cstdint>

namespace sealmaker::picture {

// The coded form of a frame's picture.
struct TGIFItem {
  // The image data exactly as it stands in the file after the image descriptor (and local colour
  // table): LZW minimum code size, data sub-blocks, terminator. Empty until coded or read.
  Bytes FCodeStream;
  std::int32_t FImageWidth = 0;   // pixels
  std::int32_t FImageHeight = 0;  // pixels
  std::uint8_t FCodeBits = 0;     // bits per pixel of the coded image, 1..8; 0 when unknown
  TGIFPalette FFrameColors;
};

}  // namespace sealmaker::picture
