// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"

#include <cstddef>

namespace sealmaker::picture {

// Reads the data bytes of GIF sub-blocks (length byte n, n bytes, ..., terminator 0) as one run,
// never past the end of the bytes it is given. A block cut off by the end of the data yields the
// bytes that are there.
class SubBlockReader {
 public:
  // `blocks` starts at the first length byte.
  explicit SubBlockReader(ByteView blocks) : blocks_(blocks) {}

  // The next data byte, or -1 at the terminator or at the end of the data.
  int Next() {
    while (blockLeft_ == 0) {
      if (position_ >= blocks_.size()) return -1;
      blockLeft_ = blocks_[position_++];
      if (blockLeft_ == 0) {
        reachedTerminator_ = true;
        position_ = blocks_.size();
        return -1;
      }
    }
    if (position_ >= blocks_.size()) return -1;
    --blockLeft_;
    return blocks_[position_++];
  }

  // Whether the data ended at its terminator rather than by running out.
  bool ReachedTerminator() const { return reachedTerminator_; }

 private:
  ByteView blocks_;
  std::size_t position_ = 0;
  std::size_t blockLeft_ = 0;
  bool reachedTerminator_ = false;
};

}  // namespace sealmaker::picture
