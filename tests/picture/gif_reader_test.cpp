// SPDX-License-Identifier: GPL-3.0-or-later
#include "giflib_support.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "picture/tgif_image.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>
#include <QBuffer>

#include <random>

namespace sealmaker::picture {
namespace {

using testing::GiflibFile;
using testing::GiflibFrame;

// Exercises the GIF reader with files from three sources: byte arrays put together by hand, the
// project's own encoder and giflib. Most cases go through Load, which parses the bytes into a
// TGIFImage and assigns the result to a Bitmap; the pixels are then compared as 24-bit colours, so
// stored depth and palette do not matter. Handing Load an image of one's own keeps the parsed
// state, such as frames, damage marks and comments, for further checks. Damaged input is expected
// either to throw a PictureError with an exact text or to leave a frame marked as damaged.
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kRed{255, 0, 0};
constexpr RgbColor kGreen{0, 255, 0};
constexpr RgbColor kBlue{0, 0, 255};

// Pieces of small GIF files for the reader's cases.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    AppendBytes(all, part);
  return all;
}
Bytes Text(const char* text) {
  Bytes bytes;
  AppendText(bytes, text);
  return bytes;
}
// Logical screen 1 x 1 with a 2-entry global table: black, white.
const Bytes kScreenWithTable = {0x01, 0x00, 0x01, 0x00,  // 1 x 1
                                0x80, 0x00, 0x00,        // table of 2, background 0, aspect 0
                                0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
// The same 1 x 1 screen, but the high bit of its fifth byte is clear, so no global colour table
// follows. An image without a local table then has no colours at all.
const Bytes kScreenWithoutTable = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
// A 1 x 1 image of pixel 1: descriptor, then codes clear 4, 1, end 5 in 3 bits.
const Bytes kOnePixelImage = {0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                              0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00};
const Bytes kTrailer = {0x3B};

// Parses the file and returns the picture assigned from it. With imageOut the parse happens in the
// caller's object, which can be examined afterwards; without it a local object is used and
// dropped. Errors of either step reach the caller as exceptions.
Bitmap Load(const Bytes& file, TGIFImage* imageOut = nullptr) {
  TGIFImage local;
  TGIFImage& gif = imageOut != nullptr ? *imageOut : local;
  gif.LoadFromBytes(file);
  Bitmap picture;
  gif.AssignTo(picture);
  return picture;
}

// The conversion to 24 bits comes first so that a 1-bit picture and a 24-bit one compare equal
// when their colours do.
std::vector<RgbColor> Pixels24(const Bitmap& picture) {
  return testing::PixelsOf(picture.ConvertedTo24Bit());
}

TEST(GifReader, EverythingTheEncoderWritesReadsBackToTheSamePixels) {
  // The table is red and white, not black and white, so a reader that ignored the stored colours
  // of a two-colour picture would fail here.
  Bitmap oneBit(5, 3, 1);
  oneBit.SetColorTable({kRed, kWhiteRgb});
  for (int i = 0; i < 15; ++i)
    oneBit.SetPixelIndex(i % 5, i / 5, (i * 7) % 3 == 0 ? 1 : 0);
  // The fixed seed gives the same noise on every run. Red takes 16 levels (15 * 17 = 255) and
  // green 4 (3 * 85 = 255) with blue at 0, so there are at most 16 * 4 = 64 colours.
  std::mt19937 random(7);
  std::vector<RgbColor> noisy;
  for (int i = 0; i < 64 * 48; ++i)
    noisy.push_back({static_cast<std::uint8_t>(random() % 16 * 17),
                     static_cast<std::uint8_t>(random() % 4 * 85), 0});
  const std::pair<const char*, Bitmap> cases[] = {
      {"seal 151", testing::SealLikePicture(151)},
      {"one white pixel", testing::BitmapFromRows({{kWhiteRgb}})},
      {"one bit", oneBit},
      {"64 colours of noise", testing::BitmapFromPixels(64, 48, noisy)},
  };
  for (const auto& [name, picture] : cases) {
    TGIFImage gif;
    const Bitmap read = Load(EncodeGif(picture), &gif);
    ASSERT_EQ(read.Width(), picture.Width()) << name;
    ASSERT_EQ(read.Height(), picture.Height()) << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole pixel lists.
    EXPECT_TRUE(Pixels24(read) == Pixels24(picture)) << name;
    EXPECT_FALSE(gif.Frames()[0].FDamaged) << name;
    // A 1-bit source has to come back as 1 bit; sources of other depths are read as 24 bits.
    EXPECT_EQ(read.BitsPerPixel(), picture.BitsPerPixel() == 1 ? 1 : 24) << name;
  }
}

TEST(GifReader, FilesOfOtherProgramsReadTheirFirstFrame) {
  // 3 x 13 so that every interlace pass has rows; pixel = row number mod 4.
  GiflibFrame interlaced{0, 0, 3, 13, true, {}, {}, -1};
  for (int i = 0; i < 39; ++i)
    interlaced.pixels.push_back(static_cast<std::uint8_t>((i / 3) % 4));
  // The indexes 1, 0 select blue, green in the frame's own table but red, black in the global one,
  // so the expected colours show which table was used.
  GiflibFrame local{0, 0, 2, 1, false, {kGreen, kBlue}, {1, 0}, -1};
  GiflibFrame second{0, 0, 2, 1, false, {}, {0, 0}, -1};
  // Index 3 is both drawn and declared transparent. Its pixel is still expected in its table
  // colour, blue, and that same colour becomes the key colour.
  GiflibFrame transparent{0, 0, 2, 1, false, {}, {2, 3}, 3};
  const std::vector<RgbColor> table = {kBlack, kRed, kGreen, kBlue};

  struct Case {
    const char* name;
    GiflibFile file;
    std::vector<RgbColor> expected;
    // 2 stands for a GIF89a file and 1 for GIF87a.
    std::uint8_t version;
    // White where the frame declares no transparent index, otherwise the table colour at that
    // index.
    Color keyColor;
  };
  std::vector<RgbColor> interlacedExpected;
  for (int i = 0; i < 39; ++i)
    interlacedExpected.push_back(table[static_cast<std::size_t>((i / 3) % 4)]);
  const Case cases[] = {
      {"interlaced", {3, 13, table, {interlaced}, true}, interlacedExpected, 2, kClWhite},
      {"local colour table", {2, 1, table, {local}, true}, {kBlue, kGreen}, 2, kClWhite},
      {"several frames: the first",
       {2, 1, table, {second, local}, true},
       {kBlack, kBlack},
       2,
       kClWhite},
      {"transparent index",
       {2, 1, table, {transparent}, true},
       {kGreen, kBlue},
       2,
       kBlue.ToColor()},
      {"GIF87a", {2, 1, table, {second}, false}, {kBlack, kBlack}, 1, kClWhite},
  };
  for (const Case& c : cases) {
    TGIFImage gif;
    const Bitmap picture = Load(testing::WriteWithGiflib(c.file), &gif);
    EXPECT_EQ(gif.GifVersion(), c.version) << c.name;
    // The whole file is parsed, so later frames are counted even though the picture comes from the
    // first.
    EXPECT_EQ(gif.Frames().size(), c.file.frames.size()) << c.name;
    EXPECT_EQ(Pixels24(picture), c.expected) << c.name;
    EXPECT_EQ(gif.Frames()[0].FKeyColor, c.keyColor) << c.name;
    // A key colour marks the picture transparent with it; the import then drops the mark.
    EXPECT_TRUE(picture.IsTransparent()) << c.name;
    EXPECT_EQ(picture.TransparentColor(), c.keyColor) << c.name;
  }
}

TEST(GifReader, BadFilesFailWithTheirMessage) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // Multi-byte numbers in GIF are little-endian: the wide frame's 0x20, 0x4E is 0x4E20 = 20000.
  // The label in the extension message is lower-case hex padded to two digits, so 0x0A must appear
  // as 0a.
  const Case cases[] = {
      {"wrong version", Concat({Text("GIF87b"), kScreenWithTable, kOnePixelImage, kTrailer}),
       "Unknown GIF version"},
      {"wrong signature", Concat({Text("JIF89a"), kScreenWithTable, kTrailer}),
       "Unknown GIF version"},
      {"header cut short", Text("GIF89"), "Unknown GIF version"},
      {"screen descriptor cut short", Concat({Text("GIF89a"), Bytes{0x01, 0x00}}),
       "Stream read error"},
      {"unknown extension label",
       Concat(
           {Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0x42, 0x00}, kOnePixelImage, kTrailer}),
       "Unrecognized extension block: 42"},
      {"unknown extension label, two hex digits",
       Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0x0A, 0x00}, kTrailer}),
       "Unrecognized extension block: 0a"},
      {"stray byte where a block starts",
       Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x99}, kOnePixelImage}),
       "Stream read error"},
      {"stray byte after a comment",
       Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0xFE, 0x01, 'x', 0x00, 0x99},
               kOnePixelImage}),
       "Stream read error"},
      {"graphic control cut short",
       Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0xF9, 0x04, 0x01}}),
       "Stream read error"},
      {"no colour table", Concat({Text("GIF89a"), kScreenWithoutTable, kOnePixelImage, kTrailer}),
       "Wrong number of colors; must be a power of 2"},
      {"frame wider than the limit",
       Concat({Text("GIF89a"), kScreenWithTable,
               Bytes{0x2C, 0x00, 0x00, 0x00, 0x00, 0x20, 0x4E, 0x01, 0x00, 0x00, 0x02, 0x00},
               kTrailer}),
       "Picture too large: 20000 x 1 pixels (at most 16384 pixels in either direction)"},
  };
  for (const Case& c : cases) {
    TGIFImage gif;
    try {
      gif.LoadFromBytes(c.file);
      // Reached only when the load did not throw. An exception of another type is not caught below
      // and fails the test through Google Test.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(GifReader, TolerableFilesRead) {
  struct Case {
    const char* name;
    Bytes file;
    std::size_t frames;
  };
  // A stray byte is tolerated here only after an image has been read; in the bad files above, the
  // same 0x99 before the image is an error. An empty input is not an error either, but gives no
  // frames.
  const Case cases[] = {
      {"lower-case signature", Concat({Text("gif89a"), kScreenWithTable, kOnePixelImage, kTrailer}),
       1},
      {"no bytes at all", Bytes{}, 0},
      {"header and screen only", Concat({Text("GIF89a"), kScreenWithTable}), 0},
      {"comment, application and plain text blocks before the image",
       Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0xFE, 0x02, 'h', 'i', 0x00},
               Bytes{0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03,
                     0x01, 0x00, 0x00, 0x00},
               Bytes{0x21, 0x01, 0x0C, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0x01, 'T', 0x00},
               kOnePixelImage, kTrailer}),
       1},
      {"zero bytes after the image",
       Concat({Text("GIF89a"), kScreenWithTable, kOnePixelImage, Bytes{0, 0, 0}, kTrailer}), 1},
      {"junk after the image ends the reading quietly",
       Concat({Text("GIF89a"), kScreenWithTable, kOnePixelImage, Bytes{0x99, 0x2C}}), 1},
      {"no trailer", Concat({Text("GIF89a"), kScreenWithTable, kOnePixelImage}), 1},
  };
  for (const Case& c : cases) {
    TGIFImage gif;
    Bitmap picture;
    // The loop goes on after a throw, with picture still empty and gif holding what was parsed so
    // far, so each case reports on its own.
    EXPECT_NO_THROW(picture = Load(c.file, &gif)) << c.name;
    EXPECT_EQ(gif.Frames().size(), c.frames) << c.name;
    if (c.frames > 0) {
      // The single pixel has index 1, the second entry of the screen's table, which is white.
      EXPECT_EQ(Pixels24(picture), std::vector<RgbColor>{kWhiteRgb}) << c.name;
    } else {
      EXPECT_TRUE(picture.IsEmpty()) << c.name;
    }
  }
}

