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
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace sealmaker::picture {
namespace {

// Checks how picture files are recognised, decoded and converted. The first tests work on path
// strings and on GIF bytes in memory; the later ones use real files in a temporary folder that the
// fixture owns. A chain from BMP through GIF to PNG and BMP covers successful conversion. A table
// of bad inputs and outputs then fixes the error texts and the rule that a failed conversion
// leaves no output file.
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

// The kind comes from the file name's own extension: "/a.gif/b" has its dot in a folder name and
// gives none. Of the two JPEG spellings, .jpg counts and .jpeg does not.
TEST(PictureImport, KindFollowsTheExtensionInAnyCase) {
  const std::pair<const char*, std::optional<ImportKind>> cases[] = {
      {"a.gif", ImportKind::kGif}, {"/x/LOGO.GIF", ImportKind::kGif}, {"p.Jpg", ImportKind::kJpeg},
      {"p.bmp", ImportKind::kBmp}, {"p.jpeg", std::nullopt},          {"p.png", std::nullopt},
      {"/a.gif/b", std::nullopt},  {"noextension", std::nullopt},
  };
  for (const auto& [path, kind] : cases)
    EXPECT_EQ(ImportKindForPath(path), kind) << path;
}

// EncodeGif writes white as transparent, so the white pixel is the one that shows whether decoding
// gives an opaque picture with its white intact.
TEST(PictureImport, GifShowsItsFirstFrameInTwentyFourBitsWithoutTransparency) {
  const Bitmap picture = DecodeImportedPicture(
      EncodeGif(testing::BitmapFromRows({{kRed, kWhiteRgb}})), ImportKind::kGif);
  EXPECT_EQ(picture.BitsPerPixel(), 24);
  EXPECT_FALSE(picture.IsTransparent());
  EXPECT_EQ(testing::PixelsOf(picture), (std::vector<RgbColor>{kRed, kWhiteRgb}));
  // No bytes give an empty bitmap, not an exception, which is why converting an empty .gif fails
  // later, with a message about writing.
  EXPECT_TRUE(DecodeImportedPicture(Bytes{}, ImportKind::kGif).IsEmpty());  // an empty .gif file
}

// GoogleTest builds a new fixture for each test, so no test sees another's files; QTemporaryDir
// removes the folder when the fixture is destroyed.
class PictureFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  void Write(const char* name, const Bytes& bytes) const { WriteFileAtomically(Path(name), bytes); }

  QTemporaryDir dir_;
};

// The content is a valid GIF, so the absent result can come from the extension alone.
TEST_F(PictureFiles, ReadImportedPictureLoadsNothingForOtherExtensions) {
  Write("seal.jpeg", EncodeGif(testing::BitmapFromRows({{kRed}})));
  EXPECT_FALSE(ReadImportedPicture(Path("seal.jpeg")).has_value());
}

// The order matters: out.gif is made first and is then the input of both later conversions. Their
// pixels must equal the source's, so the GIF step has to keep every shade of the picture.
TEST_F(PictureFiles, ConvertWritesGifPngAndBmpFromAnyImportKind) {
  const Bitmap source = testing::SealLikePicture(20);
  Write("in.bmp", EncodeBmp(source));
  ConvertPictureFile(Path("in.bmp"), Path("out.gif"));
  ConvertPictureFile(Path("out.gif"), Path("out.png"));
  ConvertPictureFile(Path("out.gif"), Path("out.BMP"));
  // The GIF is the system's: white transparent, as the round seal.
  EXPECT_EQ(ReadWholeFile(Path("out.gif")), EncodeGif(source));
  const QImage png(Path("out.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(testing::PixelsOf(Bitmap::FromQImage(png)), testing::PixelsOf(source));
  const Bytes bmp = ReadWholeFile(Path("out.BMP"));
  // Offset 28 is 14 bytes of file header plus 14 bytes into the info header.
  EXPECT_EQ(ReadU16LE(bmp, 28), 24u);  // 24 bits per pixel
  EXPECT_EQ(testing::PixelsOf(DecodeBmp(bmp)), testing::PixelsOf(source));
}

TEST_F(PictureFiles, FailuresCarryTheFileNameAndLeaveNoOutput) {
  Write("empty.gif", Bytes{});
  // The two signature bytes alone, with no headers behind them.
  Write("bad.bmp", Bytes{'B', 'M'});
  struct Case {
    const char* name;
    QString input;
    QString output;
    QString message;
  };
  // Some rows also fix the order of the checks. in.tif is never created, so its name must be
  // rejected before it is opened; empty.gif with o7.tif must fail on the output name, not on the
  // empty picture; bad.bmp must be reported before the missing output folder is.
  const Case cases[] = {
      {"missing input", Path("missing.gif"), Path("o1.png"),
       QStringLiteral("Cannot open file \"%1\". No such file or directory")
           .arg(Path("missing.gif"))},
      {"a folder as input", Path("folder.gif"), Path("o2.png"),
       QStringLiteral("Cannot open file \"%1\". Is a directory").arg(Path("folder.gif"))},
      {"empty GIF", Path("empty.gif"), Path("o3.gif"), "No GIF Data to write"},
      {"empty GIF to PNG", Path("empty.gif"), Path("o4.png"), "No picture data to write"},
      {"invalid BMP", Path("bad.bmp"), Path("o5.png"), "Bitmap image is not valid"},
      {"unknown input kind", Path("in.tif"), Path("o6.png"),
       QStringLiteral("Cannot read \"%1\": the file name must end in .gif, .jpg or .bmp")
           .arg(Path("in.tif"))},
      {"unknown output kind", Path("empty.gif"), Path("o7.tif"),
       QStringLiteral("Cannot write \"%1\": the file name must end in .gif, .png or .bmp")
           .arg(Path("o7.tif"))},
      {"output folder missing", Path("bad.bmp"), Path("no/such/folder/o8.png"),
       "Bitmap image is not valid"},
  };
  // Turns the second case's input into a folder, so it has to happen before the loop.
  QDir(dir_.path()).mkdir("folder.gif");
  for (const Case& c : cases) {
    try {
      ConvertPictureFile(c.input, c.output);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.name;
    }
    // Stands after the try block so that it also runs once the expected exception is caught.
    EXPECT_FALSE(QFile::exists(c.output)) << c.name;
  }
}

TEST_F(PictureFiles, WritingIntoAMissingFolderNamesTheFile) {
  const QString target = Path("no/such/folder/seal.gif");
  try {
    WriteFileAtomically(target, Bytes{1, 2, 3});
    ADD_FAILURE() << "no error";
  } catch (const PictureError& error) {
    // Compares the beginning only; the reason that follows the file name is left open.
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(target)))
        << error.what();
  }
}

}  // namespace
}  // namespace sealmaker::picture
