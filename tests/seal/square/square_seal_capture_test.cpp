// SPDX-License-Identifier: GPL-3.0-or-later
// The square seal's state and its capture, on real pixels: the frame, the opaque text cells, the
// source rectangle and the picture.
#include <gtest/gtest.h>

#include "gfx/font_faces.h"
#include "seal/square/square_seal_composer.h"
#include "text/setting_text_error.h"

namespace sealmaker::seal {
namespace {

using Effect = SquareSealComposer::Effect;

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;  // QRgb: red in the high byte
constexpr QRgb kBlue = 0x0000FF;

QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += At(image, x, y) == colour ? 1 : 0;
  }
  return count;
}

class SquareSealCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { composer_.ts2Show(); }

  // The control's change, as the user makes it: the handler, then the redraw.
  void Change(const char* name, const QString& value) {
    composer_.SetControlText(QString::fromLatin1(name), value);
  }

  SquareSealComposer composer_{gfx::DefaultSealFace()};
};

TEST_F(SquareSealCaptureTest, FirstShowKeepsTheFramesOwnStartValuesButItsWidth) {
  const SquareFrame& frame = composer_.Shape1();
  EXPECT_EQ(frame.penWidth, 5);
  EXPECT_EQ(frame.height, 94);
  EXPECT_EQ(frame.left, 16);
  EXPECT_EQ(frame.top, 19);
  EXPECT_EQ(frame.width, 88);  // from "右边框："
  EXPECT_EQ(composer_.GColumnChars(), 2);
  EXPECT_EQ(composer_.GCharStep(), 35);
  EXPECT_EQ(composer_.GSquareFontSize(), 25);
  EXPECT_EQ(composer_.GSquareFontStyle(), QString());

  // Each control replaces its value the first time it changes.
  Change("ComboBox2", QStringLiteral("4"));
  Change("SpinEdit17", QStringLiteral("88"));
  Change("SpinEdit23", QStringLiteral("18"));
  Change("SpinEdit24", QStringLiteral("18"));
  EXPECT_EQ(frame.penWidth, 4);
  EXPECT_EQ(frame.height, 88);
  EXPECT_EQ(frame.left, 18);
  EXPECT_EQ(frame.top, 18);
}

TEST_F(SquareSealCaptureTest, DefaultCaptureSqueezesA90By97SourceInto87By93) {
  EXPECT_EQ(composer_.SourceRect(), QRect(14, 16, 90, 97));
  EXPECT_EQ(composer_.Picture().size(), QSize(87, 93));
  EXPECT_FALSE(composer_.FrameVisible());  // the picture stands in for the live frame
  const QImage& picture = composer_.Picture();
  // One column of white left of the frame and two rows above it; one column and one row beyond
  // its right and bottom edges.
  EXPECT_EQ(At(picture, 0, 40), kWhite);
  EXPECT_EQ(At(picture, 1, 40), kRed);
  EXPECT_EQ(At(picture, 40, 1), kWhite);
  EXPECT_EQ(At(picture, 40, 2), kRed);
  EXPECT_EQ(At(picture, 85, 40), kRed);
  EXPECT_EQ(At(picture, 86, 40), kWhite);
  EXPECT_EQ(At(picture, 40, 91), kRed);
  EXPECT_EQ(At(picture, 40, 92), kWhite);
  EXPECT_GT(CountColour(picture, kRed), 1000);
}

TEST_F(SquareSealCaptureTest, MovingTheFrameWidensTheSourceNotThePicture) {
  struct Case {
    const char* control;
    const char* value;
    QRect source;
  };
  const Case cases[] = {
      {"SpinEdit23", "30", QRect(14, 16, 104, 97)},   // left 30: source to 30 + 88
      {"SpinEdit24", "40", QRect(14, 16, 104, 118)},  // top 40: source to 40 + 94
      {"SpinEdit19", "150", QRect(14, 16, 166, 118)},
      {"SpinEdit17", "60", QRect(14, 16, 166, 84)},
  };
  for (const Case& c : cases) {
    Change(c.control, QString::fromLatin1(c.value));
    EXPECT_EQ(composer_.SourceRect(), c.source) << c.control;
    const SquareFrame& frame = composer_.Shape1();
    EXPECT_EQ(composer_.Picture().size(), QSize(frame.width - 1, frame.height - 1)) << c.control;
  }
}