TEST(GifReader, CommentsAreKeptWithTheImage) {
  TGIFImage gif;
  // The file holds a comment but no image, so the comment must be stored without any frame to
  // attach it to.
  Load(Concat({Text("GIF89a"), kScreenWithTable, Bytes{0x21, 0xFE, 0x02, 'h', 'i', 0x00},
               Bytes{0x3B}}),
       &gif);
  // Stops here when the list is empty, since the next line indexes it.
  ASSERT_EQ(gif.Shared().FCommentLines.size(), 1u);
  EXPECT_EQ(gif.Shared().FCommentLines[0], (Bytes{'h', 'i'}));
}

// Offset of the LZW minimum code size byte of a file's first image (global table, extensions and
// an image without local table).
std::size_t ImageDataOffset(const Bytes& gif) {
  std::size_t at = 13;
  // The table starts after 6 header and 7 screen bytes. The low three bits n of the flags mean
  // 2^(n+1) entries of 3 bytes: for n = 1 that is 3 << 2 = 12 bytes, so the next block starts at
  // 25.
  if ((gif[10] & 0x80) != 0) at += 3u << ((gif[10] & 7) + 1);
  while (gif[at] == 0x21) {
    // Skips the introducer and the label. The inner loop then hops over each sub-block by its size
    // byte plus its content, and the last step passes the zero terminator.
    at += 2;
    while (gif[at] != 0)
      at += 1 + gif[at];
    ++at;
  }
  return at + 10;  // separator and image descriptor
}

