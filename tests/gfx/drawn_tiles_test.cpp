// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap canvas's record of the tiles it drew on, which the clear and the box filter trust to
// skip the rest, and the two things built on it: the skipping filter and the glyph pictures kept
// from pass to pass. A tile wrongly left blank would keep an old pass's ink or lose new ink.
#include "gfx/drawn_tiles.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <atomic>
#include <functional>
#include <vector>

#include "gfx/box_filter.h"
#include "gfx/exact_division.h"
#include "gfx/font_faces.h"
#include "gfx/image_canvas.h"
#include "gfx/row_bands.h"

namespace sealmaker::gfx {
namespace {

// A canvas of `width` x `height` cleared to its background, every tile blank.
void StartBlank(ImageCanvas& canvas, int width, int height) {
  canvas.Resize(width, height);
  canvas.SetBrushSolid(kWhite);
  canvas.FrameRect(canvas.ClipRect());
  canvas.FillRect(canvas.ClipRect().Inflated(-1));
  canvas.SetBrushClear();
}

// Pixels that differ from the background in a tile the canvas calls blank.
int InkInBlankTiles(const ImageCanvas& canvas) {
  const DrawnTiles& tiles = *canvas.DrawnArea();
  const QImage& image = canvas.Pixels();
  const QRgb background = canvas.TransparentBackground() ? 0u : 0xFFFFFFFFu;
  int wrong = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] != background && tiles.Blank(x / DrawnTiles::kTileSide, y / DrawnTiles::kTileSide))
        ++wrong;
    }
  }
  return wrong;
}

int BlankTiles(const DrawnTiles& tiles) {
  int blank = 0;
  for (int row = 0; row < tiles.Rows(); ++row) {
    for (int column = 0; column < tiles.Columns(); ++column)
      blank += tiles.Blank(column, row);
  }
  return blank;
}

void SelectFont(ImageCanvas& canvas, int em, int width, int escapement) {
  canvas.SetFontFace(DefaultSealFace().toUtf8());
  canvas.SetFontCharSet(kGb2312CharSet);
  LogFont font = canvas.Font();
  font.height = -em;
  font.width = width;
  font.escapement = font.orientation = escapement;
  canvas.SelectFont(font);
}

struct Shape {
  const char* name;
  std::function<void(ImageCanvas&)> draw;
};

// Every drawing call, at the sizes and places where a loose bound would show: wide and thin
// rings, flat and inverted ellipses, strokes past the edges, turned glyphs, a keyed picture.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"wide ring",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(30);
         c.Ellipse({15, 15, 585, 585});
       }},
      {"thin ring",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(1);
         c.Ellipse({3, 3, 597, 597});
       }},
      {"flat ellipse",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(40);
         c.Ellipse({-100, 250, 700, 330});
       }},
      {"inverted ellipse, pen wider than it",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(120);
         c.Ellipse({420, 400, 300, 200});
       }},
      {"filled ellipse",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetBrushSolid(0x00FF00);
         c.SetPenWidth(5);
         c.Ellipse({100, 120, 220, 200});
       }},
      {"lines",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(25);
         c.MoveTo(-20, 300);
         c.LineTo(620, 290);
         c.SetPenWidth(0);
         c.MoveTo(10, 590);
         c.LineTo(300, 300);
       }},
      {"rectangle",
       [](ImageCanvas& c) {
         c.SetPenColor(kRed);
         c.SetPenWidth(9);
         c.Rectangle({300, 50, 140, 260});
       }},
      {"turned glyphs",
       [](ImageCanvas& c) {
         for (int i = 0; i < 8; ++i) {
           SelectFont(c, 140, -30, i * 450 - 1800);
           c.SetTextColor(0x0000FF);
           c.TextOut(60 + 60 * i, 80 + 50 * i, QStringLiteral("澄"));
         }
       }},
      {"stroked glyph and rider text",
       [](ImageCanvas& c) {
         SelectFont(c, 200, -60, 300);
         c.SetPenColor(kRed);
         c.SetPenWidth(14);
         c.StrokeTextOutline(250, 250, QStringLiteral("岚"));
         SelectFont(c, 50, -20, 0);
         c.DrawTextCentered({0, 520, 600, 570}, QStringLiteral("附文二ABC"));
       }},
      {"opaque text",
       [](ImageCanvas& c) {
         SelectFont(c, 60, 0, 900);
         c.SetBrushSolid(0x00FFFF);
         c.OpaqueTextOut(300, 400, QStringLiteral("文字"));
       }},
      {"glyph and line of typed, far-off places",
       [](ImageCanvas& c) {
         SelectFont(c, 100, 0, 450);
         c.TextOut(2'000'000'000, -2'000'000'000, QStringLiteral("澄"));
         c.SetPenColor(kRed);
         c.SetPenWidth(3);
         c.MoveTo(-2'000'000'000, 10);
         c.LineTo(2'000'000'000, 10);
       }},
      {"keyed picture past the edge",
       [](ImageCanvas& c) {
         QImage picture(40, 40, QImage::Format_RGB32);
         picture.fill(Qt::white);
         for (int i = 0; i < 40; ++i)
           picture.setPixel(i, 39 - i, 0x123456);
         c.TransparentBlt({-50, 380, 250, 680}, picture, kWhite);
       }},
  };
  return shapes;
}

