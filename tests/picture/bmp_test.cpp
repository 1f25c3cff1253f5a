// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/one_bit_conversion.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "picture/two_color_palette.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>

namespace sealmaker::picture {
namespace {

using testing::Hex;

constexpr RgbColor kW{255, 255, 255};
constexpr RgbColor kRed{255, 0, 0};

TEST(TwoColorPalette, HoldsTheSealColourThenWhite) {
  const TwoColorPalette palette =
      MakeTwoColorPalette(0x00804020);  // red 0x20, green 0x40, blue 0x80
  EXPECT_EQ(palette.version, 0x300);
  EXPECT_EQ(palette.entryCount, 2);
  EXPECT_EQ(palette.ColorOf(0), (RgbColor{0x20, 0x40, 0x80}));
  EXPECT_EQ(palette.ColorOf(1), kW);
  EXPECT_EQ(palette.entries[0].flags, 0);
  EXPECT_EQ(palette.entries[1].flags, 0);
}

TEST(OneBitBmp, RoundSealFileHasTheSixtyTwoByteHeaderAndBottomUpRows) {
  // Top row: white, red, a light edge shade (nearer white); bottom row: a dark edge shade
  // (nearer red), white, white.
  const Bitmap preview =
      testing::BitmapFromRows({{kW, kRed, {255, 200, 200}}, {{200, 0, 0}, kW, kW}});
  const Bytes expected = {
      'B',  'M',               // signature
      0x46, 0x00, 0x00, 0x00,  // file size 62 + 4 x 2
      0x00, 0x00, 0x00, 0x00,  // reserved
      0x3E, 0x00, 0x00, 0x00,  // rows at 62
      0x28, 0x00, 0x00, 0x00,  // header size 40
      0x03, 0x00, 0x00, 0x00,  // width 3
      0x02, 0x00, 0x00, 0x00,  // height 2: bottom row first
      0x01, 0x00,              // planes
      0x01, 0x00,              // 1 bit per pixel
      0x00, 0x00, 0x00, 0x00,  // no compression
      0x08, 0x00, 0x00, 0x00,  // image size: 4 bytes per row x 2
      0x00, 0x00, 0x00, 0x00,  // horizontal resolution
      0x00, 0x00, 0x00, 0x00,  // vertical resolution
      0x02, 0x00, 0x00, 0x00,  // colours used
      0x00, 0x00, 0x00, 0x00,  // important colours
      0x00, 0x00, 0xFF, 0x00,  // colour 0: the seal colour, blue green red
      0xFF, 0xFF, 0xFF, 0x00,  // colour 1: white
      0x60, 0x00, 0x00, 0x00,  // bottom row: red, white, white = 0 1 1
      0xA0, 0x00, 0x00, 0x00,  // top row: white, red, white = 1 0 1
  };
  EXPECT_EQ(Hex(EncodeRoundSealBmp(preview.ToQImage(), 0x000000FF)), Hex(expected));
}

TEST(OneBitBmp, ConvertedPreviewSavesAsGifWithTwoEntries) {
  // After a BMP save the window keeps the 1-bit preview; its GIF has a 2-entry table.
  const Bitmap oneBit =
      ConvertPreviewToOneBit(testing::BitmapFromRows({{kW, kRed}}).ToQImage(), 0x000000FF);
  const Bytes gif = EncodeGif(oneBit);
  EXPECT_EQ(gif[10], 0x80);  // two-entry global table
  EXPECT_EQ(Hex(ByteView(gif).subspan(13, 6)), "FF 00 00 FF FF FF");
}

// A BMP file with the given headers and data, for the reader's cases.
struct BmpLayout {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  int bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  Bytes extra;  // masks or colour table, as stored after the header
  Bytes pixels;
};

Bytes MakeBmp(const BmpLayout& layout) {
  Bytes header;
  if (layout.headerSize == 12) {
    AppendU32LE(header, 12);
    AppendU16LE(header, static_cast<unsigned>(layout.width));
    AppendU16LE(header, static_cast<unsigned>(layout.height));
    AppendU16LE(header, 1);
    AppendU16LE(header, static_cast<unsigned>(layout.bitsPerPixel));
  } else {
    AppendU32LE(header, layout.headerSize);
    AppendU32LE(header, static_cast<std::uint32_t>(layout.width));
    AppendU32LE(header, static_cast<std::uint32_t>(layout.height));
    AppendU16LE(header, 1);
    AppendU16LE(header, static_cast<unsigned>(layout.bitsPerPixel));
    AppendU32LE(header, layout.compression);
    AppendU32LE(header, static_cast<std::uint32_t>(layout.pixels.size()));
    AppendU32LE(header, 0);
    AppendU32LE(header, 0);
    AppendU32LE(header, layout.colorsUsed);
    AppendU32LE(header, 0);
    header.resize(layout.headerSize, 0);
  }
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + layout.extra.size());
  Bytes file = {'B', 'M'};
  AppendU32LE(file, offset + static_cast<std::uint32_t>(layout.pixels.size()));
  AppendU32LE(file, 0);
  AppendU32LE(file, offset);
  AppendBytes(file, header);
  AppendBytes(file, layout.extra);
  AppendBytes(file, layout.pixels);
  return file;
}

TEST(BmpReader, WhatTheWriterWritesReadsBack) {
  for (int bits : {1, 4, 8, 24}) {
    Bitmap picture(7, 3, bits);
    if (bits != 24) {
      std::vector<RgbColor> table;
      for (int i = 0; i < (1 << bits); ++i)
        table.push_back({static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(255 - i), 7});
      picture.SetColorTable(table);
    }
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
        if (bits == 24) {
          picture.SetPixelColor(
              x, y, {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 80), 9});
        } else {
          picture.SetPixelIndex(x, y, (x + 3 * y) % (1 << bits));
        }
      }
    }
    const Bitmap read = DecodeBmp(EncodeBmp(picture));
    EXPECT_EQ(read.BitsPerPixel(), 24);
    EXPECT_EQ(testing::PixelsOf(read), testing::PixelsOf(picture)) << bits << " bits";
  }
}

