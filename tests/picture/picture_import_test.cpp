// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_import.h"
#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "picture/tgif_image.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace sealmaker::picture {
namespace {

// Checks how picture files are brought into the program: a path yields a title and, from its
// extension, an import kind, and that kind picks the decoder for the file's bytes. Decoding is
// tested on bytes built in memory, by GIF and PNG encoders, so no stored sample pictures are
// needed. Tests that touch the disk share a fixture with a temporary folder. Failures are expected
// as PictureError, told apart by code or by the start of the message.
constexpr RgbColor kRed{255, 0, 0};

TEST(PictureImport, FileTitleIsTheNameBetweenTheLastSlashAndTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.c.gif", "b.c"},
      {"/home/user/LOGO.GIF", "LOGO"},
      {"seal.bmp", "seal"},
      {"/a.b/c", ""},   // the last dot lies in a folder name
      {"/a/b", ""},     // no dot at all
      {"/a/.gif", ""},  // nothing between the slash and the dot
      {"/照片/公章.jpg", "公章"},
  };
  for (const auto& [path, title] : cases)
    EXPECT_EQ(FileTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
}

TEST(PictureImport, KindFollowsTheExtensionInAnyCase) {
  // The extension counts only in the last path component: "/a.gif/b" has its dot in a folder name
  // and so gives no kind.
  const std::pair<const char*, std::optional<ImportKind>> cases[] = {
      {"a.gif", ImportKind::kGif}, {"/x/LOGO.GIF", ImportKind::kGif}, {"p.Jpg", ImportKind::kJpeg},
      {"p.bmp", ImportKind::kBmp}, {"p.jpeg", ImportKind::kJpeg},     {"p.PNG", ImportKind::kPng},
      {"p.tif", std::nullopt},     {"/a.gif/b", std::nullopt},        {"noextension", std::nullopt},
  };
  for (const auto& [path, kind] : cases)
    EXPECT_EQ(ImportKindForPath(path), kind) << path;
}

TEST(PictureImport, GifShowsItsFirstFrameInTwentyFourBitsWithoutTransparency) {
  // EncodeGif marks white as the transparent index, so the second pixel proves that the import
  // still yields plain white.
  const Bitmap picture = DecodeImportedPicture(
      EncodeGif(testing::BitmapFromRows({{kRed, kWhiteRgb}})), ImportKind::kGif);
  EXPECT_EQ(picture.BitsPerPixel(), 24);
  EXPECT_FALSE(picture.IsTransparent());
  EXPECT_EQ(testing::PixelsOf(picture), (std::vector<RgbColor>{kRed, kWhiteRgb}));
  EXPECT_TRUE(DecodeImportedPicture(Bytes{}, ImportKind::kGif).IsEmpty());  // an empty .gif file
}

class PictureFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  void Write(const char* name, const Bytes& bytes) const { WriteFileAtomically(Path(name), bytes); }

  // Googletest builds a new fixture object for each test, so each gets its own empty folder,
  // deleted with its contents when the object is destroyed.
  QTemporaryDir dir_;
};

TEST_F(PictureFiles, ReadImportedPictureLoadsNothingForOtherExtensions) {
  // The content is a valid GIF, so only the .tif extension can be why nothing is loaded.
  Write("seal.tif", EncodeGif(testing::BitmapFromRows({{kRed}})));
  EXPECT_FALSE(ReadImportedPicture(Path("seal.tif")).has_value());
}

// A PNG shows on white where it is transparent; one that is not a PNG, or that claims a picture
// beyond the limits, is refused before its pixels are decoded.
TEST(PictureImport, PngShowsOnWhiteAndHostileOnesAreRefused) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  // Fully transparent black: merely dropping the alpha would give black, so the white expected
  // below shows real blending onto white.
  image.setPixel(1, 0, qRgba(0, 0, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  const Bytes bytes(png.begin(), png.end());
  const Bitmap picture = DecodeImportedPicture(bytes, ImportKind::kPng);
  EXPECT_EQ(testing::PixelsOf(picture), (std::vector<RgbColor>{kRed, kWhiteRgb}));

  // The header says 100,000 x 100,000 pixels: refused from the header alone.
  QByteArray huge = png;
  // The length is given because the first byte is zero and would end a C string. The bytes are
  // big-endian: 0x000186A0 is 100,000.
  const QByteArray side("\x00\x01\x86\xa0", 4);
  // The 8-byte signature, 4-byte chunk length and 4-byte "IHDR" put the width at offset 16 and the
  // height at 20.
  huge.replace(16, 4, side);
  huge.replace(20, 4, side);
  // The header's CRC over "IHDR" and its 13 bytes, so that the reader believes it.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (qsizetype i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(huge[i]);
    // Subtracting the low bit from 0 gives a mask of all ones or zero, so the polynomial is
    // applied only when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // PNG stores the CRC high byte first, so the shifts run 24, 16, 8, 0 into bytes 29 to 32.
  for (int i = 0; i < 4; ++i)
    huge[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  const struct {
    const char* name;
    Bytes bytes;
    PictureErrorCode code;
  } kRefused[] = {
      {"not a PNG", Bytes{'n', 'o', 't'}, PictureErrorCode::kPngNotValid},
      {"a huge claim", Bytes(huge.begin(), huge.end()), PictureErrorCode::kTooLargeSide},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    try {
      DecodeImportedPicture(c.bytes, ImportKind::kPng);
      ADD_FAILURE() << "no error";
    } catch (const PictureError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code) << error.what();
    }
  }
}

TEST_F(PictureFiles, WritingIntoAMissingFolderNamesTheFile) {
  const QString target = Path("no/such/folder/seal.gif");
  try {
    WriteFileAtomically(target, Bytes{1, 2, 3});
    ADD_FAILURE() << "no error";
  } catch (const PictureError& error) {
    // Only the start is compared, leaving the rest of the message free.
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(target)))
        << error.what();
  }
}

}  // namespace
}  // namespace sealmaker::picture
