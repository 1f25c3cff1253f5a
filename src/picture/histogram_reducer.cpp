// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/histogram_reducer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace sealmaker::picture {
namespace {

bool SameColor(RgbColor a, RgbColor b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

HistogramReducer::HistogramReducer() : slots_(kIndexSlots, kEmptySlot) {
  entries_.reserve(kMaxEntries);
}

void HistogramReducer::ResetTables() {
  entries_.clear();
  std::fill(slots_.begin(), slots_.end(), kEmptySlot);
}

std::uint32_t HistogramReducer::MaskKey() const {
  return std::uint32_t{blueMask_} | (std::uint32_t{greenMask_} << 8) |
         (std::uint32_t{redMask_} << 16);
}

int HistogramReducer::FindSlot(RgbColor color) const {
  const int r = color.red;
  const int g = color.green;
  const int b = color.blue;
  // At most 510^3, well inside 32 bits.
  int slot = ((r + g) * (g + b) * (b + r)) % kIndexSlots;
  while (slots_[slot] != kEmptySlot && !SameColor(entries_[slots_[slot]].color, color)) {
    slot = slot + 1 == kIndexSlots ? 0 : slot + 1;
  }
  return slot;
}

bool HistogramReducer::CountColors(const PixelRows& pixels) {
  // A run of equal pixels (the white background of a seal) is counted at its end, with one
  // look-up; pixels are compared as packed masked keys.
  const std::uint32_t mask = MaskKey();
  std::uint32_t runKey = kNoKey;
  std::uint32_t runLength = 0;
  for (int r = 0; r < pixels.height; ++r) {
    const std::uint8_t* row = pixels.rows + static_cast<std::size_t>(r) * pixels.stride;
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t key = PixelKey(row + 3 * std::ptrdiff_t{x}) & mask;
      if (key == runKey) {
        ++runLength;
        continue;
      }
      if (runLength > 0 && !AddToCount(runKey, runLength)) return false;
      runKey = key;
      runLength = 1;
    }
  }
  return runLength == 0 || AddToCount(runKey, runLength);
}

bool HistogramReducer::AddToCount(std::uint32_t key, std::uint32_t pixels) {
  const RgbColor color = ColorOfKey(key);
  const int slot = FindSlot(color);
  if (slots_[slot] == kEmptySlot) {
    if (static_cast<int>(entries_.size()) == kMaxEntries) return false;
    slots_[slot] = static_cast<std::uint16_t>(entries_.size());
    entries_.push_back({color, 0, 0});
  }
  entries_[slots_[slot]].count += pixels;
  return true;
}

void HistogramReducer::CoarsenMasks() {
  // Shifting a mask left clears its lowest remaining bit. From three masks of 0xFF this drops
  // bits in the order blue, red, green, blue, red, green, ...
  if (redMask_ < greenMask_) {
    greenMask_ = static_cast<std::uint8_t>(greenMask_ << 1);
  } else if (redMask_ > blueMask_) {
    redMask_ = static_cast<std::uint8_t>(redMask_ << 1);
  } else {
    blueMask_ = static_cast<std::uint8_t>(blueMask_ << 1);
  }
}

int HistogramReducer::ChoosePalette(int wanted, std::array<RgbColor, kPaletteSize>& palette) {
  const int available = std::min(wanted, static_cast<int>(entries_.size()));
  for (int i = 0; i < available; ++i) {
    // Only a strictly larger count replaces the choice: ties go to the colour met first.
    std::size_t best = 0;
    for (std::size_t e = 1; e < entries_.size(); ++e) {
      if (entries_[e].count > entries_[best].count) best = e;
    }
    palette[static_cast<std::size_t>(i)] = entries_[best].color;
    entries_[best].paletteIndex = static_cast<std::uint8_t>(i);
    entries_[best].count = 0;
  }
  std::fill(palette.begin() + available, palette.end(), kUnusedEntry);
  return available;
}

void HistogramReducer::MapUnchosenEntries(int chosen,
                                          const std::array<RgbColor, kPaletteSize>& palette) {
  for (Entry& entry : entries_) {
    if (entry.count == 0) continue;
    int bestDistance = std::numeric_limits<int>::max();
    for (int k = 0; k < chosen; ++k) {
      // Only a strictly smaller distance wins: the lower index on equal distance.
      const int distance = SquaredRgbDistance(entry.color, palette[static_cast<std::size_t>(k)]);
      if (distance < bestDistance) {
        bestDistance = distance;
        entry.paletteIndex = static_cast<std::uint8_t>(k);
      }
    }
  }
}

void HistogramReducer::MapPixels(const PixelRows& pixels, std::uint8_t* indexRows,
                                 std::size_t indexStride) const {
  const std::uint32_t mask = MaskKey();
  std::uint32_t lastKey = kNoKey;
  std::uint8_t lastIndex = 0;
  for (int r = 0; r < pixels.height; ++r) {
    const std::uint8_t* row = pixels.rows + static_cast<std::size_t>(r) * pixels.stride;
    std::uint8_t* indexRow = indexRows + static_cast<std::size_t>(r) * indexStride;
    for (int x = 0; x < pixels.width; ++x) {
      // Read the pixel before its index is written: the two may share the buffer.
      const std::uint32_t key = PixelKey(row + 3 * std::ptrdiff_t{x}) & mask;
      if (key != lastKey) {
        lastIndex = entries_[slots_[FindSlot(ColorOfKey(key))]].paletteIndex;
        lastKey = key;
      }
      indexRow[x] = lastIndex;
    }
  }
}

std::array<RgbColor, HistogramReducer::kPaletteSize> HistogramReducer::Reduce(
    const std::uint8_t* rows, int width, int height, std::size_t sourceStride,
    std::uint8_t* indexRows, std::size_t indexStride, int wanted) {
  const PixelRows pixels{rows, width, height, sourceStride};
  redMask_ = greenMask_ = blueMask_ = 0xFF;
  ResetTables();
  while (!CountColors(pixels)) {
    CoarsenMasks();
    ResetTables();
  }
  std::array<RgbColor, kPaletteSize> palette;
  const int chosen = ChoosePalette(std::clamp(wanted, 1, kPaletteSize), palette);
  MapUnchosenEntries(chosen, palette);
  MapPixels(pixels, indexRows, indexStride);
  return palette;
}

}  // namespace sealmaker::picture
