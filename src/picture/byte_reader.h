// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"

#include <cstddef>
#include <cstdint>

namespace sealmaker::picture {

// A cursor over bytes held in memory that never reads past their end: a fixed-size read that
// does not fit fails with "Stream read error", the message of a stream that ran dry.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  std::size_t Position() const { return position_; }

  std::uint8_t ReadU8();
  unsigned ReadU16LE();
  // The next `count` bytes; the view stays valid as long as the bytes given to the reader.
  ByteView ReadExact(std::size_t count);
  // Up to `count` bytes: fewer when the data ends first.
  ByteView ReadAtMost(std::size_t count);

 private:
  [[noreturn]] static void FailRead();

  ByteView bytes_;
  std::size_t position_ = 0;
};

}  // namespace sealmaker::picture
