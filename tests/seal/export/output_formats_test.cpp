// SPDX-License-Identifier: GPL-3.0-or-later
// The output-format table: the encoder of each format writes what its extension says, files are
// matched to formats by their extension, and convert writes its formats through the table.
#include "seal/export/output_formats.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "gfx/font_faces.h"
#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "picture_test_support.h"
#include "seal/patterns/pattern_library.h"

namespace sealmaker::picture {
namespace {

using seal::ConvertPictureFile;

// Checks file conversion and seal output from the outside, by the files on disk and the bytes that
// are encoded. The first half gives each test its own temporary folder and runs ConvertPictureFile
// on files there, comparing pixels, error messages and the absence of output. The second half asks
// the format table which rows draw a seal shape and encodes the seal through each, so a new row is
// covered once Signature knows its extension.
class PictureFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  void Write(const char* name, const Bytes& bytes) const { WriteFileAtomically(Path(name), bytes); }

  QTemporaryDir dir_;
};

TEST_F(PictureFiles, ConvertWritesGifPngAndBmpFromAnyImportKind) {
  const Bitmap source = testing::SealLikePicture(20);
  Write("in.bmp", EncodeBmp(source));
  // The PNG and BMP are made from the GIF, not from the source, so a pixel changed in either step
  // shows below. The upper-case name also needs an extension match that ignores case.
  ConvertPictureFile(Path("in.bmp"), Path("out.gif"));
  ConvertPictureFile(Path("out.gif"), Path("out.png"));
  ConvertPictureFile(Path("out.gif"), Path("out.BMP"));
  // The GIF is the system's: white transparent, as the round seal.
  EXPECT_EQ(ReadWholeFile(Path("out.gif")), EncodeGif(source));
  const QImage png(Path("out.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(testing::PixelsOf(Bitmap::FromQImage(png)), testing::PixelsOf(source));
  const Bytes bmp = ReadWholeFile(Path("out.BMP"));
  // The bit count sits 14 bytes into the info header, which follows the 14-byte file header: 14 +
  // 14 = 28.
  EXPECT_EQ(ReadU16LE(bmp, 28), 24u);  // 24 bits per pixel
  EXPECT_EQ(testing::PixelsOf(DecodeBmp(bmp)), testing::PixelsOf(source));
}

TEST_F(PictureFiles, FailuresCarryTheFileNameAndLeaveNoOutput) {
  Write("empty.gif", Bytes{});
  Write("bad.bmp", Bytes{'B', 'M'});
  struct Case {
    const char* name;
    QString input;
    QString output;
    QString message;
  };
  // Several rows also fix the order of the checks. The empty GIF bound for .tif fails on the
  // output name, not on its missing data; in.tif is never written, yet fails on its extension; and
  // the bad BMP bound for a missing folder fails on decoding, not on the folder.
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
       QStringLiteral(
           "Cannot read \"%1\": the file name must end in .gif, .jpg, .jpeg, .png or .bmp")
           .arg(Path("in.tif"))},
      {"unknown output kind", Path("empty.gif"), Path("o7.tif"),
       QStringLiteral("Cannot write \"%1\": the file name must end in .gif, .png or .bmp")
           .arg(Path("o7.tif"))},
      {"output folder missing", Path("bad.bmp"), Path("no/such/folder/o8.png"),
       "Bitmap image is not valid"},
  };
  // The folder has to exist before the loop, or this input would fail as a missing file, like the
  // first row.
  QDir(dir_.path()).mkdir("folder.gif");
  for (const Case& c : cases) {
    try {
      ConvertPictureFile(c.input, c.output);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.name;
    }
    EXPECT_FALSE(QFile::exists(c.output)) << c.name;
  }
}

}  // namespace
}  // namespace sealmaker::picture

namespace sealmaker::seal {
namespace {

// The view avoids copying the bytes; a file shorter than the signature gives false.
bool StartsWith(const picture::Bytes& bytes, QByteArrayView start) {
  return QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()))
      .startsWith(start);
}

