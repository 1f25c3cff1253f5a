// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/color.h"
#include "picture/textension.h"
#include "picture/tgif_data.h"
#include "picture/tgif_item.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sealmaker::picture {

// One image of a GIF picture: its picture, its coded form and its extension blocks.
class TGIFFrame {
 public:
  std::optional<Bitmap> FFramePicture;  // absent until assigned or decoded
  TGIFItem FCoded;
  std::vector<TExtension> FExtensionList;
  std::int32_t FPosX = 0;  // position on the logical screen, pixels
  std::int32_t FPosY = 0;
  bool FInterlace = false;  // rows stored in interlaced order
  bool FDamaged = false;    // the coded data was found damaged when read
  // Transparent colour; kClNone for none. White by default, which is what makes the white
  // background of a saved seal transparent.
  Color FKeyColor = kClWhite;
  std::uint32_t FDelayMs = 0;  // display time, milliseconds
  std::uint8_t FDisposal = 0;  // disposal method, 0..7
  bool FOwnColors = false;     // written with a local colour table

  // Resets the coded data and every field but the extension list and the picture.
  void ClearFrame();
  // Takes a copy of `source` as the frame's picture (an empty source leaves none). A source that
  // is marked transparent gives its transparent colour as the key colour.
  void AssignPicture(Bitmap source);

  // Codes the picture into FCoded: a picture of 1, 4 or 8 bits through its BMP form, any other
  // through ReduceTo8Bit. A frame's first table becomes the global table when that is empty.
  // Fails with "No GIF Data to write" when there is no picture or it is empty.
  void EncodeFrame(TGIFData& shared);
  // Codes an index picture given as a BMP image in memory (1, 4 or 8 bits per pixel, else
  // "GIF image encoding error").
  void PackIndexPicture(ByteView indexPicture, TGIFData& shared);
  // Brings the graphic control extension in line with the delay, key colour and disposal (made
  // when one of them needs it) and drops comment extensions without lines. Returns whether the
  // frame has any extension, which makes the file version "89a".
  bool RefreshExtensions();

  // Makes the picture from the coded data unless it has one: 1 bit per pixel stays indexed, more
  // becomes 24 bits. Fails with "Wrong number of colors; must be a power of 2" when the frame has
  // no colour table, and refuses sizes above kMaxPictureSide.
  void DecodeFramePicture();

 private:
  TExtension* LastGraphicControl();
};

}  // namespace sealmaker::picture
