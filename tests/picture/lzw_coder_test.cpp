// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/lzw_decoder.h"
#include "picture/lzw_encoder.h"
#include "picture/sub_block_writer.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace sealmaker::picture {
namespace {

using testing::Hex;

TEST(SubBlockWriter, FramesBytesInBlocksOf255ThenTheTerminator) {
  struct Case {
    int bytes;
    std::vector<int> expectedBlockSizes;
  };
  const Case cases[] = {
      {0, {}}, {1, {1}}, {254, {254}}, {255, {255}}, {256, {255, 1}}, {510, {255, 255}},
  };
  for (const Case& c : cases) {
    Bytes out;
    SubBlockWriter writer(out);
    for (int i = 0; i < c.bytes; ++i)
      writer.Put(static_cast<std::uint8_t>(i));
    writer.Finish();
    // Expected: each block its size byte and its bytes (counting on from 0), then 0.
    Bytes expected;
    int next = 0;
    for (int size : c.expectedBlockSizes) {
      expected.push_back(static_cast<std::uint8_t>(size));
      for (int i = 0; i < size; ++i)
        expected.push_back(static_cast<std::uint8_t>(next++));
    }
    expected.push_back(0);
    EXPECT_EQ(Hex(out), Hex(expected)) << c.bytes << " bytes";
  }
}

TEST(LzwEncoder, PacksCodesLeastSignificantBitFirst) {
  Bytes out;
  SubBlockWriter blocks(out);
  LzwEncoder encoder(2, blocks);  // emits clear 4 in 3 bits: 100
  encoder.EmitCode(7);            // 111
  encoder.EmitCode(1);            // 001
  encoder.FlushCodes();
  // Bits from the low end: 100, 111, 001 -> byte 0 = 0b1'111'100 (0x7C), byte 1 = 0 (bit 8).
  EXPECT_EQ(Hex(out), "02 7C 00 00");
}

PackedIndexRows EightBitRows(const std::vector<std::uint8_t>& pixels, int width, int height) {
  // The rows are stored bottom row first, as the index picture holds them; pixels are top first.
  static thread_local Bytes storage;
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
  storage.assign(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width), width,
                storage.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
  }
  return {storage, width, height, 8, stride};
}

TEST(LzwEncoder, TableResetOnTheLastPixelEndsWithPixelClearAndEnd) {
  // 3838 pixels with no repeated neighbour pair: each pixel after the first assigns one code, so
  // code 4094 (258 + 3836) is assigned by the last pixel and the table is reset there.
  const std::vector<std::uint8_t> pixels = testing::DistinctPairSequence(101 * 38);
  const Bytes data = LzwEncode(EightBitRows(pixels, 101, 38));
  const std::vector<int> codes = testing::ListLzwCodes(data);
  ASSERT_GE(codes.size(), 4u);
  const std::size_t n = codes.size();
  EXPECT_EQ(codes[n - 4], pixels[pixels.size() - 2]);  // the last string: the pixel before
  EXPECT_EQ(codes[n - 3], pixels.back());              // the last pixel, emitted by the reset
  EXPECT_EQ(codes[n - 2], 256);                        // clear
  EXPECT_EQ(codes[n - 1], 257);                        // end, back in 9 bits
  EXPECT_EQ(codes.size(), 1 + 3838 + 2u);              // clear, one code per pixel, clear, end
  // Only one clear code before the last: the reset came on the last pixel and not earlier.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 256), 2);

  Bitmap decoded(101, 38, 8);
  EXPECT_FALSE(LzwDecode(data, 8, false, decoded));
  for (int i = 0; i < 101 * 38; ++i)
    ASSERT_EQ(decoded.PixelIndex(i % 101, i / 101), pixels[static_cast<std::size_t>(i)]) << i;
}

TEST(LzwEncoder, CodesEndingOnASubBlockBoundaryAreFollowedByTheTerminator) {
  // 224 distinct-pair pixels give 226 codes of 9 bits: 2034 bits, exactly 255 bytes.
  const std::vector<std::uint8_t> pixels = testing::DistinctPairSequence(224);
  const Bytes data = LzwEncode(EightBitRows(pixels, 16, 14));
  ASSERT_EQ(data.size(), 1 + 1 + 255 + 1u);
  EXPECT_EQ(data[0], 8);      // LZW minimum code size
  EXPECT_EQ(data[1], 255);    // one full sub-block
  EXPECT_EQ(data.back(), 0);  // and directly the terminator
}

