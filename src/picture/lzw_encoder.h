// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/sub_block_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// The GIF LZW coder: turns pixel indexes into variable-width codes and packs them least
// significant bit first into bytes for a SubBlockWriter. Strings are found through an
// open-addressing hash table of kHashSlots slots; code widths grow as codes are assigned, and the
// table is reset (clear code) as soon as code 4094 has been assigned, so no code is wider than
// 12 bits.
class LzwEncoder {
 public:
  static constexpr int kHashSlots = 17777;
  static constexpr int kLastAssignedCode = 4094;

  // Starts coding with `minCodeSize` (2..8) bits of pixel values: emits the clear code.
  LzwEncoder(int minCodeSize, SubBlockWriter& out);

  // Codes `count` pixels (each below 2^minCodeSize) in picture order.
  void AddPixels(const std::uint8_t* pixels, int count);
  // Emits the pending string, the end code, and the bytes and sub-blocks not yet written.
  void Finish();

  // Appends `code` in the current code width.
  void EmitCode(int code);
  // Writes the last partial byte, the last sub-block and the block terminator.
  void FlushCodes();

 private:
  // A slot holds the string (prefix code, pixel) as ((prefix + 1) << 8) | pixel, 0 when empty.
  struct Slot {
    std::uint32_t key;
    std::uint16_t code;
  };

  void StartNewString(int pixel) {
    prefix_ = pixel;
    stringLength_ = 1;
  }
  void ResetTable();
  // Finds or assigns the string (prefix_, pixel) through the hash table.
  void LookUpInTable(int pixel);

  SubBlockWriter& out_;
  const int minCodeSize_;
  const int clearCode_;
  const int endCode_;
  int lastCode_;    // the code assigned most recently
  int codeWidth_;   // bits per code, minCodeSize + 1 .. 12
  int widthLimit_;  // 2^codeWidth_: assigning this code widens the codes
  int stringLength_ = 0;
  int prefix_ = 0;  // code of the current string
  std::uint32_t bitAccumulator_ = 0;
  int pendingBits_ = 0;
  std::vector<Slot> slots_;
  // In front of the table: the string each code was last extended to, and by which pixel. A run
  // of one colour (a seal's white background) then finds its strings without hashing. It only
  // speeds the search up: the strings and codes are those of the table.
  std::vector<std::int16_t> lastChildPixel_;  // -1: none yet
  std::vector<std::uint16_t> lastChildCode_;
  std::vector<std::int32_t> stringHash_;  // the hash of each code's string
};

// Index pixels packed 1, 4 or 8 bits each (the leftmost pixel in the high bits), rows `stride`
// bytes apart and stored bottom row first, as in a BMP.
struct PackedIndexRows {
  ByteView rows;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  std::size_t stride = 0;
};

// The image data of a GIF frame: the LZW minimum code size byte (2 for 1-bit pixels, else the
// bit count), the data sub-blocks of the codes, the block terminator. Pixels are coded from the
// top row down.
Bytes LzwEncode(const PackedIndexRows& pixels);

}  // namespace sealmaker::picture
