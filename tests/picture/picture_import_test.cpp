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
  const std::pair<const char*, std::optional<ImportKind>> cases[] = {
      {"a.gif", ImportKind::kGif}, {"/x/LOGO.GIF", ImportKind::kGif}, {"p.Jpg", ImportKind::kJpeg},
      {"p.bmp", ImportKind::kBmp}, {"p.jpeg", std::nullopt},          {"p.png", std::nullopt},
      {"/a.gif/b", std::nullopt},  {"noextension", std::nullopt},
  };
  for (const auto& [path, kind] : cases)
    EXPECT_EQ(ImportKindForPath(path), kind) << path;
}

TEST(PictureImport, GifShowsItsFirstFrameInTwentyFourBitsWithoutTransparency) {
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

  QTemporaryDir dir_;
};

TEST_F(PictureFiles, ReadImportedPictureLoadsNothingForOtherExtensions) {
  Write("seal.jpeg", EncodeGif(testing::BitmapFromRows({{kRed}})));
  EXPECT_FALSE(ReadImportedPicture(Path("seal.jpeg")).has_value());
}

TEST_F(PictureFiles, WritingIntoAMissingFolderNamesTheFile) {
  const QString target = Path("no/such/folder/seal.gif");
  try {
    WriteFileAtomically(target, Bytes{1, 2, 3});
    ADD_FAILURE() << "no error";
  } catch (const PictureError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what())
                    .startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(target)))
        << error.what();
  }
}

}  // namespace
}  // namespace sealmaker::picture
