// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/sub_block_reader.h"

#include <array>
#include <cstdint>

namespace sealmaker::picture {

// The GIF LZW decoder: reads variable-width codes least significant bit first from the image
// data of a frame and writes pixel indexes into an indexed bitmap. It tolerates damaged data:
// whatever cannot be decoded leaves its rows at index 0 and sets the damage flag, and it never
// reads past the data it is given.
class LzwDecoder {
 public:
  // `codeStream`: the LZW minimum code size byte, then the data sub-blocks. `codeBits` (1..8):
  // pixel values are taken modulo 2^codeBits.
  LzwDecoder(ByteView codeStream, int codeBits);

  // Decodes into `picture` (1, 4 or 8 bits per pixel, all index 0), its rows in interlaced order
  // when `interlaced`. Returns whether the data was damaged: a minimum code size outside 2..9
  // (clamped), a code chain longer than 4096 pixels, a code beyond the next free one, or data
  // that ended before the end code and before the last row.
  bool Decode(Bitmap& picture, bool interlaced);

 private:
  static constexpr int kStackSize = 4096;

  // The next code of `codeWidth_` bits, or -1 when the data has ended.
  int ReadCode();
  void ResetTable();
  // Pushes the pixels of `code` onto the stack, last pixel first; false when the chain is too long.
  bool UnwindString(int code);

  ByteView codeStream_;
  SubBlockReader blocks_;
  int pixelMask_;
  int minCodeSize_ = 2;
  int clearCode_ = 4;
  int endCode_ = 5;
  int nextCode_ = 6;
  int codeWidth_ = 3;
  bool tableAcceptsEntries_ = true;
  std::uint32_t bitAccumulator_ = 0;
  int pendingBits_ = 0;
  std::array<std::uint16_t, 4096> prefix_{};
  std::array<std::uint16_t, 4096> suffix_{};
  std::array<std::uint16_t, kStackSize> stack_{};
  int stackSize_ = 0;
};

// Decodes `codeStream` into `picture`; returns whether the data was damaged. See LzwDecoder.
bool LzwDecode(ByteView codeStream, int codeBits, bool interlaced, Bitmap& picture);

}  // namespace sealmaker::picture