TEST(DrawnTiles, EveryDrawingCallMarksEveryTileItInks) {
  for (const auto& [background, storage] :
       {std::pair{ImageCanvas::Background::kOpaque, ImageCanvas::Storage::kRgb32},
        std::pair{ImageCanvas::Background::kOpaque, ImageCanvas::Storage::kPalettedWhenPossible},
        std::pair{ImageCanvas::Background::kTransparent, ImageCanvas::Storage::kRgb32}}) {
    for (const Shape& shape : Shapes()) {
      ImageCanvas canvas(background, storage);
      if (storage == ImageCanvas::Storage::kPalettedWhenPossible) {
        // The first pass at a size is drawn on RGB32; the second is paletted.
        StartBlank(canvas, 600, 600);
        shape.draw(canvas);
      }
      StartBlank(canvas, 600, 600);
      ASSERT_EQ(BlankTiles(*canvas.DrawnArea()), 13 * 13) << shape.name;
      shape.draw(canvas);
      EXPECT_EQ(InkInBlankTiles(canvas), 0) << shape.name;
      EXPECT_GT(BlankTiles(*canvas.DrawnArea()), 0) << shape.name << ": marks too much";
    }
  }
}

TEST(DrawnTiles, BackgroundFillsClearDrawnTilesAndOnlyWholeCoverageMakesThemBlank) {
  ImageCanvas canvas;
  StartBlank(canvas, 200, 100);
  canvas.SetBrushSolid(0x00FF00);
  canvas.FillRect(canvas.ClipRect());
  EXPECT_EQ(BlankTiles(*canvas.DrawnArea()), 0);

  // A white fill of part of the bitmap: the tiles it covers whole are blank, the rest keep their
  // green outside the fill.
  canvas.SetBrushSolid(kWhite);
  canvas.FillRect({0, 0, 100, 100});
  const DrawnTiles& tiles = *canvas.DrawnArea();
  EXPECT_TRUE(tiles.Blank(0, 0));
  EXPECT_FALSE(tiles.Blank(2, 0));  // columns 96..143, half filled
  EXPECT_EQ(canvas.Pixels().pixel(99, 50), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixels().pixel(100, 50), 0xFF00FF00u);
  EXPECT_EQ(InkInBlankTiles(canvas), 0);

  // A frame and the fill of its inside clear everything, as the pass starts.
  canvas.FrameRect(canvas.ClipRect());
  canvas.FillRect(canvas.ClipRect().Inflated(-1));
  EXPECT_EQ(BlankTiles(tiles), tiles.Rows() * tiles.Columns());
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(canvas.Pixels().pixel(x, y), 0xFFFFFFFFu);
  }

  // A fill of another inside than the frame's covers the frame's tiles only partly.
  canvas.SetBrushSolid(0x00FF00);
  canvas.FillRect(canvas.ClipRect());
  canvas.SetBrushSolid(kWhite);
  canvas.FrameRect(canvas.ClipRect());
  canvas.FillRect(canvas.ClipRect().Inflated(-2));
  EXPECT_FALSE(tiles.Blank(0, 0));
  EXPECT_EQ(canvas.Pixels().pixel(1, 1), 0xFF00FF00u);
}

