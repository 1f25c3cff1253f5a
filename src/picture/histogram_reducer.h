// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// Reduces a true-colour picture to at most 256 colours by its histogram: the most frequent
// colours become the palette exactly and every other colour is drawn as its nearest palette
// colour. When a picture has more than kMaxEntries distinct colours, the channel masks drop
// their lowest bits (blue, red, green, blue, ...) and the pixels are counted again until the
// masked picture fits. The tables are fixed in size and allocated once per reducer.
class HistogramReducer {
 public:
  static constexpr int kMaxEntries = 2049;
  static constexpr int kIndexSlots = 5191;
  static constexpr int kPaletteSize = 256;
  // Palette entries that no colour fills.
  static constexpr RgbColor kUnusedEntry{128, 128, 128};

  HistogramReducer();

  // Reduces `height` rows of `width` pixels. Pixel x of row r is the three bytes blue, green, red
  // at rows + r * sourceStride + 3 * x; rows are visited in the order given (a BMP's storage order
  // is the bottom row first). Writes each pixel's palette index to indexRows + r * indexStride + x
  // and returns the palette; entries from the number of colours chosen up to 255 are
  // kUnusedEntry. `indexRows` may be `rows` itself when indexStride <= sourceStride: an index is
  // written only after its pixel has been read and never over a pixel still to be read.
  // `wanted` (1..256) is how many colours may be chosen.
  std::array<RgbColor, kPaletteSize> Reduce(const std::uint8_t* rows, int width, int height,
                                            std::size_t sourceStride, std::uint8_t* indexRows,
                                            std::size_t indexStride, int wanted = kPaletteSize);

  // The channel masks of the last Reduce, 0xFF unless it had to coarsen.
  std::uint8_t RedMask() const { return redMask_; }
  std::uint8_t GreenMask() const { return greenMask_; }
  std::uint8_t BlueMask() const { return blueMask_; }

 private:
  struct Entry {
    RgbColor color;       // masked colour
    std::uint32_t count;  // pixels of this colour; 0 once chosen for the palette
    std::uint8_t paletteIndex;
  };
  static constexpr std::uint16_t kEmptySlot = 0xFFFF;
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFF;  // no pixel has this key

  struct PixelRows {
    const std::uint8_t* rows;
    int width;
    int height;
    std::size_t stride;
  };

  void ResetTables();
  // A pixel as the key blue | green << 8 | red << 16, and the masks in the same layout.
  static std::uint32_t PixelKey(const std::uint8_t* bgr) {
    return std::uint32_t{bgr[0]} | (std::uint32_t{bgr[1]} << 8) | (std::uint32_t{bgr[2]} << 16);
  }
  static RgbColor ColorOfKey(std::uint32_t key) {
    return {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
            static_cast<std::uint8_t>(key)};
  }
  std::uint32_t MaskKey() const;
  // Slot holding `color`, or the empty slot where it belongs.
  int FindSlot(RgbColor color) const;
  // Counts every pixel; false when a new colour finds the table full.
  bool CountColors(const PixelRows& pixels);
  // Adds `pixels` to the count of the colour `key`; false when it is new and the table is full.
  bool AddToCount(std::uint32_t key, std::uint32_t pixels);
  void CoarsenMasks();
  int ChoosePalette(int wanted, std::array<RgbColor, kPaletteSize>& palette);
  void MapUnchosenEntries(int chosen, const std::array<RgbColor, kPaletteSize>& palette);
  void MapPixels(const PixelRows& pixels, std::uint8_t* indexRows, std::size_t indexStride) const;

  std::vector<Entry> entries_;
  std::vector<std::uint16_t> slots_;
  std::uint8_t redMask_ = 0xFF;
  std::uint8_t greenMask_ = 0xFF;
  std::uint8_t blueMask_ = 0xFF;
};

}  // namespace sealmaker::picture
