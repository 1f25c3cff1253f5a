// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/byte_reader.h"

#include "picture/picture_error.h"

#include <algorithm>

namespace sealmaker::picture {

// Moves a cursor through a byte view, advancing only after the bounds test, so a failed read
// leaves the position unchanged.
void ByteReader::FailRead() {
  throw PictureError(PictureErrorCode::kStreamRead);
}

std::uint8_t ByteReader::ReadU8() {
  if (AtEnd()) FailRead();
  return bytes_[position_++];
}

unsigned ByteReader::ReadU16LE() {
  const ByteView two = ReadExact(2);
  return two[0] | (unsigned{two[1]} << 8);
}

ByteView ByteReader::ReadExact(std::size_t count) {
  // Comparing with the remainder avoids the overflow that position_ + count could have.
  if (count > Remaining()) FailRead();
  const ByteView result = bytes_.subspan(position_, count);
  position_ += count;
  return result;
}

ByteView ByteReader::ReadAtMost(std::size_t count) {
  return ReadExact(std::min(count, Remaining()));
}

}  // namespace sealmaker::picture
