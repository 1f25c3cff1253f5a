// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sealmaker::picture {

// Bytes of a file or of a part of one, built in memory before anything is written.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Keeps the low 8 bits of `value`.
inline void AppendU8(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
}

inline void AppendU16LE(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first: 0x12345678 is stored as 78 56 34 12.
inline void AppendU32LE(Bytes& out, std::uint32_t value) {
  AppendU16LE(out, value & 0xFFFF);
  AppendU16LE(out, value >> 16);
}

// `bytes` must not view `out` itself, since growing the vector may move its storage.
inline void AppendBytes(Bytes& out, ByteView bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The terminating zero is not appended.
inline void AppendText(Bytes& out, const char* text) {
  while (*text != '\0')
    out.push_back(static_cast<std::uint8_t>(*text++));
}

// There is no bounds check: the caller makes sure that at + 2 bytes exist, or at + 4 for
// ReadU32LE.
inline unsigned ReadU16LE(ByteView bytes, std::size_t at) {
  return bytes[at] | (unsigned{bytes[at + 1]} << 8);
}

inline std::uint32_t ReadU32LE(ByteView bytes, std::size_t at) {
  return ReadU16LE(bytes, at) | (std::uint32_t{ReadU16LE(bytes, at + 2)} << 16);
}

}  // namespace sealmaker::picture
