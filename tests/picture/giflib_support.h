// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/color.h"

#include <cstdint>
#include <vector>

namespace sealmaker::picture::testing {

// GIF files written and read by giflib, a decoder and encoder independent of ours.

struct GiflibFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlace = false;
  std::vector<RgbColor> localColors;  // empty: the global table
  std::vector<std::uint8_t> pixels;   // indexes, top row first
  int transparentIndex = -1;          // -1: no graphic control extension
};

struct GiflibFile {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<RgbColor> globalColors;  // empty: none
  std::vector<GiflibFrame> frames;
  bool gif89 = true;
};

Bytes WriteWithGiflib(const GiflibFile& file);

// The first frame of a GIF as giflib decodes it: size and colours of its pixels, top row first.
struct GiflibPicture {
  int width = 0;
  int height = 0;
  std::vector<RgbColor> pixels;
};

// Fails the calling test (and returns an empty picture) when giflib rejects the file.
GiflibPicture ReadWithGiflib(ByteView file);

}  // namespace sealmaker::picture::testing
