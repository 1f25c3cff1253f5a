// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "picture/color.h"
#include "picture/tgif_data.h"
#include "picture/tgif_frame.h"

namespace sealmaker::picture {

// What a GIF file holds: the image-wide data, the frames and the logical screen. A TGIFImage
// keeps it; the stream reader fills it, knowing nothing else of the image.
struct GifStreamState {
  TGIFData FShared;
  std::uint8_t FGifVersion = 0;  // 0 unknown, 1 "87a", 2 "89a"
  std::vector<TGIFFrame> FFrameList;
  std::uint16_t FLogicalWidth = 0;  // logical screen, pixels
  std::uint16_t FLogicalHeight = 0;
  Color FBackColor = kClWhite;
};

}  // namespace sealmaker::picture
