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

  void AddPixel(int pixel);
  void StartNewString(int pixel);
  void ResetTable();

  SubBlockWriter& out_;
  const int minCodeSize_;
  const int clearCode_;
  const int endCode_;
  int lastCode_;    // the code assigned most recently
  int codeWidth_;   // bits per code, minCodeSize + 1 .. 12
  int widthLimit_;  // 2^codeWidth_: assigning this code widens the codes
  int stringLength_ = 0;
  int prefix_ = 0;  // code of the current string
  int hash_ = 0;
  std::uint32_t bitAccumulator_ = 0;
  int pendingBits_ = 0;
  std::vector<Slot> slots_;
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
