// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace sealmaker::gfx {

// Integer divisions of the box filters by a multiply and a shift, so that the per-pixel loops
// hold no division. Both are exact over the ranges the filters give them.

// sum div 9 for a sum below 32768 (a channel summed over a 3 x 3 block is at most 2295): 7282 /
// 2^16 exceeds 1/9 by 2 / (9 x 2^16), so sum x 7282 / 2^16 exceeds sum / 9 by less than 1/9, too
// little to reach the next whole number.
inline constexpr int kLargestBlockSum = 9 * 255;
constexpr std::uint32_t DivideBlockSumBy9(std::uint32_t sum) {
  return (sum * 7282u) >> 16;
}

// n div d for d from 1 to kLargestBlockSum and n below 2^20, through the reciprocal m =
// ceil(2^32 / d) = (2^32 + e) / d with e < d: n x m / 2^32 exceeds n / d by n x e / (d x 2^32),
// less than 1 / d since n x e < 2^20 x 2^12, too little to reach the next whole number.
class BlockSumDivider {
 public:
  static constexpr std::uint32_t kLargestDividend = (1u << 20) - 1;
  constexpr BlockSumDivider() {
    for (std::uint64_t d = 1; d <= kLargestBlockSum; ++d) {
      reciprocals_[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    }
  }
  constexpr std::uint32_t Divide(std::uint32_t n, std::uint32_t d) const {
    return static_cast<std::uint32_t>((n * reciprocals_[d]) >> 32);
  }

 private:
  std::array<std::uint64_t, kLargestBlockSum + 1> reciprocals_{};
};

}  // namespace sealmaker::gfx
