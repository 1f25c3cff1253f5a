// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/picture_limits.h"
#include "picture_fuzz_input.h"
#include "picture_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>

namespace sealmaker::picture {
namespace {

struct KindFolder {
  const char* folder;
  ImportKind kind;
};
constexpr KindFolder kFolders[] = {
    {"gif", ImportKind::kGif}, {"bmp", ImportKind::kBmp}, {"jpeg", ImportKind::kJpeg}};

QStringList FilesIn(const char* folder) {
  return QDir(testing::FixturePath(folder)).entryList(QDir::Files, QDir::Name);
}

// Every seed of the fuzz corpus and every file that once broke a reader goes through what the fuzz
// targets do; under the sanitizers this is the regression run of the fuzzing.
TEST(FixtureFiles, FuzzCorpusAndRegressionFilesDecodeOrAreRefusedCleanly) {
  int files = 0;
  for (const KindFolder& folder : kFolders) {
    for (const QString& name : FilesIn(folder.folder)) {
      const Bytes bytes =
          testing::FixtureBytes(std::string(folder.folder) + "/" + name.toStdString());
      SCOPED_TRACE(name.toStdString());
      EXPECT_NO_THROW(fuzz::DecodeFuzzInput(folder.kind, bytes.data(), bytes.size()));
      ++files;
    }
  }
  EXPECT_GE(files, 16);
}

// The files that fuzzing found fatal, kept where the fuzz targets replay them; a frame 0 pixels
// wide once handed memcmp the null rows of a picture without pixels, which only the sanitizer
// build notices.
TEST(FixtureFiles, FuzzRegressionFilesDecodeOrAreRefusedCleanly) {
  int files = 0;
  for (const KindFolder& folder : kFolders) {
    const QDir regressions(QStringLiteral(SEALMAKER_FUZZ_REGRESSIONS "/") +
                           QString::fromLatin1(folder.folder));
    for (const QString& name : regressions.entryList(QDir::Files, QDir::Name)) {
      QFile file(regressions.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
      const QByteArray bytes = file.readAll();
      SCOPED_TRACE(name.toStdString());
      EXPECT_NO_THROW(fuzz::DecodeFuzzInput(
          folder.kind, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())));
      ++files;
    }
  }
  EXPECT_GE(files, 10);
}

// A few bytes that declare a picture of hundreds of millions of pixels are refused by their
// declared size, before any pixel buffer exists, whatever the format.
TEST(FixtureFiles, HostilePictureSizesAreRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    ImportKind kind;
    const char* message;
  };
  const Case cases[] = {
      {"gif/regression-huge-frame.gif", ImportKind::kGif,
       "Picture too large: 16384 x 16384 pixels (at most 50 million pixels)"},
      {"jpeg/regression-huge-progressive.jpg", ImportKind::kJpeg,
       "Picture too large: 16384 x 16384 pixels (at most 50 million pixels)"},
      {"bmp/regression-huge-rle8.bmp", ImportKind::kBmp,
       "Picture too large: 16384 x 16384 pixels (at most 50 million pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = testing::FixtureBytes(c.file);
    EXPECT_LE(bytes.size(), 300u);
    try {
      DecodeImportedPicture(bytes, c.kind);
      ADD_FAILURE() << "decoded";
    } catch (const PictureError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(FixtureFiles, PixelLimitLiesAtFiftyMillion) {
  EXPECT_NO_THROW(CheckPictureSize(10000, 5000));
  EXPECT_THROW(CheckPictureSize(10000, 5001), PictureError);
  EXPECT_THROW(CheckPictureSize(5001, 10000), PictureError);
}

// Files written by another program read as that program's reader (Qt's) reads them: the first
// frame of a GIF, the right rows of an interlaced one, every BMP variant; JPEG within rounding.
TEST(FixtureFiles, OtherProgramsFilesMatchQtsReading) {
  for (const KindFolder& folder : kFolders) {
    for (const QString& name : FilesIn(folder.folder)) {
      if (!name.startsWith(QStringLiteral("imagemagick-"))) continue;
      SCOPED_TRACE(name.toStdString());
      const std::string relative = std::string(folder.folder) + "/" + name.toStdString();
      Bitmap ours;
      try {
        ours = DecodeImportedPicture(testing::FixtureBytes(relative), folder.kind);
      } catch (const PictureError& error) {
        ADD_FAILURE() << error.what();
        continue;
      }
      const QImage theirs =
          QImage(testing::FixturePath(relative)).convertToFormat(QImage::Format_RGB888);
      ASSERT_FALSE(theirs.isNull());
      ASSERT_EQ(ours.Width(), theirs.width());
      ASSERT_EQ(ours.Height(), theirs.height());
      const int tolerance = folder.kind == ImportKind::kJpeg ? 3 : 0;
      int worst = 0;
      for (int y = 0; y < theirs.height(); ++y) {
        for (int x = 0; x < theirs.width(); ++x) {
          const QRgb expected = theirs.pixel(x, y);
          const RgbColor got = ours.PixelColor(x, y);
          worst = std::max({worst, std::abs(got.red - qRed(expected)),
                            std::abs(got.green - qGreen(expected)),
                            std::abs(got.blue - qBlue(expected))});
        }
      }
      EXPECT_LE(worst, tolerance);
    }
  }
}

}  // namespace
}  // namespace sealmaker::picture
