// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/colour_reduction.h"
#include "picture/histogram_reducer.h"
#include "picture/picture_error.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace sealmaker::picture {
namespace {

constexpr RgbColor kGrey{128, 128, 128};

// Reduces `picture` and returns its palette; `indexes` receives the pixel indexes, top row first.
std::array<RgbColor, 256> Reduce(const Bitmap& picture, std::vector<int>* indexes = nullptr,
                                 HistogramReducer* reducerOut = nullptr) {
  const Bytes rows = picture.BottomUpRows24();
  const std::size_t stride = static_cast<std::size_t>(picture.Stride());
  const std::size_t indexStride = static_cast<std::size_t>(Bitmap::StrideFor(picture.Width(), 8));
  Bytes indexRows(indexStride * static_cast<std::size_t>(picture.Height()));
  HistogramReducer local;
  HistogramReducer& reducer = reducerOut != nullptr ? *reducerOut : local;
  const auto palette = reducer.Reduce(rows.data(), picture.Width(), picture.Height(), stride,
                                      indexRows.data(), indexStride);
  if (indexes != nullptr) {
    indexes->clear();
    for (int y = 0; y < picture.Height(); ++y) {
      const std::size_t row = static_cast<std::size_t>(picture.Height() - 1 - y) * indexStride;
      for (int x = 0; x < picture.Width(); ++x)
        indexes->push_back(indexRows[row + static_cast<std::size_t>(x)]);
    }
  }
  return palette;
}

// `count` pixels of each colour in turn, top row first, in rows of `width` (one row by default;
// the pixel count must fill the rows).
Bitmap RowOfRuns(const std::vector<std::pair<RgbColor, int>>& runs, int width = 0) {
  std::vector<RgbColor> pixels;
  for (const auto& [color, count] : runs)
    pixels.insert(pixels.end(), static_cast<std::size_t>(count), color);
  const int total = static_cast<int>(pixels.size());
  if (width == 0) width = total;
  return testing::BitmapFromPixels(width, total / width, pixels);
}

TEST(HistogramReduce, OneWhiteColourGivesWhiteThenGrey) {
  const auto palette = Reduce(testing::BitmapFromRows({{kWhiteRgb, kWhiteRgb}}));
  EXPECT_EQ(palette[0], kWhiteRgb);
  for (std::size_t i = 1; i < 256; ++i)
    ASSERT_EQ(palette[i], kGrey) << i;
}

TEST(HistogramReduce, ExactlyTwoHundredFiftySixColoursAreKeptInOrderOfFrequency) {
  // Colour i appears i + 1 times, so the palette runs from colour 255 down to colour 0. 32896
  // pixels in 257 rows of 128.
  std::vector<std::pair<RgbColor, int>> runs;
  for (int i = 0; i < 256; ++i)
    runs.push_back({{static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(255 - i)}, i + 1});
  std::vector<int> indexes;
  const auto palette = Reduce(RowOfRuns(runs, 128), &indexes);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(palette[static_cast<std::size_t>(255 - i)], runs[static_cast<std::size_t>(i)].first)
        << i;
  }
  EXPECT_EQ(indexes.front(), 255);  // colour 0, the least frequent
  EXPECT_EQ(indexes.back(), 0);
}

TEST(HistogramReduce, TheTwoHundredFiftySeventhColourTakesItsNearestEntry) {
  // 256 greys (2 pixels each) and one rare colour (1 pixel) nearest to grey 101.
  std::vector<std::pair<RgbColor, int>> runs;
  for (int i = 0; i < 256; ++i)
    runs.push_back(
        {{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)},
         2});
  runs.push_back({{100, 103, 101}, 1});
  std::vector<int> indexes;
  const auto palette = Reduce(RowOfRuns(runs), &indexes);
  const std::set<int> greys(indexes.begin(), indexes.end() - 1);
  EXPECT_EQ(greys.size(), 256u);
  EXPECT_EQ(palette[static_cast<std::size_t>(indexes.back())], (RgbColor{101, 101, 101}));
}

TEST(HistogramReduce, EqualCountsGoToTheColourMetFirstFromTheBottomRow) {
  const RgbColor a{10, 20, 30};
  const RgbColor b{200, 100, 0};
  // Top row A B, bottom row B A: the scan starts at the bottom row, so B comes first.
  const auto palette = Reduce(testing::BitmapFromRows({{a, b}, {b, a}}));
  EXPECT_EQ(palette[0], b);
  EXPECT_EQ(palette[1], a);
}