TEST(LzwCoder, RandomPicturesRoundTripAtEveryBitCount) {
  std::mt19937 random(4);
  struct Case {
    int bitsPerPixel;
    int width;
    int height;
    int distinctValues;
  };
  // Wide value ranges fill the table and force resets; few values give long strings.
  const Case cases[] = {
      {8, 300, 200, 256}, {8, 257, 3, 2}, {4, 33, 17, 16}, {1, 67, 9, 2}, {8, 1, 1, 1}};
  for (const Case& c : cases) {
    Bitmap picture(c.width, c.height, c.bitsPerPixel);
    std::uniform_int_distribution<int> value(0, c.distinctValues - 1);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x)
        picture.SetPixelIndex(x, y, value(random));
    }
    Bytes rows;
    for (int y = c.height - 1; y >= 0; --y)
      rows.insert(rows.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Stride());
    const Bytes data = LzwEncode(
        {rows, c.width, c.height, c.bitsPerPixel, static_cast<std::size_t>(picture.Stride())});
    EXPECT_EQ(data[0], c.bitsPerPixel == 1 ? 2 : c.bitsPerPixel);
    Bitmap decoded(c.width, c.height, c.bitsPerPixel);
    EXPECT_FALSE(LzwDecode(data, c.bitsPerPixel, false, decoded)) << c.bitsPerPixel;
    bool same = true;
    for (int y = 0; y < c.height && same; ++y) {
      for (int x = 0; x < c.width; ++x)
        same = same && decoded.PixelIndex(x, y) == picture.PixelIndex(x, y);
    }
    EXPECT_TRUE(same) << c.bitsPerPixel << " bits, " << c.width << " x " << c.height;
  }
}

// Image data built code by code, for the decoder's edge cases.
Bytes CodesToImageData(int minCodeSize, const std::vector<std::pair<int, int>>& codesAndWidths) {
  Bytes raw;
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (auto [code, width] : codesAndWidths) {
    accumulator |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      raw.push_back(static_cast<std::uint8_t>(accumulator));
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) raw.push_back(static_cast<std::uint8_t>(accumulator));
  Bytes data(raw.size() + 3, 0);                     // the last byte is the terminator
  data[0] = static_cast<std::uint8_t>(minCodeSize);  // LZW minimum code size
  data[1] = static_cast<std::uint8_t>(raw.size());   // one sub-block
  std::copy(raw.begin(), raw.end(), data.begin() + 2);
  return data;
}

std::vector<int> DecodedRow(const Bytes& data, int width, int codeBits, bool* damaged = nullptr) {
  Bitmap picture(width, 1, 8);
  const bool wasDamaged = LzwDecode(data, codeBits, false, picture);
  if (damaged != nullptr) *damaged = wasDamaged;
  std::vector<int> row;
  for (int x = 0; x < width; ++x)
    row.push_back(picture.PixelIndex(x, 0));
  return row;
}

TEST(LzwDecoder, EdgeCasesOfTheCodeStream) {
  struct Case {
    const char* name;
    Bytes data;
    int width;
    std::vector<int> expected;
    bool damaged;
  };
  const Case cases[] = {
      {"repeated clear codes leave the table empty",
       CodesToImageData(2, {{4, 3}, {4, 3}, {4, 3}, {1, 3}, {2, 3}, {5, 3}}),
       2,
       {1, 2},
       false},
      {"no clear code at the start",
       CodesToImageData(2, {{3, 3}, {0, 3}, {5, 3}}),
       2,
       {3, 0},
       false},
      {"a code one past the table repeats the last string and its first pixel",
       CodesToImageData(2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}),
       3,
       {1, 1, 1},
       false},
      {"a code beyond the next free one is damage",
       CodesToImageData(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}),
       3,
       {1, 1, 1},
       true},
      {"an early end code leaves the rest at index 0",
       CodesToImageData(2, {{4, 3}, {2, 3}, {5, 3}}),
       3,
       {2, 0, 0},
       false},
      {"data that ends before the last row is damage",
       CodesToImageData(2, {{4, 3}, {2, 3}}),
       3,
       {2, 0, 0},
       true},
      {"minimum code size above 9 is clamped and marked damaged",
       CodesToImageData(12, {{512, 10}, {3, 10}, {513, 10}}),
       1,
       {3},
       true},
      {"minimum code size below 2 is clamped",
       CodesToImageData(1, {{4, 3}, {1, 3}, {5, 3}}),
       1,
       {1},
       true},
      {"no data at all", Bytes{}, 2, {0, 0}, true},
  };
  for (const Case& c : cases) {
    bool damaged = false;
    EXPECT_EQ(DecodedRow(c.data, c.width, 8, &damaged), c.expected) << c.name;
    EXPECT_EQ(damaged, c.damaged) << c.name;
  }
}

TEST(LzwDecoder, InterlacedRowsComeInFourPasses) {
  // 10 rows of one pixel each, holding their own row number in the order of the passes:
  // rows 0 8 | 4 | 2 6 | 1 3 5 7 9.
  const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  std::vector<std::pair<int, int>> codes = {{256, 9}};
  for (int row : order) {
    codes.push_back({row, 9});
  }
  codes.push_back({257, 9});
  Bitmap picture(1, 10, 8);
  LzwDecode(CodesToImageData(8, codes), 8, true, picture);
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(picture.PixelIndex(0, y), y);
}

}  // namespace
}  // namespace sealmaker::picture
