// SPDX-License-Identifier: GPL-3.0-or-later
#include "giflib_support.h"
#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "picture/tgif_image.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sealmaker::picture {
namespace {

using testing::AppendRepeatedEntry;
using testing::BitmapFromRows;
using testing::Hex;

constexpr RgbColor kW{255, 255, 255};
constexpr RgbColor kR{255, 0, 0};
constexpr RgbColor kB{0, 0, 255};
constexpr RgbColor kGrey{128, 128, 128};

// Top row W R W, bottom row W W R: white is the most frequent colour (4 of 6), red the next.
Bitmap SmallSealPicture() {
  return BitmapFromRows({{kW, kR, kW}, {kW, kW, kR}});
}

// The LZW data of the pixels 0 1 0 / 0 0 1 with 8-bit codes. Codes, 9 bits each: clear 256, 0,
// 1, 0, 260 (the string 0 0 assigned as 260), 1, end 257: 63 bits in 8 bytes.
const Bytes kSmallSealImageData = {
    0x08,                                                  // LZW minimum code size
    0x08, 0x00, 0x01, 0x04, 0x00, 0x40, 0x30, 0x40, 0x40,  // one sub-block of 8 bytes
    0x00,                                                  // block terminator
};

// The file of SmallSealPicture with the graphic control flags and index given.
Bytes SmallSealGif(std::uint8_t controlFlags, std::uint8_t transparentIndex) {
  Bytes gif;
  AppendText(gif, "GIF89a");  // signature and version
  AppendU16LE(gif, 3);        // logical screen width
  AppendU16LE(gif, 2);        // logical screen height
  AppendU8(gif, 0xF7);        // global table, colour resolution 7, not sorted, 2^(7+1) entries
  AppendU8(gif, 0);           // background: the first white entry
  AppendU8(gif, 0);           // pixel aspect
  AppendRepeatedEntry(gif, kW, 1);       // entry 0: white, 4 pixels
  AppendRepeatedEntry(gif, kR, 1);       // entry 1: red, 2 pixels
  AppendRepeatedEntry(gif, kGrey, 254);  // unused entries
  AppendU8(gif, 0x21);                   // extension
  AppendU8(gif, 0xF9);                   // graphic control
  AppendU8(gif, 4);                      // block size
  AppendU8(gif, controlFlags);           // disposal 0, transparency flag
  AppendU16LE(gif, 0);                   // delay
  AppendU8(gif, transparentIndex);       // transparent colour index
  AppendU8(gif, 0);                      // block terminator
  AppendU8(gif, 0x2C);                   // image separator
  AppendU16LE(gif, 0);                   // left
  AppendU16LE(gif, 0);                   // top
  AppendU16LE(gif, 3);                   // width
  AppendU16LE(gif, 2);                   // height
  AppendU8(gif, 0);                      // no local table, not interlaced
  AppendBytes(gif, kSmallSealImageData);
  AppendU8(gif, 0x3B);  // trailer
  return gif;
}

TEST(GifEncoder, RoundSealPictureGivesTheDocumentedFileWithWhiteTransparent) {
  const Bytes expected = SmallSealGif(0x01, 0);
  EXPECT_EQ(Hex(EncodeGif(SmallSealPicture())), Hex(expected));
  EXPECT_EQ(Hex(EncodeRoundSealGif(SmallSealPicture().ToQImage())), Hex(expected));
}

TEST(GifEncoder, SquareSealPictureMarkedTransparentKeepsWhiteOpaque) {
  // Its key colour carries the transparent marker and matches no entry: flags 0, index 0.
  const Bytes expected = SmallSealGif(0x00, 0);
  EXPECT_EQ(Hex(EncodeSquareSealGif(SmallSealPicture().ToQImage())), Hex(expected));
}

TEST(GifEncoder, WhitePictureHasWhiteThenGreyEntries) {
  Bytes expected;
  AppendText(expected, "GIF89a");
  AppendU16LE(expected, 2);  // width
  AppendU16LE(expected, 2);  // height
  AppendU8(expected, 0xF7);  // 256-entry global table
  AppendU8(expected, 0);     // background index
  AppendU8(expected, 0);     // aspect
  AppendRepeatedEntry(expected, kW, 1);
  AppendRepeatedEntry(expected, kGrey, 255);
  const Bytes control = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00};  // white (0) transparent
  AppendBytes(expected, control);
  const Bytes descriptor = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0};
  AppendBytes(expected, descriptor);
  // Codes clear 256, 0, 258 (0 0), 0, end 257 in 9 bits: 45 bits, 6 bytes in one short block.
  const Bytes data = {0x08, 0x06, 0x00, 0x01, 0x08, 0x04, 0x10, 0x10, 0x00};
  AppendBytes(expected, data);
  AppendU8(expected, 0x3B);
  EXPECT_EQ(Hex(EncodeGif(BitmapFromRows({{kW, kW}, {kW, kW}}))), Hex(expected));
}

