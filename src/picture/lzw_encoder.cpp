// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/lzw_encoder.h"

#include "picture/gif_format.h"

#include <algorithm>

namespace sealmaker::picture {

// Compresses packed pixel indexes into a GIF code stream by growing the current string pixel by
// pixel until it has no code yet. LzwEncode feeds the rows through one encoder, so strings run on
// across row ends. AddPixels tries the remembered last extension first and falls back to
// LookUpInTable, which on a miss emits the prefix's code and assigns the next one. Construction
// emits the clear code; Finish must come last, since it writes the pending string and the partial
// byte.
LzwEncoder::LzwEncoder(int minCodeSize, SubBlockWriter& out)
    : out_(out),
      minCodeSize_(minCodeSize),
      clearCode_(1 << minCodeSize),
      endCode_(clearCode_ + 1),
      lastCode_(endCode_),
      codeWidth_(minCodeSize + 1),
      widthLimit_(1 << codeWidth_),
      slots_(kHashSlots, Slot{0, 0}),
      lastChildPixel_(gif::kLzwCodeLimit, -1),
      lastChildCode_(gif::kLzwCodeLimit, 0),
      stringHash_(gif::kLzwCodeLimit, 0) {
  EmitCode(clearCode_);
}

// Old values may stay in lastChildCode_ and stringHash_: the first is read only after its pixel
// has matched, the second only for codes assigned since the reset. The caller restores lastCode_
// and the code width.
void LzwEncoder::ResetTable() {
  std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
  std::fill(lastChildPixel_.begin(), lastChildPixel_.end(), std::int16_t{-1});
}

void LzwEncoder::LookUpInTable(int pixel) {
  const auto parent = static_cast<std::size_t>(prefix_);
  // The hash depends only on the string's pixels: a single pixel p gives (p + 3) x 301, and each
  // further pixel folds in its value and the new length. The product stays below 2^31: pixel
  // <= 255, length <= 4096, hash < 77658.
  const int parentHash = prefix_ < clearCode_ ? (prefix_ + 3) * 301 : stringHash_[parent];
  // stringLength_ already counts `pixel`. Pixels 1, 2, 3 hash to 4 x 301 = 1204, then (2 + 2 + 4)
  // x 1204 = 9632, then (3 + 3 + 4) x 9632 mod 17777 = 7435.
  const int hash = ((pixel + stringLength_ + 4) * parentHash) % kHashSlots;
  const std::uint32_t key =
      (static_cast<std::uint32_t>(prefix_ + 1) << 8) | static_cast<std::uint32_t>(pixel);
  int slot = hash;  // the first slot to probe
  // Comparing whole keys settles collisions. The table is reset before it holds 4095 strings, so
  // an empty slot always ends the search.
  while (slots_[slot].key != 0 && slots_[slot].key != key) {
    slot = slot + 1 == kHashSlots ? 0 : slot + 1;
  }
  lastChildPixel_[parent] = static_cast<std::int16_t>(pixel);
  if (slots_[slot].key == key) {
    prefix_ = slots_[slot].code;
    lastChildCode_[parent] = static_cast<std::uint16_t>(prefix_);
    return;
  }
  EmitCode(prefix_);
  ++lastCode_;
  slots_[slot] = {key, static_cast<std::uint16_t>(lastCode_)};
  stringHash_[static_cast<std::size_t>(lastCode_)] = hash;
  lastChildCode_[parent] = static_cast<std::uint16_t>(lastCode_);
  StartNewString(pixel);
  // With a minimum code size of 2, codes start 3 bits wide and the first one assigned is 6;
  // assigning 8 widens them to 4 bits and moves the limit to 16.
  if (lastCode_ >= widthLimit_) {
    // The first code written after 2^width has been assigned is one bit wider.
    ++codeWidth_;
    widthLimit_ *= 2;
  } else if (lastCode_ >= kLastAssignedCode) {
    // `pixel` has just begun a new string, so it goes out alone before the clear code. Both still
    // need the 12-bit width, hence the reset comes after them; length 0 makes the next pixel start
    // afresh.
    EmitCode(pixel);
    EmitCode(clearCode_);
    stringLength_ = 0;
    lastCode_ = endCode_;
    codeWidth_ = minCodeSize_ + 1;
    widthLimit_ = 1 << codeWidth_;
    ResetTable();
  }
}

void LzwEncoder::AddPixels(const std::uint8_t* pixels, int count) {
  for (int i = 0; i < count; ++i) {
    const int pixel = pixels[i];
    if (++stringLength_ == 1) {
      StartNewString(pixel);
      continue;
    }
    const auto prefix = static_cast<std::size_t>(prefix_);
    if (lastChildPixel_[prefix] == pixel) {
      prefix_ = lastChildCode_[prefix];
      continue;
    }
    LookUpInTable(pixel);
  }
}

void LzwEncoder::Finish() {
  // Length 0 means that no pixel came or that a table reset has already written the last one.
  if (stringLength_ > 0) EmitCode(prefix_);
  EmitCode(endCode_);
  FlushCodes();
}

void LzwEncoder::EmitCode(int code) {
  // At most 7 bits are left from earlier codes, so 12 more fit easily. Clear code 4 and then code
  // 1, 3 bits each, give 4 | 1 << 3 = 12.
  bitAccumulator_ |= static_cast<std::uint32_t>(code) << pendingBits_;
  pendingBits_ += codeWidth_;
  while (pendingBits_ >= 8) {
    out_.Put(static_cast<std::uint8_t>(bitAccumulator_ & 0xFF));
    bitAccumulator_ >>= 8;
    pendingBits_ -= 8;
  }
}

void LzwEncoder::FlushCodes() {
  if (pendingBits_ > 0) out_.Put(static_cast<std::uint8_t>(bitAccumulator_ & 0xFF));
  bitAccumulator_ = 0;
  pendingBits_ = 0;
  out_.Finish();
}

namespace {

// Row `y` (0 = top) of `pixels` as one byte per pixel.
void UnpackRow(const PackedIndexRows& pixels, int y, std::vector<std::uint8_t>& row) {
  const std::uint8_t* packed =
      pixels.rows.data() + static_cast<std::size_t>(pixels.height - 1 - y) * pixels.stride;
  for (int x = 0; x < pixels.width; ++x) {
    if (pixels.bitsPerPixel == 1) {
      // Pixel 10 is bit 7 - 2 = 5 of byte 1.
      row[static_cast<std::size_t>(x)] = (packed[x >> 3] >> (7 - (x & 7))) & 1;
    } else {
      row[static_cast<std::size_t>(x)] = (packed[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
    }
  }
}

}  // namespace

Bytes LzwEncode(const PackedIndexRows& pixels) {
  // A GIF decoder needs at least 2 bits: 1-bit pixels are coded as 2-bit values.
  const int minCodeSize = pixels.bitsPerPixel == 1 ? 2 : pixels.bitsPerPixel;
  Bytes out;
  out.reserve(pixels.rows.size() / 2 + 64);
  AppendU8(out, static_cast<unsigned>(minCodeSize));  // LZW minimum code size
  SubBlockWriter blocks(out);
  // Must follow the size byte, because the constructor already emits a code.
  LzwEncoder encoder(minCodeSize, blocks);
  std::vector<std::uint8_t> unpacked(static_cast<std::size_t>(pixels.width));
  for (int y = 0; y < pixels.height; ++y) {
    if (pixels.bitsPerPixel == 8) {
      encoder.AddPixels(
          pixels.rows.data() + static_cast<std::size_t>(pixels.height - 1 - y) * pixels.stride,
          pixels.width);
    } else {
      UnpackRow(pixels, y, unpacked);
      encoder.AddPixels(unpacked.data(), pixels.width);
    }
  }
  encoder.Finish();
  return out;
}

}  // namespace sealmaker::picture
