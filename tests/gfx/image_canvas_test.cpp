// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels of the bitmap canvas: the keyed blit, ellipse outlines and the glyph placement rules.
#include "gfx/image_canvas.h"

#include <gtest/gtest.h>

#include "gfx/font_faces.h"

namespace sealmaker::gfx {
namespace {

QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

// The bounding box of every pixel that is not white.
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (At(image, x, y) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class ImageCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_.Resize(200, 200);
    canvas_.SetBrushSolid(kWhite);
    canvas_.FillRect(canvas_.ClipRect());
    canvas_.SetBrushClear();
    canvas_.SetFontFace(DefaultSealFace().toUtf8());
    canvas_.SetFontCharSet(kGb2312CharSet);
    canvas_.SetTextColor(kRed);
  }
  void SelectEm(int em, int width, int escapement) {
    LogFont font = canvas_.Font();
    font.height = -em;
    font.width = width;
    font.escapement = font.orientation = escapement;
    canvas_.SelectFont(font);
  }
  ImageCanvas canvas_;
};

TEST_F(ImageCanvasTest, FrameAndFillTogetherPaintEveryPixel) {
  canvas_.Resize(7, 5);
  canvas_.SetBrushSolid(0x00FF00);
  const Rect r = canvas_.ClipRect();
  canvas_.FrameRect(r);
  EXPECT_EQ(At(canvas_.Pixels(), 0, 0), 0x00FF00u);
  EXPECT_EQ(At(canvas_.Pixels(), 6, 4), 0x00FF00u);
  canvas_.FillRect(r.Inflated(-1));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(At(canvas_.Pixels(), x, y), 0x00FF00u) << x << "," << y;
  }
}

TEST_F(ImageCanvasTest, KeyedBlitSkipsKeyPixelsAndSamplesTheNearestPixel) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.setPixel(0, 0, 0xFFFFFF);  // the key: left alone
  source.setPixel(1, 0, 0x112233);
  source.setPixel(0, 1, 0xFFFFFE);  // one level off the key: drawn
  source.setPixel(1, 1, 0x445566);
  canvas_.SetBrushSolid(0x000000);
  canvas_.FillRect({10, 10, 14, 14});
  canvas_.TransparentBlt({10, 10, 14, 14}, source, kWhite);
  const QImage& image = canvas_.Pixels();
  EXPECT_EQ(At(image, 10, 10), 0x000000u);
  EXPECT_EQ(At(image, 11, 11), 0x000000u);
  EXPECT_EQ(At(image, 12, 10), 0x112233u);
  EXPECT_EQ(At(image, 13, 11), 0x112233u);
  EXPECT_EQ(At(image, 10, 12), 0xFFFFFEu);
  EXPECT_EQ(At(image, 13, 13), 0x445566u);
  canvas_.TransparentBlt({0, 0, 50, 50}, QImage(), kWhite);  // a null picture draws nothing
  EXPECT_EQ(At(image, 0, 0), 0xFFFFFFu);
}

TEST_F(ImageCanvasTest, KeyedBlitClipsAtTheBitmapsEdges) {
  QImage source(4, 4, QImage::Format_RGB32);
  source.fill(0x123456);
  canvas_.TransparentBlt({-2, -2, 2, 2}, source, kWhite);
  canvas_.TransparentBlt({198, 198, 202, 202}, source, kWhite);
  EXPECT_EQ(InkBox(canvas_.Pixels()), QRect(0, 0, 200, 200));
  EXPECT_EQ(At(canvas_.Pixels(), 2, 2), 0xFFFFFFu);
}

TEST_F(ImageCanvasTest, ThinEllipsesAreOnePixelOutlines) {
  for (int width : {0, 1}) {
    SetUp();
    canvas_.SetPenColor(kRed);
    canvas_.SetPenWidth(width);
    canvas_.Ellipse({20, 20, 121, 121});
    const QImage& image = canvas_.Pixels();
    EXPECT_EQ(InkBox(image), QRect(20, 20, 101, 101)) << width;
    int inkOnRow = 0;
    for (int x = 0; x < 200; ++x)
      inkOnRow += At(image, x, 70) != 0xFFFFFF;
    EXPECT_EQ(inkOnRow, 2) << width;  // unfilled: the two sides only
  }
}

TEST_F(ImageCanvasTest, WideLinesHaveRoundCapsAndNoAntialiasing) {
  canvas_.SetPenColor(kRed);
  canvas_.SetPenWidth(10);
  canvas_.MoveTo(50, 100);
  canvas_.LineTo(150, 100);
  const QImage& image = canvas_.Pixels();
  const QRect box = InkBox(image);
  EXPECT_NEAR(box.left(), 45, 1);  // the cap reaches half a pen beyond the end
  EXPECT_NEAR(box.right(), 155, 1);
  EXPECT_NEAR(box.height(), 10, 1);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = At(image, x, y);
      EXPECT_TRUE(p == 0xFFFFFF || p == 0xFF0000) << x << "," << y;
    }
  }
}