// Random pictures, partly left white where the tiles say blank: the filter that skips blank
// tiles gives the bytes of the one that reads everything, at sizes that use one and two threads.
TEST(DrawnTiles, SkippingFilterGivesTheBytesOfTheFullOne) {
  QRandomGenerator random(16);
  for (const auto background :
       {ImageCanvas::Background::kOpaque, ImageCanvas::Background::kTransparent}) {
    for (const int side : {151, 301, 520}) {
      ImageCanvas canvas(background);
      StartBlank(canvas, 3 * side, 3 * side);
      canvas.SetPenWidth(1);
      for (int i = 0; i < 60; ++i) {
        canvas.SetPenColor(random.bounded(0x1000000));
        canvas.MoveTo(random.bounded(3 * side), random.bounded(3 * side));
        canvas.LineTo(random.bounded(3 * side), random.bounded(3 * side));
      }
      const bool transparent = background == ImageCanvas::Background::kTransparent;
      const QImage::Format format = transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888;
      QImage skipping(side, side, format);
      QImage full(side, side, format);
      if (transparent) {
        DownsamplePremultiplied3x3(side, side, canvas.Pixels(), skipping, canvas.DrawnArea());
        DownsamplePremultiplied3x3(side, side, canvas.Pixels(), full);
      } else {
        Downsample3x3(side, side, canvas.Pixels(), skipping, canvas.DrawnArea());
        Downsample3x3(side, side, canvas.Pixels(), full);
      }
      ASSERT_LT(BlankTiles(*canvas.DrawnArea()),
                canvas.DrawnArea()->Rows() * canvas.DrawnArea()->Columns());
      for (int y = 0; y < side; ++y) {
        const qsizetype bytes = qsizetype{side} * full.depth() / 8;
        ASSERT_EQ(QByteArrayView(skipping.constScanLine(y), bytes),
                  QByteArrayView(full.constScanLine(y), bytes))
            << side << " row " << y;
      }
    }
  }
}

TEST(ExactDivision, MultiplyAndShiftDivideExactlyOverTheFiltersRanges) {
  for (std::uint32_t sum = 0; sum < 32768; ++sum)
    ASSERT_EQ(DivideBlockSumBy9(sum), sum / 9) << sum;
  constexpr BlockSumDivider divider;
  // The transparent filter divides colour sum x 255 + alpha sum / 2 by the alpha sum, the colour
  // sum being at most the alpha sum.
  for (std::uint32_t alpha = 1; alpha <= kLargestBlockSum; ++alpha) {
    for (std::uint32_t colour = 0; colour <= alpha; ++colour) {
      const std::uint32_t n = colour * 255 + alpha / 2;
      ASSERT_EQ(divider.Divide(n, alpha), n / alpha) << n << " / " << alpha;
    }
  }
}

TEST(RowBands, EveryRowOnceWithAndWithoutHelper) {
  for (const bool parallel : {false, true}) {
    for (const int count : {0, 1, 2, 17, 945}) {
      std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
      ForRowBands(count, parallel, [&](int begin, int end) {
        for (int row = begin; row < end; ++row)
          ++visits[static_cast<size_t>(row)];
      });
      for (int row = 0; row < count; ++row)
        EXPECT_EQ(visits[row].load(), 1) << count << " " << row;
    }
  }
}

// Glyph fills come from their kept pictures from the third pass on; each pass must still give
// the bytes of a fresh canvas, with glyphs over each other, in several colours, turned, near the
// edge, on both backgrounds.
TEST(GlyphFills, RepeatedPassesGiveTheBytesOfAFreshCanvas) {
  auto pass = [](ImageCanvas& canvas) {
    StartBlank(canvas, 300, 240);
    canvas.SetPenColor(0x00FF00);
    canvas.SetPenWidth(12);
    canvas.Ellipse({5, 5, 295, 235});
    const ColorRef colours[] = {kRed, 0xFF0000, 0x008000, 0x800080};
    for (int i = 0; i < 12; ++i) {
      SelectFont(canvas, 50 + 7 * i, -(10 + 2 * i), 3600 - 310 * i);
      canvas.SetTextColor(colours[i % 4]);
      canvas.TextOut(20 + 21 * i, 40 + (i % 5) * 37, QString(QChar(0x6F84 + i)));
    }
    SelectFont(canvas, 40, -12, 0);
    canvas.SetTextColor(kRed);
    canvas.DrawTextCentered({0, 200, 300, 240}, QStringLiteral("附文二"));
    canvas.TextOut(280, 220, QStringLiteral("边"));  // past the edge: never a picture
  };
  for (const auto background :
       {ImageCanvas::Background::kOpaque, ImageCanvas::Background::kTransparent}) {
    ImageCanvas fresh(background);
    pass(fresh);
    ImageCanvas repeated(background);
    for (int i = 0; i < 4; ++i) {
      pass(repeated);
      ASSERT_EQ(repeated.Pixels(), fresh.Pixels()) << "pass " << i;
    }
  }
}