TEST_F(SquareSealCaptureTest, FrameStrokeLiesInsideTheFrameBoundsWithRoundOuterCorners) {
  // The frame at panel (16, 19) is at (15, 18) of the paint box, 88 x 94.
  for (int pen = 3; pen <= 10; ++pen) {
    Change("ComboBox2", QString::number(pen));
    Change("Edit1", QStringLiteral("一"));
    const QImage box = composer_.ComposePaintBox();
    const int middle = 18 + 70;  // a row below the text
    EXPECT_EQ(At(box, 14, middle), kWhite) << pen;
    EXPECT_EQ(At(box, 15, middle), kRed) << pen;
    EXPECT_EQ(At(box, 15 + pen - 1, middle), kRed) << pen;
    EXPECT_EQ(At(box, 15 + pen, middle), kWhite) << pen;
    EXPECT_EQ(At(box, 102 - pen, middle), kWhite) << pen;
    EXPECT_EQ(At(box, 103 - pen, middle), kRed) << pen;
    EXPECT_EQ(At(box, 102, middle), kRed) << pen;
    EXPECT_EQ(At(box, 103, middle), kWhite) << pen;
    EXPECT_EQ(At(box, 50, 18 + 94 - 1), kRed) << pen;
    EXPECT_EQ(At(box, 50, 18 + 94), kWhite) << pen;
    // A wide pen joins round: the outermost corner pixel stays white from 4 pixels on.
    EXPECT_EQ(At(box, 15, 18), pen >= 4 ? kWhite : kRed) << pen;
    EXPECT_EQ(At(box, 15 + pen / 2, 18), kRed) << pen;
  }
}

TEST_F(SquareSealCaptureTest, TextCellsBlankWhatLiesUnderThem) {
  // With a 5-pixel step the second cell covers most of the first: under it only the second
  // character shows, as if the first cell had held a blank full-width character.
  Change("ComboBox9", QStringLiteral("0"));
  Change("ComboBox10", QStringLiteral("0"));
  Change("Edit1", QStringLiteral("国国"));
  const QImage overlapping = composer_.ComposePaintBox();
  Change("Edit1", QStringLiteral("\u3000国"));
  const QImage secondOnly = composer_.ComposePaintBox();
  const QRect secondCell(28, 26, 33, 33);
  EXPECT_EQ(overlapping.copy(secondCell), secondOnly.copy(secondCell));
  EXPECT_NE(overlapping.copy(23, 26, 5, 33), secondOnly.copy(23, 26, 5, 33));

  // A cell reaching over the frame blanks the frame line there: with the frame's top at 30, the
  // top edge runs through the first row of cells, whose "一" has no ink up there.
  Change("ComboBox10", QStringLiteral("6"));
  Change("SpinEdit24", QStringLiteral("30"));
  Change("Edit1", QStringLiteral("一一"));
  const QImage box = composer_.ComposePaintBox();
  EXPECT_EQ(At(box, 18, 31), kRed);    // the frame's edge left of the cells
  EXPECT_EQ(At(box, 40, 31), kWhite);  // the same edge under the first cell
  EXPECT_EQ(At(box, 95, 31), kRed);    // and beyond the two columns of cells
}

TEST_F(SquareSealCaptureTest, ColourButtonsRecolourFrameAndText) {
  Change("RBblue", QStringLiteral("True"));
  const QImage& picture = composer_.Picture();
  EXPECT_EQ(At(picture, 2, 40), kBlue);
  EXPECT_EQ(CountColour(picture, kRed), 0);
  // Pure blue inside the frame is the text's.
  EXPECT_GT(CountColour(picture.copy(10, 10, 67, 73), kBlue), 20);

  // Unchecking every button leaves the frame in its last pen colour and the text black.
  Change("RBblue", QStringLiteral("False"));
  composer_.PaintbtClick();
  EXPECT_EQ(At(composer_.Picture(), 2, 40), kBlue);
  EXPECT_GT(CountColour(composer_.Picture().copy(10, 10, 67, 73), 0x000000), 20);
}

TEST_F(SquareSealCaptureTest, ShowingAgainRereadsLayoutStepAndSizeButNotTheWeight) {
  // Values set without their change handlers, as code selecting list items would set them.
  for (const auto& [name, value] :
       {std::pair{"ComboBox9", "0"}, std::pair{"ComboBox10", "1"}, std::pair{"ComboBox7", "12"},
        std::pair{"ComboBox8", "粗体"}, std::pair{"SpinEdit19", "120"},
        std::pair{"SpinEdit17", "50"}, std::pair{"ComboBox2", "9"}}) {
    composer_.SetControlText(QString::fromLatin1(name), QString::fromUtf8(value),
                             Effect::kValueOnly);
  }
  EXPECT_EQ(composer_.GColumnChars(), 2);
  composer_.ts2Show();
  EXPECT_EQ(composer_.GColumnChars(), 1);
  EXPECT_EQ(composer_.GCharStep(), 10);
  EXPECT_EQ(composer_.GSquareFontSize(), 12);
  EXPECT_EQ(composer_.GSquareFontStyle(), QString());
  EXPECT_EQ(composer_.Shape1().width, 120);
  EXPECT_EQ(composer_.Shape1().height, 94);
  EXPECT_EQ(composer_.Shape1().penWidth, 5);

  // With no item selected, showing falls back to two per column and a 35-pixel step.
  composer_.SetControlText(u"ComboBox9", QStringLiteral("9"), Effect::kValueOnly);
  composer_.SetControlText(u"ComboBox10", QStringLiteral("99"), Effect::kValueOnly);
  composer_.ts2Show();
  EXPECT_EQ(composer_.GColumnChars(), 2);
  EXPECT_EQ(composer_.GCharStep(), 35);
}