TEST_F(ImageCanvasTest, GlyphHangsFromItsCellsTopLeftCornerNarrowedToTheAverageWidth) {
  SelectEm(80, -20, 0);  // a full-width character 40 pixels wide
  canvas_.TextOut(50, 60, QStringLiteral("国"));
  const QRect box = InkBox(canvas_.Pixels());
  EXPECT_GE(box.left(), 50);
  EXPECT_GE(box.top(), 60);
  EXPECT_LE(box.right(), 50 + 40);
  EXPECT_LE(box.bottom(), 60 + 80);
  EXPECT_GT(box.width(), 30);   // narrowed to about 40, not the natural 80
  EXPECT_GT(box.height(), 60);  // full height
  // Antialiased: some edge pixels are between red and white.
  bool partial = false;
  for (int y = box.top(); y <= box.bottom() && !partial; ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = At(canvas_.Pixels(), x, y);
      if (p != 0xFFFFFF && p != 0xFF0000) partial = true;
    }
  }
  EXPECT_TRUE(partial);
}

TEST_F(ImageCanvasTest, EscapementTurnsTheGlyphCounterClockwiseAboutItsCorner) {
  struct Case {
    int escapement;
    QRect region;  // where the whole glyph must lie, relative to the corner at (100, 100)
  };
  const Case cases[] = {
      {900, {100, 20, 80, 81}},     // quarter turn left: the cell extends up and right
      {-900, {20, 100, 81, 80}},    // quarter turn right: down and left
      {1800, {20, 20, 81, 81}},     // half turn: up and left
      {-3600, {100, 100, 80, 80}},  // a full turn is upright
  };
  for (const Case& c : cases) {
    SetUp();
    SelectEm(80, 0, c.escapement);
    canvas_.TextOut(100, 100, QStringLiteral("国"));
    const QRect box = InkBox(canvas_.Pixels());
    EXPECT_TRUE(c.region.contains(box)) << c.escapement;
  }
}

TEST_F(ImageCanvasTest, StrokedOutlineIsHollowWithAClearBrush) {
  SelectEm(120, 0, 0);
  canvas_.SetPenColor(kRed);
  canvas_.SetPenWidth(2);
  canvas_.StrokeTextOutline(20, 20, QStringLiteral("口"));
  const QImage& image = canvas_.Pixels();
  const QRect box = InkBox(image);
  ASSERT_FALSE(box.isEmpty());
  // The middle of the box of 口 is empty inside its strokes; only the outline edges are inked.
  EXPECT_EQ(At(image, box.center().x(), box.center().y()), 0xFFFFFFu);
}

TEST_F(ImageCanvasTest, CentredTextIsCentredWithItsCellTopAtTheRectanglesTop) {
  SelectEm(20, -10, 0);
  canvas_.DrawTextCentered({0, 50, 200, 70}, QStringLiteral("A&B附文"));
  const QRect box = InkBox(canvas_.Pixels());
  EXPECT_NEAR(box.center().x(), 100, 3);
  EXPECT_GE(box.top(), 50);
  EXPECT_LE(box.bottom(), 70);
  EXPECT_GT(box.width(), 55);  // "&" is drawn, not taken as a prefix: 5 characters
}

// On a transparent background every white fill clears, over what was drawn before too, while
// coloured fills and strokes stay opaque.
TEST(TransparentImageCanvas, WhiteFillsClearAndColoursStayOpaque) {
  ImageCanvas canvas(ImageCanvas::Background::kTransparent);
  canvas.Resize(60, 60);
  ASSERT_EQ(canvas.Pixels().format(), QImage::Format_ARGB32_Premultiplied);
  canvas.SetBrushSolid(kRed);
  canvas.FillRect(canvas.ClipRect());
  canvas.SetBrushSolid(kWhite);
  canvas.FrameRect(canvas.ClipRect());
  canvas.FillRect({10, 10, 20, 20});
  canvas.SetFontFace(DefaultSealFace().toUtf8());
  canvas.SetFontSize(20);
  canvas.SetTextColor(0xFF0000);                       // blue (COLORREF order)
  canvas.OpaqueTextOut(30, 30, QStringLiteral("我"));  // its white cell clears first
  const QImage& pixels = canvas.Pixels();
  EXPECT_EQ(pixels.pixel(0, 0), 0u);           // white frame
  EXPECT_EQ(pixels.pixel(15, 15), 0u);         // white fill
  EXPECT_EQ(pixels.pixel(5, 5), 0xFFFF0000u);  // red fill kept
  EXPECT_EQ(pixels.pixel(30, 30), 0u);         // the cell's corner, outside the glyph
  bool opaqueBlue = false;
  for (int y = 30; y < 56; ++y) {
    for (int x = 30; x < 56; ++x)
      opaqueBlue = opaqueBlue || pixels.pixel(x, y) == 0xFF0000FFu;
  }
  EXPECT_TRUE(opaqueBlue) << "the glyph's inside";
}

}  // namespace
}  // namespace sealmaker::gfx