// A glyph kept as a picture on a large bitmap and drawn at the same place on a smaller one, where
// it reaches past the edge: the picture must not be laid over unclipped, spilling into the next
// rows.
TEST(GlyphFills, APictureOfALargerBitmapIsNotLaidOverASmallerOne) {
  auto pass = [](ImageCanvas& canvas, int side) {
    StartBlank(canvas, side, side);
    SelectFont(canvas, 120, -40, 0);
    canvas.SetTextColor(kRed);
    canvas.TextOut(230, 200, QStringLiteral("澄"));
  };
  for (const auto storage :
       {ImageCanvas::Storage::kRgb32, ImageCanvas::Storage::kPalettedWhenPossible}) {
    ImageCanvas kept(ImageCanvas::Background::kOpaque, storage);
    pass(kept, 600);
    pass(kept, 600);
    pass(kept, 300);
    ImageCanvas fresh;
    pass(fresh, 300);
    EXPECT_EQ(kept.Pixels(), fresh.Pixels()) << static_cast<int>(storage);
  }
}

// The box-filtered picture of `canvas`, by its own filter when it has one.
QImage Filtered(const ImageCanvas& canvas) {
  const int columns = canvas.Width() / 3;
  const int rows = canvas.Height() / 3;
  QImage picture(columns, rows, QImage::Format_RGB888);
  if (!canvas.Downsample3x3Into(columns, rows, picture)) {
    Downsample3x3(columns, rows, canvas.Pixels(), picture, canvas.DrawnArea());
  }
  return picture;
}

// A paletted canvas must give the pixels and the filtered picture of an RGB32 one for every
// drawing call, whether the call fits the colour table or makes the pass turn to RGB32.
TEST(PalettedStorage, EveryDrawingCallGivesTheBytesOfRgb32) {
  auto draw = [](ImageCanvas& canvas, const Shape& shape) {
    StartBlank(canvas, 600, 600);
    shape.draw(canvas);
  };
  for (const Shape& shape : Shapes()) {
    ImageCanvas rgb32;
    draw(rgb32, shape);
    ImageCanvas paletted(ImageCanvas::Background::kOpaque,
                         ImageCanvas::Storage::kPalettedWhenPossible);
    draw(paletted, shape);  // on RGB32, the first pass at this size
    draw(paletted, shape);
    EXPECT_EQ(paletted.Pixels(), rgb32.Pixels()) << shape.name;
    EXPECT_EQ(Filtered(paletted), Filtered(rgb32)) << shape.name;
  }
}

// Passes of one canvas that alternate between a seal of few colours and drawings of too many for
// the table, which run out of it in a stretched picture, in a glyph kept from the pass before and
// in a glyph new to the pass: the turn to RGB32 in the middle of a pass, the passes that stay on
// RGB32 after it, and the return to the palette must each give what a fresh RGB32 canvas gives.
TEST(PalettedStorage, PassesThatRunOutOfColoursAndComeBackGiveTheBytesOfRgb32) {
  using Drawing = std::function<void(ImageCanvas&)>;
  auto glyphs = [](ImageCanvas& canvas, int shift) {
    for (int i = 0; i < 6; ++i) {
      SelectFont(canvas, 90, -30, 3600 - 300 * i);
      canvas.SetTextColor(kRed);
      canvas.TextOut(60 + 55 * i + shift, 90 + 40 * (i % 3), QString(QChar(0x6F84 + i)));
    }
  };
  auto ring = [](ImageCanvas& canvas) {
    StartBlank(canvas, 480, 480);
    canvas.SetPenColor(kRed);
    canvas.SetPenWidth(20);
    canvas.Ellipse({10, 10, 470, 470});
  };
  // A picture of `side` x `side` colours, all different.
  auto gradient = [](ImageCanvas& canvas, int side) {
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x)
        picture.setPixel(x, y, qRgb(4 * x, 4 * y, 128));
    }
    canvas.TransparentBlt({150, 150, 330, 330}, picture, kWhite);
  };
  const Drawing fewColours = [&](ImageCanvas& canvas) {
    ring(canvas);
    glyphs(canvas, 0);
  };
  // 4096 colours in the picture.
  const Drawing manyInAPicture = [&](ImageCanvas& canvas) {
    fewColours(canvas);
    gradient(canvas, 64);
    canvas.SetPenColor(0x00FF00);
    canvas.SetPenWidth(4);
    canvas.MoveTo(0, 240);
    canvas.LineTo(480, 240);
  };
  // 240 colours in the picture first, then the glyph edges, which do not fit.
  const Drawing manyInKeptGlyphs = [&](ImageCanvas& canvas) {
    ring(canvas);
    gradient(canvas, 15);
    glyphs(canvas, 0);
  };
  const Drawing manyInNewGlyphs = [&](ImageCanvas& canvas) {
    ring(canvas);
    gradient(canvas, 15);
    glyphs(canvas, 7);
  };
  struct Pass {
    const Drawing* drawing;
    bool paletted;  // afterwards
  };
  // Each turn is followed by eight passes on RGB32 and then a return to the palette.
  std::vector<Pass> passes = {{&fewColours, false}, {&fewColours, true}, {&manyInAPicture, false}};
  for (const Drawing* turn : {&manyInKeptGlyphs, &manyInNewGlyphs}) {
    for (int i = 0; i < 8; ++i)
      passes.push_back({&fewColours, false});
    passes.push_back({&fewColours, true});
    passes.push_back({turn, false});
  }
  ImageCanvas kept(ImageCanvas::Background::kOpaque, ImageCanvas::Storage::kPalettedWhenPossible);
  for (size_t i = 0; i < passes.size(); ++i) {
    ImageCanvas fresh;
    (*passes[i].drawing)(kept);
    (*passes[i].drawing)(fresh);
    ASSERT_EQ(kept.Pixels(), fresh.Pixels()) << "pass " << i;
    ASSERT_EQ(Filtered(kept), Filtered(fresh)) << "pass " << i;
    EXPECT_EQ(kept.Paletted(), passes[i].paletted) << "pass " << i;
  }
}

