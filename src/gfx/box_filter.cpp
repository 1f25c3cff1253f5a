// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/box_filter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "gfx/drawn_tiles.h"
#include "gfx/exact_division.h"
#include "gfx/row_bands.h"

namespace sealmaker::gfx {
namespace {

constexpr int kBytesPerSourcePixel = 4;  // RGB32: blue, green, red, unused (little endian)
// The bytes of one 3-pixel-wide block of a row.
constexpr std::ptrdiff_t kBytesPerBlock = std::ptrdiff_t{3} * kBytesPerSourcePixel;
// Output pixels across (and down) one tile of the working bitmap.
static_assert(DrawnTiles::kTileSide % 3 == 0, "a tile must hold whole blocks");
constexpr int kOutputPerTile = DrawnTiles::kTileSide / 3;
// Pictures of at least this many output pixels are filtered by two threads.
constexpr std::int64_t kParallelOutputPixels = std::int64_t{500} * 500;

constexpr BlockSumDivider kDivider;

// Adds the three source rows column by column: sums[i] for each byte of 3 x columns pixels.
void SumThreeRows(const uchar* __restrict row0, const uchar* __restrict row1,
                  const uchar* __restrict row2, int byteCount, std::uint16_t* __restrict sums) {
  for (int i = 0; i < byteCount; ++i) {
    sums[i] = static_cast<std::uint16_t>(row0[i] + row1[i] + row2[i]);
  }
}

// The tiles of `drawn` when they describe `source`; null (read everything) otherwise.
const DrawnTiles* TilesOf(const DrawnTiles* drawn, const QImage& source) {
  if (drawn == nullptr || drawn->Width() != source.width() || drawn->Height() != source.height()) {
    return nullptr;
  }
  return drawn;
}

// Splits output row y into runs of columns: reduce(first, end) where a tile may hold drawing,
// blank(first, end) where every tile of the block row is known to be background.
template <typename Reduce, typename Blank>
void ForColumnRuns(const DrawnTiles* drawn, int y, int columns, const Reduce& reduce,
                   const Blank& blank) {
  if (drawn == nullptr) {
    reduce(0, columns);
    return;
  }
  const int row = y / kOutputPerTile;  // working rows 3y..3y+2 lie in one tile row
  int tile = 0;
  while (tile < drawn->Columns()) {
    const bool isBlank = drawn->Blank(tile, row);
    int end = tile + 1;
    while (end < drawn->Columns() && drawn->Blank(end, row) == isBlank)
      ++end;
    const int first = tile * kOutputPerTile;
    const int last = std::min(end * kOutputPerTile, columns);
    if (first < last) {
      if (isBlank) {
        blank(first, last);
      } else {
        reduce(first, last);
      }
    }
    tile = end;
  }
}

// Runs filterRow(y, sums) for every output row, in two bands for a large picture; each band
// has its own row of sums.
template <typename FilterRow>
void ForOutputRows(int columns, int rows, const FilterRow& filterRow) {
  const bool parallel = std::int64_t{columns} * rows >= kParallelOutputPixels;
  ForRowBands(rows, parallel, [&](int begin, int end) {
    std::vector<std::uint16_t> sums(static_cast<size_t>(3) * columns * kBytesPerSourcePixel);
    for (int y = begin; y < end; ++y)
      filterRow(y, sums.data());
  });
}

struct Rows {
  const uchar* source;
  qsizetype sourceStride;
  uchar* destination;
  qsizetype destinationStride;
  // The three source rows of output row y, summed byte by byte over output columns [first, end).
  void Sum(int y, int first, int end, std::uint16_t* sums) const {
    const uchar* row0 = source + (3 * qsizetype{y}) * sourceStride + first * kBytesPerBlock;
    SumThreeRows(row0, row0 + sourceStride, row0 + 2 * sourceStride,
                 static_cast<int>((end - first) * kBytesPerBlock), sums);
  }
  uchar* Out(int y) const { return destination + qsizetype{y} * destinationStride; }
};

// Reads the raw rows on the calling thread: QImage's non-const accessors are not thread-safe.
Rows RowsOf(const QImage& source, QImage& destination) {
  return {source.constBits(), source.bytesPerLine(), destination.bits(),
          destination.bytesPerLine()};
}

// Each channel of `count` blocks: the sum of its three column sums, divided by 9; the source's
// blue, green, red become RGB888's red, green, blue.
void ReduceBlocks(const std::uint16_t* __restrict block, int count, uchar* __restrict out) {
  for (int x = 0; x < count; ++x, block += kBytesPerBlock, out += 3) {
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t sum =
          block[c] + block[c + kBytesPerSourcePixel] + block[c + 2 * kBytesPerSourcePixel];
      out[2 - c] = static_cast<uchar>(DivideBlockSumBy9(sum));
    }
  }
}

void ReducePremultipliedBlocks(const std::uint16_t* __restrict block, int count,
                               QRgb* __restrict out) {
  constexpr int kAlpha = 3;  // byte order blue, green, red, alpha (little endian)
  for (int x = 0; x < count; ++x, block += kBytesPerBlock) {
    std::uint32_t channel[4];
    for (int c = 0; c < 4; ++c) {
      channel[c] = block[c] + block[c + kBytesPerSourcePixel] + block[c + 2 * kBytesPerSourcePixel];
    }
    const std::uint32_t alphaSum = channel[kAlpha];
    if (alphaSum == 0) {
      out[x] = 0;
      continue;
    }
    // Premultiplied colour sum over alpha sum, rounded, is the straight colour.
    auto straight = [&](int c) {
      return static_cast<int>(
          std::min(255u, kDivider.Divide(channel[c] * 255 + alphaSum / 2, alphaSum)));
    };
    out[x] = qRgba(straight(2), straight(1), straight(0),
                   static_cast<int>(DivideBlockSumBy9(alphaSum + 4)));
  }
}

// The three channels of a colour in 16-bit lanes of one word (red lowest), so that the nine
// colours of a block are summed by eight additions: 9 x 255 fits a lane.
std::uint64_t ChannelLanes(QRgb colour) {
  return std::uint64_t(qRed(colour)) | (std::uint64_t(qGreen(colour)) << 16) |
         (std::uint64_t(qBlue(colour)) << 32);
}

std::uint64_t Load(const uchar* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the 12 bytes at `at` of each row all hold the same index.
bool Uniform(const uchar* row0, const uchar* row1, const uchar* row2, int at) {
  const std::uint64_t same = std::uint64_t{row0[at]} * 0x0101010101010101ull;
  std::uint64_t differ = 0;
  for (const uchar* row : {row0, row1, row2})
    differ |= (Load(row + at) ^ same) | (Load(row + at + 4) ^ same);
  return differ == 0;
}

// The block of three indices from each of `row0`, `row1` and `row2` on: the nine colours'
// channels summed in their lanes, divided by 9, into the RGB888 pixel `out`.
void ReduceBlock(const std::uint64_t* lanes, const uchar* row0, const uchar* row1,
                 const uchar* row2, uchar* out) {
  const std::uint64_t sum = lanes[row0[0]] + lanes[row0[1]] + lanes[row0[2]] + lanes[row1[0]] +
                            lanes[row1[1]] + lanes[row1[2]] + lanes[row2[0]] + lanes[row2[1]] +
                            lanes[row2[2]];
  out[0] = static_cast<uchar>(DivideBlockSumBy9(sum & 0xFFFF));
  out[1] = static_cast<uchar>(DivideBlockSumBy9((sum >> 16) & 0xFFFF));
  out[2] = static_cast<uchar>(DivideBlockSumBy9((sum >> 32) & 0xFFFF));
}

void WritePixel(uchar* out, QRgb colour) {
  out[0] = static_cast<uchar>(qRed(colour));
  out[1] = static_cast<uchar>(qGreen(colour));
  out[2] = static_cast<uchar>(qBlue(colour));
}

}  // namespace

void Downsample3x3(int columns, int rows, const QImage& source, QImage& destination,
                   const DrawnTiles* drawn) {
  if (columns <= 0 || rows <= 0) return;
  if (source.format() != QImage::Format_RGB32 || source.width() < 3 * columns ||
      source.height() < 3 * rows) {
    throw std::invalid_argument("Downsample3x3: the source must be RGB32 and three times as large");
  }
  if (destination.format() != QImage::Format_RGB888 || destination.width() < columns ||
      destination.height() < rows) {
    throw std::invalid_argument("Downsample3x3: the destination must be RGB888 and large enough");
  }
  const DrawnTiles* tiles = TilesOf(drawn, source);
  const Rows raw = RowsOf(source, destination);
  ForOutputRows(columns, rows, [&](int y, std::uint16_t* sums) {
    uchar* out = raw.Out(y);
    ForColumnRuns(
        tiles, y, columns,
        [&](int first, int end) {
          raw.Sum(y, first, end, sums);
          ReduceBlocks(sums, end - first, out + std::ptrdiff_t{3} * first);
        },
        [&](int first, int end) {
          std::memset(out + std::ptrdiff_t{3} * first, 0xFF, 3 * static_cast<size_t>(end - first));
        });
  });
}

void PalettedBlocks::TakeColours(const std::array<QRgb, 256>& colours, int count) {
  for (; known_ < count; ++known_) {
    const auto i = static_cast<size_t>(known_);
    lanes_[i] = ChannelLanes(colours[i]);
    for (int pixel = 0; pixel < kUniformRun; ++pixel)
      WritePixel(runOfColour_[i].data() + std::ptrdiff_t{3} * pixel, colours[i]);
  }
}

void PalettedBlocks::Reduce(const uchar* row0, qsizetype stride, int first, int end,
                            uchar* out) const {
  const uchar* row1 = row0 + stride;
  const uchar* row2 = row1 + stride;
  int x = first;
  for (; x + kUniformRun <= end; x += kUniformRun) {
    if (Uniform(row0, row1, row2, 3 * x)) {
      std::memcpy(out + std::ptrdiff_t{3} * x, runOfColour_[row0[std::ptrdiff_t{3} * x]].data(),
                  std::size_t{3} * kUniformRun);
      continue;
    }
    for (int at = 3 * x; at < 3 * (x + kUniformRun); at += 3)
      ReduceBlock(lanes_.data(), row0 + at, row1 + at, row2 + at, out + at);
  }
  for (; x < end; ++x) {
    const int at = 3 * x;
    ReduceBlock(lanes_.data(), row0 + at, row1 + at, row2 + at, out + at);
  }
}

void DownsamplePremultiplied3x3(int columns, int rows, const QImage& source, QImage& destination,
                                const DrawnTiles* drawn) {
  if (columns <= 0 || rows <= 0) return;
  if (source.format() != QImage::Format_ARGB32_Premultiplied || source.width() < 3 * columns ||
      source.height() < 3 * rows) {
    throw std::invalid_argument(
        "DownsamplePremultiplied3x3: the source must be ARGB32_Premultiplied and three times as "
        "large");
  }
  if (destination.format() != QImage::Format_ARGB32 || destination.width() < columns ||
      destination.height() < rows) {
    throw std::invalid_argument(
        "DownsamplePremultiplied3x3: the destination must be ARGB32 and large enough");
  }
  const DrawnTiles* tiles = TilesOf(drawn, source);
  const Rows raw = RowsOf(source, destination);
  ForOutputRows(columns, rows, [&](int y, std::uint16_t* sums) {
    auto* out = reinterpret_cast<QRgb*>(raw.Out(y));
    ForColumnRuns(
        tiles, y, columns,
        [&](int first, int end) {
          raw.Sum(y, first, end, sums);
          ReducePremultipliedBlocks(sums, end - first, out + first);
        },
        [&](int first, int end) { std::fill(out + first, out + end, QRgb{0}); });
  });
}

}  // namespace sealmaker::gfx