TEST(BmpReader, ReadsTheCommonVariants) {
  const RgbColor blue{0, 0, 255};
  const RgbColor green{0, 255, 0};
  struct Case {
    const char* name;
    BmpLayout layout;
    std::vector<RgbColor> expected;  // top row first
  };
  const Case cases[] = {
      {"24 bits top-down",
       {40, 2, -2, 24, 0, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}},
       {kRed, green, blue, {0, 0, 0}}},
      {"OS/2 core header with a three-byte table",
       {12, 2, 1, 1, 0, 0, {0, 0, 255, 255, 0, 0}, {0x40, 0, 0, 0}},
       {kRed, blue}},
      {"16 bits 5-6-5 bit fields",
       {40,
        2,
        1,
        16,
        3,
        0,
        {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
        {0x00, 0xF8, 0x1F, 0x00}},
       {kRed, blue}},
      {"16 bits 5-5-5 by default", {40, 1, 1, 16, 0, 0, {}, {0xE0, 0x03, 0, 0}}, {green}},
      {"32 bits, alpha dropped", {40, 1, 1, 32, 0, 0, {}, {0xFF, 0, 0, 0x80}}, {blue}},
      {"V5 header", {124, 1, 1, 32, 0, 0, {}, {0, 0, 0xFF, 0}}, {kRed}},
      {"8 bits with two colours used",
       {40, 2, 1, 8, 0, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {1, 0, 0, 0}},
       {blue, kRed}},
      // RLE8: a run of 2 of colour 1, end of line; an absolute run of 3 (padded), end of bitmap.
      {"RLE8",
       {40, 3, 2, 8, 1, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1}},
       {blue, kRed, blue, blue, blue, kRed}},
      // RLE4: a run of 3 alternating colours 1 and 0; a delta of one row; nothing else.
      {"RLE4 with a delta",
       {40, 3, 2, 4, 2, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {3, 0x10, 0, 2, 0, 1, 0, 1}},
       {kRed, kRed, kRed, blue, kRed, blue}},
  };
  for (const Case& c : cases) {
    Bitmap read;
    try {
      read = DecodeBmp(MakeBmp(c.layout));
    } catch (const PictureError& error) {
      ADD_FAILURE() << c.name << ": " << error.what();
      continue;
    }
    EXPECT_EQ(testing::PixelsOf(read), c.expected) << c.name;
  }
}

TEST(BmpReader, InvalidFilesAreRefused) {
  Bytes notBm = MakeBmp({});
  notBm[0] = 'X';
  const BmpLayout truncated{40, 4, 4, 24, 0, 0, {}, Bytes(40, 0)};
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const char* invalid = "Bitmap image is not valid";
  const Case cases[] = {
      {"no BM signature", notBm, invalid},
      {"empty file", Bytes{}, invalid},
      {"unknown header size", MakeBmp({41, 2, 2, 24, 0, 0, {}, Bytes(16, 0)}), invalid},
      {"3 bits per pixel", MakeBmp({40, 2, 2, 3, 0, 0, {}, Bytes(16, 0)}), invalid},
      {"RLE8 with 4 bits", MakeBmp({40, 2, 2, 4, 1, 0, Bytes(64, 0), Bytes(16, 0)}), invalid},
      {"zero width", MakeBmp({40, 0, 2, 24, 0, 0, {}, Bytes(16, 0)}), invalid},
      {"pixel rows cut short", MakeBmp(truncated), invalid},
      {"colour table past the end", MakeBmp({40, 1, 1, 8, 0, 0, Bytes(8, 0), {}}), invalid},
      {"too large", MakeBmp({40, 16385, 1, 24, 0, 0, {}, {}}),
       "Picture too large: 16385 x 1 pixels (at most 16384 pixels in either direction)"},
  };
  for (const Case& c : cases) {
    try {
      DecodeBmp(c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(BmpReader, FileCutAtEveryLengthIsRefusedCleanly) {
  const Bytes full = EncodeBmp(testing::SealLikePicture(9));
  for (std::size_t length = 0; length + 1 < full.size(); ++length) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(DecodeBmp(cut), PictureError) << length;
  }
  EXPECT_NO_THROW(DecodeBmp(full));
}

}  // namespace
}  // namespace sealmaker::picture