// A paletted pass large enough that two threads draw its bands, which only look colours up: passes
// that repeat the one before (glyph rows copied from what they gave), glyphs moved onto the ring
// and across band edges (new blends the table lacks, drawn again by one thread), seal colours that
// fill the table over several passes (reset and drawn again) and a picture of too many colours
// (drawn on RGB32) must each give the bytes of a fresh RGB32 canvas.
TEST(PalettedStorage, LargePassesDrawnByTwoThreadsGiveTheBytesOfRgb32) {
  constexpr int kSide = 1800;  // a 600-pixel picture: two threads
  struct Pass {
    ColorRef colour;
    int shift;      // of the glyphs, rightward and downward
    bool gradient;  // a picture of 4096 colours in the middle
  };
  auto draw = [](ImageCanvas& canvas, const Pass& pass) {
    StartBlank(canvas, kSide, kSide);
    canvas.SetPenColor(pass.colour);
    canvas.SetPenWidth(60);
    canvas.Ellipse({40, 40, kSide - 40, kSide - 40});
    canvas.SetTextColor(pass.colour);
    for (int i = 0; i < 10; ++i) {
      SelectFont(canvas, 180 + 10 * i, -60, 3600 - 360 * i);
      canvas.TextOut(80 + 150 * i + pass.shift, 47 + 150 * i + pass.shift,
                     QString(QChar(0x6F84 + i)));
    }
    SelectFont(canvas, 120, -50, 0);
    canvas.DrawTextCentered({0, 1500, kSide, 1620}, QStringLiteral("附文二十"));
    if (pass.gradient) {
      QImage picture(64, 64, QImage::Format_RGB32);
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
          picture.setPixel(x, y, qRgb(4 * x, 4 * y, 128));
      }
      canvas.TransparentBlt({700, 700, 1100, 1100}, picture, kWhite);
    }
  };
  const std::vector<Pass> passes = {
      {kRed, 0, false},     {kRed, 0, false},     {kRed, 0, false},     {kRed, 0, false},
      {kRed, -60, false},   {kRed, -60, false},   {0xFF0000, 0, false}, {0x008000, 0, false},
      {0x800080, 0, false}, {0x800080, 0, false}, {kRed, 0, true},      {kRed, 0, false},
  };
  ImageCanvas kept(ImageCanvas::Background::kOpaque, ImageCanvas::Storage::kPalettedWhenPossible);
  for (size_t i = 0; i < passes.size(); ++i) {
    ImageCanvas fresh;
    draw(kept, passes[i]);
    draw(fresh, passes[i]);
    ASSERT_EQ(Filtered(kept), Filtered(fresh)) << "pass " << i;
    if (i % 4 == 3) {
      ASSERT_EQ(kept.Pixels(), fresh.Pixels()) << "pass " << i;
    }
  }
}

}  // namespace
}  // namespace sealmaker::gfx
