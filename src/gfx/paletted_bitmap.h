// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sealmaker::gfx {

// A working bitmap of few colours, one byte a pixel: each byte indexes a table of at most 256
// opaque colours. A seal in one colour over white uses white, its colour and the antialiased
// blends between them, so its bitmap is a quarter of the size of the same bitmap in RGB32. The
// bytes are held as a Grayscale8 image for its rows, made when first asked for: a pass drawn band
// by band (PalettedPass) needs the table alone. QPainter does not draw into it (it fills 8-bit
// formats span by span through its thread pool); the canvas writes the indices itself.
//
// The table only grows until it is reset; a drawing that needs a 257th colour cannot be held, and
// the caller resets the table or turns to an RGB32 bitmap instead. Each reset starts a new
// generation, so that indices remembered elsewhere can tell they are stale.
class PalettedBitmap {
 public:
  static constexpr int kMaxColours = 256;
  // Index 0 is always white, the background, so that blank memory needs no table.
  static constexpr std::uint8_t kWhiteIndex = 0;

  // A new size; the pixels are undefined until written, the table holds white alone.
  void Resize(int width, int height);
  // Empties the table but for white. Pixels of other indices mean nothing until written again.
  void ResetColours();
  std::uint64_t Generation() const { return generation_; }

  // The pixels, made (undefined) when first asked for.
  QImage& Indices();
  const std::array<QRgb, kMaxColours>& Colours() const { return colours_; }
  int ColourCount() const { return count_; }

  // The index of the opaque colour `rgb` (alpha ignored), added to the table when new; none when
  // the table is full.
  std::optional<std::uint8_t> IndexOf(QRgb rgb);
  // The index of what the premultiplied `pixel` laid over the colour of `below` gives, by the
  // blend QPainter uses; none when the table is full.
  std::optional<std::uint8_t> Over(std::uint8_t below, QRgb pixel) {
    const std::uint64_t key = (std::uint64_t{below} << 32) | pixel;
    const Blend& cached = blends_[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 52)];
    if (cached.key == key) return cached.index;
    return BlendAndKeep(key, below, pixel);
  }

  // Lookups that never add a colour, for threads that draw at once with a table made ready
  // before: none when the colour is not in the table. `cache` is the thread's own.
  struct BlendCache {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint8_t> indices;
    std::uint64_t generation = ~std::uint64_t{0};
  };
  std::optional<std::uint8_t> Find(QRgb rgb) const;
  std::optional<std::uint8_t> FindOver(std::uint8_t below, QRgb pixel, BlendCache& cache) const;

  // Every pixel's colour, into `image` (made RGB32 of the same size).
  void ToRgb32(QImage& image);

 private:
  // A few recent blends, so that a glyph's edge pixels need no search of the table each.
  struct Blend {
    std::uint64_t key = ~std::uint64_t{0};
    std::uint8_t index = 0;
  };
  static constexpr int kBlendCacheSize = 4096;  // the hash's top 12 bits pick the entry
  std::optional<std::uint8_t> BlendAndKeep(std::uint64_t key, std::uint8_t below, QRgb pixel);

  QSize size_;
  QImage indices_;
  std::uint64_t generation_ = 0;
  std::array<QRgb, kMaxColours> colours_{};
  int count_ = 0;
  // Open addressing over the table's colours: a slot holds index + 1, 0 when empty.
  std::array<std::uint16_t, std::size_t{2} * kMaxColours> slots_{};
  std::vector<Blend> blends_ = std::vector<Blend>(kBlendCacheSize);
};

// Each byte of `x` times `a` / 255, rounded, by QPainter's own integer formula (two channels at a
// time in 64 bits), so that blends made here give the bytes QPainter's give.
QRgb ByteMul(QRgb x, std::uint32_t a);

// A premultiplied pixel over `below`, as QPainter blends an image or a solid antialiased fill
// over RGB32 and ARGB32_Premultiplied bitmaps.
QRgb SourceOver(QRgb pixel, QRgb below);

}  // namespace sealmaker::gfx