TEST_F(SquareSealCaptureTest, BlankTextOrTinyFrameCapturesNothingAndKeepsTheLiveFrame) {
  const char* const texts[] = {"", "   ", "\t \n"};
  for (const char* text : texts) {
    Change("Edit1", QString::fromLatin1(text));
    EXPECT_TRUE(composer_.Picture().isNull()) << '"' << text << '"';
    EXPECT_TRUE(composer_.FrameVisible());
  }
  Change("Edit1", QStringLiteral("印"));
  EXPECT_FALSE(composer_.Picture().isNull());
  // Typing "1" on the way to "120" makes a frame 1 pixel wide for a moment.
  Change("SpinEdit19", QStringLiteral("1"));
  EXPECT_TRUE(composer_.Picture().isNull());
  EXPECT_TRUE(composer_.FrameVisible());
  Change("SpinEdit19", QStringLiteral("2"));
  EXPECT_EQ(composer_.Picture().size(), QSize(1, 93));
}

TEST_F(SquareSealCaptureTest, FramesTooLargeToHoldFailWithAMessage) {
  EXPECT_THROW(Change("SpinEdit19", QStringLiteral("2147483647")), SquareSealError);
  EXPECT_TRUE(composer_.Picture().isNull());
  EXPECT_THROW(Change("SpinEdit19", QStringLiteral("5000")), SquareSealError);
  Change("SpinEdit19", QStringLiteral("300"));
  EXPECT_EQ(composer_.Picture().size(), QSize(299, 93));
  // A frame beyond the paint box is captured whole: its right edge is in the picture.
  EXPECT_EQ(At(composer_.Picture(), 297, 40), kRed);
}

TEST_F(SquareSealCaptureTest, SettingByNameRunsTheHandlerOnlyForRealChanges) {
  const int paints = composer_.PaintCount();
  EXPECT_FALSE(composer_.SetControlText(u"ComboBox7", QStringLiteral("31")));
  EXPECT_FALSE(composer_.SetControlText(u"CombFont2", QStringLiteral("No Such Face 12345")));
  EXPECT_TRUE(composer_.SetControlText(u"RBblue", QStringLiteral("False")));
  EXPECT_EQ(composer_.PaintCount(), paints);  // no item matched, no click on an unchecked button
  EXPECT_EQ(composer_.ControlText(u"ComboBox7"), QStringLiteral("25"));

  EXPECT_TRUE(composer_.SetControlText(u"ComboBox7", QStringLiteral("8"), Effect::kWithoutRedraw));
  EXPECT_EQ(composer_.GSquareFontSize(), 8);
  EXPECT_EQ(composer_.PaintCount(), paints);
  EXPECT_TRUE(composer_.SetControlText(u"Edit1", QStringLiteral("章")));
  EXPECT_EQ(composer_.PaintCount(), paints + 1);

  EXPECT_THROW(composer_.SetControlText(u"SpinEdit4", QStringLiteral("1")), std::invalid_argument);
  EXPECT_THROW(composer_.SetControlText(u"RBred", QStringLiteral("maybe")), text::SettingTextError);
  EXPECT_THROW(composer_.ControlText(u"Nothing"), std::invalid_argument);
}

TEST(SquareSealPanel, ShowsNothingBeforeTheFirstShowThenThePictureOrTheLiveFrame) {
  SquareSealComposer composer(gfx::DefaultSealFace());
  const QImage before = composer.PanelView();
  EXPECT_EQ(before.size(), QSize(276, 280));
  EXPECT_EQ(CountColour(before, kWhite), 276 * 280);

  composer.ts2Show();
  const QImage withPicture = composer.PanelView();
  EXPECT_EQ(withPicture.copy(14, 16, 87, 93),
            composer.Picture().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(At(withPicture, 14, 60), kWhite);  // the picture's white margin, not the frame
  EXPECT_EQ(At(withPicture, 15, 60), kRed);

  composer.SetControlText(u"Edit1", QString());
  const QImage liveFrame = composer.PanelView();
  EXPECT_EQ(At(liveFrame, 15, 60), kWhite);
  EXPECT_EQ(At(liveFrame, 16, 60), kRed);  // the frame at its panel place (16, 19)
  EXPECT_EQ(At(liveFrame, 60, 19), kRed);
  EXPECT_EQ(At(liveFrame, 60, 18), kWhite);
}

}  // namespace
}  // namespace sealmaker::seal
