// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"

#include <array>
#include <cstdint>

namespace sealmaker::picture {

// Frames a run of bytes as GIF data sub-blocks: each a length byte n (1..255) and n bytes, every
// block but the last holding 255 bytes, then the zero-length terminator. Knows nothing of what
// the bytes mean.
class SubBlockWriter {
 public:
  explicit SubBlockWriter(Bytes& out) : out_(out) {}

  void Put(std::uint8_t byte) {
    block_[fill_++] = byte;
    if (fill_ == block_.size()) WriteBlock();
  }
  // Writes the bytes not yet written (if any) as a last, shorter block, then the terminator 0.
  void Finish();

 private:
  void WriteBlock();

  Bytes& out_;
  std::array<std::uint8_t, 255> block_{};
  std::size_t fill_ = 0;
};

}  // namespace sealmaker::picture
