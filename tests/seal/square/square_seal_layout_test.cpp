// SPDX-License-Identifier: GPL-3.0-or-later
// The square seal in millimetres as the composer draws it: the reading order of its columns,
// the suffix, its pictures' size at a dpi, and the texts of sizes it refuses.
#include <gtest/gtest.h>

#include <QImage>

#include "gfx/font_faces.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_layout.h"

namespace sealmaker::seal {
namespace {

struct Setting {
  const char* control;
  const char* value;
};

// The picture of the tab as first shown with `settings` changed in order.
QImage PictureOf(std::initializer_list<Setting> settings) {
  SquareSealComposer composer(gfx::DefaultSealFace());
  composer.ts2Show();
  for (const Setting& setting : settings) {
    EXPECT_TRUE(composer.SetControlText(QString::fromLatin1(setting.control),
                                        QString::fromUtf8(setting.value)))
        << setting.control;
  }
  return composer.Picture();
}

// Read right to left, 张伟之印 has 张伟 in its right column and 之印 in its left: exactly the
// seal 之印张伟 makes read left to right. The same holds for the pixel frame's columns, and a
// suffix is the text it appends.
TEST(SquareSealLayout, RightToLeftPutsTheFirstColumnRightmost) {
  const struct {
    const char* name;
    const char* sizeMm;
  } modes[] = {{"millimetres", "20"}, {"pixel frame", ""}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    const QImage traditional = PictureOf(
        {{"EditSizeMm", mode.sizeMm}, {"Edit1", "张伟之印"}, {"ComboColumns", "从右到左"}});
    const QImage leftToRight = PictureOf({{"EditSizeMm", mode.sizeMm}, {"Edit1", "之印张伟"}});
    const QImage suffixed = PictureOf({{"EditSizeMm", mode.sizeMm},
                                       {"Edit1", "张伟"},
                                       {"ComboSuffix", "之印"},
                                       {"ComboColumns", "从右到左"}});
    ASSERT_FALSE(traditional.isNull());
    EXPECT_EQ(traditional, leftToRight);
    EXPECT_EQ(traditional, suffixed);
    EXPECT_NE(traditional, PictureOf({{"EditSizeMm", mode.sizeMm}, {"Edit1", "张伟之印"}}));
  }
}

TEST(SquareSealLayout, PicturesHaveTheMillimetresAtTheirDpi) {
  const struct {
    const char* sizeMm;
    const char* dpi;
    QSize pixels;
  } cases[] = {
      {"20", "600", {472, 472}},  {"18", "300", {213, 213}},    {"50x30", "300", {591, 354}},
      {"50×30", "72", {142, 85}}, {"25", "1200", {1181, 1181}}, {" 20.5 X 20 ", "600", {484, 472}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizeMm);
    const QImage picture = PictureOf({{"EditSizeMm", c.sizeMm}, {"SpinEditDpi", c.dpi}});
    EXPECT_EQ(picture.size(), c.pixels);
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
  }
}

TEST(SquareSealLayout, SizesAndFramesThatAreNoneAreRefused) {
  const struct {
    const char* sizeMm;
    const char* frameMm;
    SquareSealErrorCode code;
  } cases[] = {
      {"0", "", SquareSealErrorCode::kBadSizeMm},
      {"20x", "", SquareSealErrorCode::kBadSizeMm},
      {"20x30x40", "", SquareSealErrorCode::kBadSizeMm},
      {"-20", "", SquareSealErrorCode::kBadSizeMm},
      {"300", "", SquareSealErrorCode::kBadSizeMm},
      {"20", "5.01", SquareSealErrorCode::kBadFrameMm},
      {"50x30", "8", SquareSealErrorCode::kBadFrameMm},
      {"20", "-1", SquareSealErrorCode::kBadFrameMm},
      {"20", "thick", SquareSealErrorCode::kBadFrameMm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sizeMm) + " / " + c.frameMm);
    SquareSealComposer composer(gfx::DefaultSealFace());
    composer.ts2Show();
    composer.SetControlText(u"EditFrameMm", QString::fromUtf8(c.frameMm),
                            SquareSealComposer::Effect::kWithoutRedraw);
    try {
      composer.SetControlText(u"EditSizeMm", QString::fromUtf8(c.sizeMm));
      ADD_FAILURE() << "taken";
    } catch (const SquareSealError& error) {
      EXPECT_EQ(error.ErrorCode(), c.code);
    }
    EXPECT_TRUE(composer.Picture().isNull());
  }
}

// The frame's thickness is what frame-mm says, measured across the picture's middle row.
TEST(SquareSealLayout, FrameHasItsThickness) {
  const QImage picture =
      PictureOf({{"EditSizeMm", "20"}, {"EditFrameMm", "1.5"}, {"SpinEditDpi", "600"}});
  int run = 0;
  while (qGreen(picture.pixel(run, picture.height() / 2)) < 128)
    ++run;
  EXPECT_NEAR(run * 25.4 / 600, 1.5, 0.05);
}

}  // namespace
}  // namespace sealmaker::seal