TEST(GifReader, FileCutAtEveryLengthGivesAnErrorOrDamageButNeverReadsPastItsEnd) {
  GiflibFrame frame{0, 0, 20, 9, true, {}, {}, 1};
  for (int i = 0; i < 180; ++i)
    frame.pixels.push_back(static_cast<std::uint8_t>(i * 7 % 4));
  const Bytes sources[] = {
      testing::WriteWithGiflib({20, 9, {kBlack, kRed, kGreen, kBlue}, {frame}, true}),
      EncodeGif(testing::SealLikePicture(40)),
  };
  for (const Bytes& full : sources) {
    // Divides the cuts: errors are accepted only for lengths below it, while a cut from here on
    // must load.
    const std::size_t imageData = ImageDataOffset(full);
    for (std::size_t length = 0; length < full.size(); ++length) {
      // A separate allocation of this length lets a memory checker notice a read past the end,
      // which a view into the full file would hide.
      const Bytes cut(full.begin(),
                      full.begin() + static_cast<std::ptrdiff_t>(length));  // exactly sized
      TGIFImage gif;
      try {
        Load(cut, &gif);
      } catch (const PictureError& error) {
        const std::string message = error.what();
        EXPECT_TRUE(message == "Stream read error" || message == "Unknown GIF version")
            << length << ": " << message;
        EXPECT_LT(length, imageData)
            << "image data cut at " << length << " must be damage, not: " << message;
        continue;
      }
      // Leaves out the cut that lacks only the trailer byte, because the image itself is complete
      // there. The longest cut checked, two bytes short, also lacks the terminator of the image
      // data and must count as damage.
      if (length > imageData && length + 2 <= full.size()) {
        ASSERT_EQ(gif.Frames().size(), 1u) << length;
        EXPECT_TRUE(gif.Frames()[0].FDamaged) << length;
        // The file size tells the two sources apart: the encoder's 40-pixel picture takes more
        // than 1000 bytes, giflib's 20-pixel one fewer.
        EXPECT_EQ(gif.Width(), full.size() > 1000 ? 40 : 20) << length;
      }
    }
  }
}

TEST(GifReader, LoadFromStreamReadsFromThePositionToTheEnd) {
  QByteArray content("prefix");
  const Bytes gif = Concat({Text("GIF89a"), kScreenWithTable, kOnePixelImage, kTrailer});
  content.append(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
  QBuffer buffer(&content);
  buffer.open(QIODevice::ReadOnly);
  // The prefix is 6 bytes long, so reading starts exactly at the signature; a reader that rewound
  // the stream would meet "prefix" instead.
  buffer.seek(6);
  TGIFImage image;
  image.LoadFromStream(buffer);
  EXPECT_EQ(image.Width(), 1);
  EXPECT_EQ(image.Frames().size(), 1u);
}

}  // namespace
}  // namespace sealmaker::picture