// The first bytes of a file in each format a seal is written in: a row wired to another format's
// encoder would write a file its name lies about.
QByteArrayView Signature(const char* extension) {
  const QByteArrayView kind(extension);
  if (kind == "png") return "\x89PNG\r\n\x1A\n";
  if (kind == "gif") return "GIF8";
  if (kind == "bmp") return "BM";
  if (kind == "svg") return "<?xml";
  // An unlisted extension gets an empty view, which any file starts with. The test therefore
  // asserts first that the signature is not empty.
  return {};
}

TEST(OutputFormats, EverySealFormatWritesTheFileItsExtensionNames) {
  const RoundSealSettings round = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  SquareSealComposer square(gfx::DefaultSealFace());
  square.ts2Show();
  for (const SealShape shape : {SealShape::kRound, SealShape::kSquare}) {
    for (const OutputFormatRow* format : SealFormats(shape)) {
      SCOPED_TRACE(format->extension);
      ASSERT_FALSE(Signature(format->extension).isEmpty());
      for (const Background background : {Background::kWhite, Background::kTransparent}) {
        const picture::Bytes bytes =
            shape == SealShape::kRound
                ? RoundSealBytes(*format, round, PatternLibrary::Shared(), background)
                : SquareSealBytes(*format, square, background);
        EXPECT_TRUE(StartsWith(bytes, Signature(format->extension)));
      }
    }
  }
}

// Only a format that takes --transparent draws the seal otherwise without background.
TEST(OutputFormats, OnlyATransparentFormatTellsTheBackgroundsApart) {
  const RoundSealSettings round = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  for (const OutputFormatRow* format : SealFormats(SealShape::kRound)) {
    SCOPED_TRACE(format->extension);
    // The two calls differ in the background alone and whole encoded files are compared, so an
    // encoder has to give the same bytes for the same input.
    const bool differ =
        RoundSealBytes(*format, round, PatternLibrary::Shared(), Background::kWhite) !=
        RoundSealBytes(*format, round, PatternLibrary::Shared(), Background::kTransparent);
    EXPECT_EQ(differ, format->takesTransparent);
  }
}

TEST(OutputFormats, AFileNameFindsItsFormatByTheExtensionInAnyCase) {
  // The extension is what follows the last dot of the last path part: a.b.svg is svg and /a/.bmp
  // is bmp, while the dot in /a.png/b belongs to a folder. A .jpg name finds no row, although
  // convert accepts it as input.
  const std::pair<const char*, const char*> cases[] = {
      {"seal.png", "png"},   {"/a/SEAL.GIF", "gif"}, {"x.Json", "json"}, {"/a/.bmp", "bmp"},
      {"a.b.svg", "svg"},    {"/a.png/b", nullptr},  {"seal", nullptr},  {"seal.", nullptr},
      {"seal.jpg", nullptr}, {"-", nullptr},
  };
  for (const auto& [path, extension] : cases) {
    SCOPED_TRACE(path);
    const OutputFormatRow* format = OutputFormatOfPath(QString::fromUtf8(path));
    if (extension == nullptr) {
      EXPECT_EQ(format, nullptr);
    } else {
      // Stops the test before a null row is dereferenced on the next line.
      ASSERT_NE(format, nullptr);
      EXPECT_STREQ(format->extension, extension);
    }
  }
}

// The square seal has no 1-bit BMP: asked for one, the table says so instead of drawing another.
TEST(OutputFormats, ASealIsNotWrittenInAFormatItsRowLeavesOut) {
  SquareSealComposer square(gfx::DefaultSealFace());
  square.ts2Show();
  const OutputFormatRow* bmp = FindOutputFormat(u"bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_FALSE(bmp->DrawsSeal(SealShape::kSquare));
  // The exception is a std::logic_error, not a PictureError: a caller can ask DrawsSeal first.
  EXPECT_THROW(SquareSealBytes(*bmp, square, Background::kWhite), std::logic_error);
}

}  // namespace
}  // namespace sealmaker::seal
