// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/paletted_bitmap.h"

#include <algorithm>

#include "gfx/gfx_error.h"

namespace sealmaker::gfx {
namespace {

// Keeps a small colour table, blends pixels into it by index and expands indices to RGB32. IndexOf
// adds colours, while Find only looks, and both probe the same hash slots. BlendAndKeep and
// FindOver compute a blend with SourceOver, look up its index and remember the answer. Those
// memories hold indices, so ResetColours empties the table's own and moves the generation on, by
// which FindOver notices that a caller's cache is stale.
constexpr QRgb kOpaqueWhite = 0xFFFFFFFFu;

size_t SlotOf(QRgb rgb) {
  return (rgb * 0x9E3779B1u) >> 23;  // 9 bits: 512 slots
}

}  // namespace

QRgb ByteMul(QRgb x, std::uint32_t a) {
  // Spreads the four bytes over 16-bit lanes, so one multiplication scales them without carrying
  // into each other. For a byte of 255 and a = 128 the product is 32640; adding 127 and 128 and
  // shifting by 8 gives 128.
  std::uint64_t t = ((std::uint64_t{x} | (std::uint64_t{x} << 24)) & 0x00FF00FF00FF00FFull) * a;
  t = (t + ((t >> 8) & 0x00FF00FF00FF00FFull) + 0x0080008000800080ull) >> 8;
  t &= 0x00FF00FF00FF00FFull;
  return static_cast<QRgb>(t) | static_cast<QRgb>(t >> 24);
}

QRgb SourceOver(QRgb pixel, QRgb below) {
  if (pixel >= 0xFF000000u) return pixel;  // opaque
  // Half-transparent black, 0x80000000, over white scales white by 127 and gives 0xFF7F7F7F.
  return pixel + ByteMul(below, qAlpha(~pixel));
}

void PalettedBitmap::Resize(int width, int height) {
  // The table is reset even when the size stays the same; only the pixel memory is then kept.
  ResetColours();
  const QSize size(std::max(width, 0), std::max(height, 0));
  if (size == size_) return;
  size_ = size;
  indices_ = QImage();
}

QImage& PalettedBitmap::Indices() {
  if (indices_.isNull() && !size_.isEmpty()) {
    indices_ = QImage(size_, QImage::Format_Grayscale8);
    if (indices_.isNull()) {
      throw GfxError(GfxErrorCode::kNoMemoryForBitmap,
                     {QString::number(size_.width()), QString::number(size_.height())});
    }
  }
  return indices_;
}

void PalettedBitmap::ResetColours() {
  ++generation_;
  slots_.fill(0);
  std::fill(blends_.begin(), blends_.end(), Blend{});
  count_ = 0;
  IndexOf(kOpaqueWhite);  // index 0
}

std::optional<std::uint8_t> PalettedBitmap::IndexOf(QRgb rgb) {
  rgb |= 0xFF000000u;
  // With at most 256 colours in 512 slots there is an empty slot to end the search. A full table
  // still finds the colours it holds, as the limit is checked only at an empty slot.
  for (size_t slot = SlotOf(rgb);; slot = (slot + 1) % slots_.size()) {
    const int stored = slots_[slot];
    if (stored == 0) {
      if (count_ == kMaxColours) return std::nullopt;
      colours_[static_cast<size_t>(count_)] = rgb;
      slots_[slot] = static_cast<std::uint16_t>(++count_);
      return static_cast<std::uint8_t>(count_ - 1);
    }
    if (colours_[static_cast<size_t>(stored - 1)] == rgb)
      return static_cast<std::uint8_t>(stored - 1);
  }
}

std::optional<std::uint8_t> PalettedBitmap::Find(QRgb rgb) const {
  rgb |= 0xFF000000u;
  for (size_t slot = SlotOf(rgb);; slot = (slot + 1) % slots_.size()) {
    const int stored = slots_[slot];
    if (stored == 0) return std::nullopt;
    if (colours_[static_cast<size_t>(stored - 1)] == rgb)
      return static_cast<std::uint8_t>(stored - 1);
  }
}

std::optional<std::uint8_t> PalettedBitmap::FindOver(std::uint8_t below, QRgb pixel,
                                                     BlendCache& cache) const {
  if (cache.generation != generation_) {
    // Real keys use 40 bits, so the all-ones key matches none of them and marks an empty entry.
    cache.keys.assign(kBlendCacheSize, ~std::uint64_t{0});
    cache.indices.assign(kBlendCacheSize, 0);
    cache.generation = generation_;
  }
  const std::uint64_t key = (std::uint64_t{below} << 32) | pixel;
  const auto entry = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 52);
  if (cache.keys[entry] == key) return cache.indices[entry];
  const std::optional<std::uint8_t> index = Find(SourceOver(pixel, colours_[below]));
  // A missing colour is not remembered, so it can be found once the table has gained it.
  if (index) {
    cache.keys[entry] = key;
    cache.indices[entry] = *index;
  }
  return index;
}

std::optional<std::uint8_t> PalettedBitmap::BlendAndKeep(std::uint64_t key, std::uint8_t below,
                                                         QRgb pixel) {
  const std::optional<std::uint8_t> index = IndexOf(SourceOver(pixel, colours_[below]));
  if (index) blends_[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 52)] = {key, *index};
  return index;
}

void PalettedBitmap::ToRgb32(QImage& image) {
  Indices();
  if (image.size() != indices_.size() || image.format() != QImage::Format_RGB32) {
    image = QImage(indices_.size(), QImage::Format_RGB32);
  }
  for (int y = 0; y < indices_.height(); ++y) {
    const uchar* in = indices_.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < indices_.width(); ++x)
      out[x] = colours_[in[x]];
  }
}

}  // namespace sealmaker::gfx
