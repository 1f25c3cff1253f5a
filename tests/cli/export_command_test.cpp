// SPDX-License-Identifier: GPL-3.0-or-later
// render's exports: the transparent PNG with its DPI and the SVG with its size in millimetres.
#include <gtest/gtest.h>

#include "support/image_compare.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "cli/command_line.h"
#include "support/command_fixture.h"

namespace sealmaker::cli {
namespace {

// Runs render and examines the exported files. A transparent PNG is laid over white and compared
// with the ordinary PNG of the same seal, while an SVG is searched as text for its size and its
// paths. Combinations that render refuses have to leave the temporary directory as empty as it
// was.
class ExportCommand : public testing::CommandFixture {};

TEST_F(ExportCommand, TransparentPngsMatchThePreviewOverWhiteAndCarryTheirDpi) {
  struct Case {
    QStringList seal;  // tab and settings
    int dpi = 0;
  };
  const Case cases[] = {
      {{"round"}, 96},
      {{"round", "--set", "SpinEdit13=200", "--set", "Purple=True"}, 200},
      {{"square"}, 96},
      {{"square", "--set", "RBGreen=True"}, 96},
  };
  for (const Case& c : cases) {
    const std::string name = c.seal.join(' ').toStdString();
    // Each pass overwrites plain.png and clear.png. A failed run ends the test here, so a pass
    // cannot compare pictures left by the one before.
    ASSERT_EQ(Run(QStringList{"render"} + c.seal + QStringList{"-o", Path("plain.png")}), kExitDone)
        << name << err_.toStdString();
    ASSERT_EQ(
        Run(QStringList{"render"} + c.seal + QStringList{"-o", Path("clear.png"), "--transparent"}),
        kExitDone)
        << name << err_.toStdString();
    const QImage plain(Path("plain.png"));
    const QImage clear(Path("clear.png"));
    ASSERT_TRUE(clear.hasAlphaChannel()) << name;
    ASSERT_EQ(clear.size(), plain.size()) << name;
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0) << name;  // the background's corner
    // One step in 255 is allowed for the rounding when alpha is blended into 8-bit channels.
    EXPECT_LE(testing::LargestChannelDifference(testing::OverWhite(clear), plain), 1) << name;
    // pHYs: dots per metre of the DPI.
    EXPECT_EQ(clear.dotsPerMeterX(), qRound(c.dpi / 0.0254)) << name;
    // PNG stores whole dots per metre: 96 / 0.0254 = 3779.5 becomes 3780, and 200 / 0.0254 =
    // 7874.02 becomes 7874.
    EXPECT_EQ(clear.dotsPerMeterY(), qRound(c.dpi / 0.0254)) << name;
  }
}

TEST_F(ExportCommand, SvgsHaveTheSealsSizeInMillimetres) {
  struct Case {
    QStringList seal;
    const char* size = nullptr;
  };
  // For the plain square seal, 90 / 96 * 25.4 = 23.8125 mm and 97 / 96 * 25.4 = 25.6646 mm, with a
  // viewBox in pixels. Once size-mm is set, one viewBox unit is one millimetre.
  const Case cases[] = {
      {{"round", "--set", "SpinEdit4=45", "--set", "SpinEdit5=30"},
       R"(width="45mm" height="30mm")"},
      // The capture's 90 x 97 pixel source at 96 pixels per inch, unstretched: the picture's
      // squeeze into 87 x 93 pixels is the screen capture's, not the seal's.
      {{"square"}, R"(width="23.8125mm" height="25.66458333mm" viewBox="14 16 90 97")"},
      {{"square", "--set", "size-mm=50x30"}, R"(width="50mm" height="30mm" viewBox="0 0 50 30")"},
  };
  for (const Case& c : cases) {
    const std::string name = c.seal.join(' ').toStdString();
    ASSERT_EQ(Run(QStringList{"render"} + c.seal + QStringList{"-o", Path("seal.svg")}), kExitDone)
        << name << err_.toStdString();
    QFile file(Path("seal.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    EXPECT_TRUE(document.contains(c.size)) << name << document.left(300).toStdString();
    EXPECT_TRUE(document.contains("<path ")) << name << ": glyphs";
  }
  // Edit1 is the square seal's text. A single space is refused with kExitError, and no file is
  // created.
  EXPECT_EQ(Run({"render", "square", "--set", "Edit1= ", "-o", Path("blank.svg")}), kExitError);
  EXPECT_FALSE(QFile::exists(Path("blank.svg")));
}

TEST_F(ExportCommand, ExportsRefuseOutputsTheyCannotWrite) {
  // Both tabs can write GIF and SVG; it is --transparent beside them that makes these usage
  // errors.
  const QStringList refused[] = {
      {"render", "round", "--transparent", "-o", Path("seal.gif")},
      {"render", "round", "--transparent", "-o", Path("seal.svg")},
      {"render", "square", "--transparent", "-o", Path("seal.gif")},
      {"render", "square", "--transparent", "-o", Path("seal.svg")},
  };
  for (const QStringList& arguments : refused) {
    EXPECT_EQ(Run(arguments), kExitUsage) << arguments.join(' ').toStdString();
    EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: "))) << err_.toStdString();
  }
  // The whole directory is checked, so a leftover under some other name would fail too.
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

}  // namespace
}  // namespace sealmaker::cli