TEST(GifEncoder, PictureWithoutWhiteHasNoTransparency) {
  // Red 3 pixels, blue 1: no white entry, so flags 0, index 0 and background index 0.
  const Bytes gif = EncodeGif(BitmapFromRows({{kR, kB}, {kR, kR}}));
  ASSERT_GT(gif.size(), 800u);
  EXPECT_EQ(gif[11], 0x00);                                           // background index
  EXPECT_EQ(Hex(ByteView(gif).subspan(13, 6)), "FF 00 00 00 00 FF");  // red, then blue
  EXPECT_EQ(Hex(ByteView(gif).subspan(781, 8)), "21 F9 04 00 00 00 00 00");
}

TEST(GifEncoder, OneBitPictureUsesItsTwoEntryTableAndCodeSizeTwo) {
  // The 1-bit form of SmallSealPicture: entry 0 red, entry 1 white. Pixels 1 0 1 / 1 1 0.
  Bitmap picture(3, 2, 1);
  picture.SetColorTable({kR, kW});
  const int indexes[2][3] = {{1, 0, 1}, {1, 1, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      picture.SetPixelIndex(x, y, indexes[y][x]);
  }
  Bytes expected;
  AppendText(expected, "GIF89a");
  AppendU16LE(expected, 3);
  AppendU16LE(expected, 2);
  AppendU8(expected, 0x80);  // global table of 2 entries, resolution field 0
  AppendU8(expected, 1);     // background: white is entry 1
  AppendU8(expected, 0);
  AppendRepeatedEntry(expected, kR, 1);
  AppendRepeatedEntry(expected, kW, 1);
  const Bytes control = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00};  // entry 1 transparent
  AppendBytes(expected, control);
  const Bytes descriptor = {0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0};
  AppendBytes(expected, descriptor);
  // Minimum code size 2: clear 4, 1, 0, 1 in 3 bits; code 8 (1 1) is assigned, so 8, 0 and end 5
  // follow in 4 bits. 24 bits in 3 bytes.
  const Bytes data = {0x02, 0x03, 0x0C, 0x82, 0x50, 0x00};
  AppendBytes(expected, data);
  AppendU8(expected, 0x3B);
  EXPECT_EQ(Hex(EncodeGif(picture)), Hex(expected));
}

TEST(GifEncoder, EncodedSealPictureDecodesWithGiflibToTheSamePixels) {
  // 151 is the default seal's side, 787 the largest; the large one runs through table resets.
  for (int side : {151, 787}) {
    const Bitmap seal = testing::SealLikePicture(side);
    const Bytes gif = EncodeGif(seal);
    const testing::GiflibPicture decoded = testing::ReadWithGiflib(gif);
    ASSERT_EQ(decoded.width, side);
    ASSERT_EQ(decoded.height, side);
    // At most 256 colours: every pixel is its own colour or the nearest palette colour; a seal
    // has fewer than 256 shades, so all are exact.
    EXPECT_TRUE(decoded.pixels == testing::PixelsOf(seal)) << side;
  }
}

TEST(GifImage, SavingWithoutPictureFailsAndWritesNothing) {
  struct Case {
    const char* name;
    bool assignEmptyBitmap;
  };
  for (const Case& c : {Case{"no frame", false}, Case{"empty bitmap", true}}) {
    TGIFImage gif;
    if (c.assignEmptyBitmap) gif.Assign(Bitmap());
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    try {
      gif.SaveToStream(buffer);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      EXPECT_STREQ(error.what(), "No GIF Data to write") << c.name;
    }
    EXPECT_TRUE(written.isEmpty()) << c.name;
  }
}

TEST(GifImage, FailedSaveToFileKeepsTheOldFileAndLeavesNoNewOne) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("seal.gif");
  const QString fresh = dir.filePath("new.gif");
  {
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
  }
  TGIFImage empty;
  empty.Assign(Bitmap());
  EXPECT_THROW(empty.SaveToFile(existing), PictureError);
  EXPECT_THROW(empty.SaveToFile(fresh), PictureError);
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old content"));
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(GifImage, SaveToFileReplacesTheFileWithTheWholeGif) {
  QTemporaryDir dir;
  const QString path = dir.filePath("seal.gif");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));  // longer than the new file: nothing of it may remain
  }
  TGIFImage gif;
  gif.Assign(SmallSealPicture());
  gif.SaveToFile(path);
  EXPECT_EQ(Hex(ReadWholeFile(path)), Hex(SmallSealGif(0x01, 0)));
}

TEST(GifImage, SecondSaveReusesTheCodedFrame) {
  TGIFImage gif;
  gif.Assign(SmallSealPicture());
  EXPECT_EQ(gif.GifVersion(), 1);  // "87a" until the save adds the graphic control extension
  const Bytes first = gif.SaveToBytes();
  EXPECT_EQ(gif.GifVersion(), 2);
  EXPECT_EQ(Hex(gif.SaveToBytes()), Hex(first));
}

TEST(GifImage, SizeCannotBeSet) {
  TGIFImage gif;
  gif.Assign(SmallSealPicture());
  EXPECT_EQ(gif.Width(), 3);
  EXPECT_EQ(gif.Height(), 2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      attempt == 0 ? gif.SetWidth(10) : gif.SetHeight(10);
      ADD_FAILURE() << "no error";
    } catch (const PictureError& error) {
      EXPECT_STREQ(error.what(), "Cannot change the Size of a GIF image");
    }
  }
}

}  // namespace
}  // namespace sealmaker::picture