TEST(HistogramReduce, EqualDistancesGoToTheLowerPaletteIndex) {
  // (2,0,0) is more frequent than (0,0,0), so it has the lower index; the rare (1,0,0) lies at
  // distance 1 from both and must take (2,0,0)'s index. 254 far colours fill the palette.
  std::vector<std::pair<RgbColor, int>> runs = {{{0, 0, 0}, 3}, {{2, 0, 0}, 4}};
  for (int i = 0; i < 254; ++i)
    runs.push_back({{static_cast<std::uint8_t>(i), 255, 255}, 2});
  runs.push_back({{1, 0, 0}, 1});
  std::vector<int> indexes;
  const auto palette = Reduce(RowOfRuns(runs), &indexes);
  EXPECT_EQ(palette[0], (RgbColor{2, 0, 0}));
  EXPECT_EQ(palette[1], (RgbColor{0, 0, 0}));
  EXPECT_EQ(indexes.back(), 0);
}

TEST(HistogramReduce, TooManyColoursDropMaskBitsBlueRedGreenInTurn) {
  struct Case {
    const char* name;
    std::vector<int> reds, greens, blues;  // every combination is one pixel
    std::uint8_t redMask, greenMask, blueMask;
  };
  auto range = [](int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; v <= to; v += step)
      values.push_back(v);
    return values;
  };
  const Case cases[] = {
      // 2050 colours differing in the lowest blue bit: dropping it leaves 1025.
      {"blue", {0}, range(0, 204, 1), range(0, 9, 1), 0xFF, 0xFF, 0xFE},
      // Dropping blue's lowest bit changes nothing (even blues); red's halves 2560 colours.
      {"blue, red", {0, 1}, range(0, 255, 1), range(0, 8, 2), 0xFE, 0xFF, 0xFE},
      // Blue and red bits change nothing, green's halves 4608 to 2304, blue's second 1152.
      {"blue, red, green, blue", range(0, 16, 2), range(0, 255, 1), {0, 2}, 0xFE, 0xFE, 0xFC},
  };
  for (const Case& c : cases) {
    std::vector<RgbColor> pixels;
    for (int r : c.reds) {
      for (int g : c.greens) {
        for (int b : c.blues)
          pixels.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                            static_cast<std::uint8_t>(b)});
      }
    }
    const Bitmap picture = testing::BitmapFromPixels(static_cast<int>(pixels.size()), 1, pixels);
    HistogramReducer reducer;
    const auto palette = Reduce(picture, nullptr, &reducer);
    EXPECT_EQ(reducer.RedMask(), c.redMask) << c.name;
    EXPECT_EQ(reducer.GreenMask(), c.greenMask) << c.name;
    EXPECT_EQ(reducer.BlueMask(), c.blueMask) << c.name;
    for (const RgbColor& entry : palette) {
      ASSERT_EQ(entry.red & ~c.redMask, 0) << c.name;  // the palette holds masked values
      ASSERT_EQ(entry.green & ~c.greenMask, 0) << c.name;
      ASSERT_EQ(entry.blue & ~c.blueMask, 0) << c.name;
    }
  }
}

TEST(ReduceTo8Bit, GivesAnEightBitBmpImageWithItsRowsBottomUp) {
  // 5 x 2, so each index row is padded to 8 bytes. Top row red, bottom row white (more of it).
  const RgbColor red{255, 0, 0};
  Bitmap picture = testing::BitmapFromRows(
      {{red, red, kWhiteRgb, red, red}, {kWhiteRgb, kWhiteRgb, kWhiteRgb, kWhiteRgb, kWhiteRgb}});
  const Bytes image = ReduceTo8Bit(picture);
  ASSERT_EQ(image.size(), 14 + 40 + 1024 + 2 * 8u);
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(image[1], 'M');
  EXPECT_EQ(ReadU32LE(image, 10), 1078u);  // offset of the rows
  EXPECT_EQ(ReadU32LE(image, 14), 40u);    // information header size
  EXPECT_EQ(ReadU32LE(image, 18), 5u);     // width
  EXPECT_EQ(ReadU32LE(image, 22), 2u);     // height, positive: bottom row first
  EXPECT_EQ(ReadU16LE(image, 28), 8u);     // bits per pixel
  EXPECT_EQ(testing::Hex(ByteView(image).subspan(54, 8)), "FF FF FF 00 00 00 FF 00");  // white, red
  EXPECT_EQ(testing::Hex(ByteView(image).subspan(1078, 5)), "00 00 00 00 00");         // bottom row
  EXPECT_EQ(testing::Hex(ByteView(image).subspan(1086, 5)), "01 01 00 01 01");         // top row
}

TEST(ReduceTo8Bit, EmptyPictureIsNotValid) {
  try {
    ReduceTo8Bit(Bitmap());
    ADD_FAILURE() << "no error";
  } catch (const PictureError& error) {
    EXPECT_STREQ(error.what(), "Bitmap image is not valid");
  }
}

}  // namespace
}  // namespace sealmaker::picture
