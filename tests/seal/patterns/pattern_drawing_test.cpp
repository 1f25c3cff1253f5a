// SPDX-License-Identifier: GPL-3.0-or-later
// The centre patterns as vector drawing for the SVG export, checked against the lists' bitmaps.
#include "seal/patterns/pattern_drawing.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>

#include "seal/patterns/pattern_library.h"

namespace sealmaker::seal {
namespace {

QByteArray Document(const QString& elements, int side) {
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%1" )"
                        R"(viewBox="0 0 %1 %1">%2</svg>)")
      .arg(side)
      .arg(elements)
      .toUtf8();
}

// The elements rendered by Qt SVG on white. Qt SVG leaves masks out, so white parts show white,
// as the bitmaps from GetBitmap have them.
QImage RenderOnWhite(const QString& elements, int side) {
  QSvgRenderer renderer(Document(elements, side));
  EXPECT_TRUE(renderer.isValid());
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

int ChannelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// True when the pixel and its eight neighbours have one colour: away from every edge.
bool InsideAnArea(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (image.pixel(x + dx, y + dy) != image.pixel(x, y)) return false;
    }
  }
  return true;
}

// Each pixel of the bitmap away from an edge has the colour the drawing has there: the same
// tint, the same placement of the drawn area in the cell, and the cell stretched to the
// destination as the seal's blit stretches the bitmap.
TEST(PatternDrawing, MatchesTheListsPictureAwayFromEdges) {
  struct Case {
    PatternColor color;
    int index;
    QRectF destination;
  };
  const QRectF cell(0, 0, kPatternSide, kPatternSide);
  const Case cases[] = {
      {PatternColor::Red, 0, cell},                       // solid ink
      {PatternColor::Purple, 17, cell},                   // a pale wreath in tints
      {PatternColor::Blue, 12, cell},                     // white parts reversed out
      {PatternColor::Green, 7, cell},                     // the map
      {PatternColor::Red, 23, cell},                      // hard edges
      {PatternColor::Blue, 12, QRectF(20, 7, 276, 184)},  // moved and stretched unevenly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "list " << static_cast<int>(c.color) << ", picture "
                                      << c.index << ", width " << c.destination.width());
    QImage bitmap;
    ASSERT_TRUE(PatternLibrary::Shared().GetBitmap(c.color, c.index, bitmap));
    const int side = static_cast<int>(std::max(c.destination.right(), c.destination.bottom()));
    const QImage drawn =
        RenderOnWhite(PatternDrawingElements(c.color, c.index, c.destination, "m"), side);
    const double scaleX = c.destination.width() / kPatternSide;
    const double scaleY = c.destination.height() / kPatternSide;
    int compared = 0;
    for (int y = 1; y < kPatternSide - 1; ++y) {
      for (int x = 1; x < kPatternSide - 1; ++x) {
        if (!InsideAnArea(bitmap, x, y)) continue;
        const int drawnX = static_cast<int>(c.destination.x() + (x + 0.5) * scaleX);
        const int drawnY = static_cast<int>(c.destination.y() + (y + 0.5) * scaleY);
        ASSERT_LE(ChannelDifference(bitmap.pixel(x, y), drawn.pixel(drawnX, drawnY)), 1)
            << "at " << x << ", " << y;
        ++compared;
      }
    }
    EXPECT_GT(compared, kPatternSide * kPatternSide / 3);
  }
}

// The paints inside the first element that starts with `groupStart`, in order: fill and stroke
// of every element.
QStringList Paints(const QString& elements, const QString& groupStart) {
  const qsizetype start = elements.indexOf(groupStart);
  EXPECT_GE(start, 0) << groupStart.toStdString();
  QXmlStreamReader reader(elements.mid(start));
  QStringList paints;
  int depth = 0;
  while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid) {
    if (reader.isEndElement() && --depth == 0) break;
    if (!reader.isStartElement()) continue;
    if (depth++ == 0) continue;  // the element itself
    for (const char* name : {"fill", "stroke"}) {
      const auto value = reader.attributes().value(QString::fromLatin1(name));
      if (!value.isEmpty()) paints << value.toString();
    }
  }
  return paints;
}

// Qt SVG cannot show masks, so the mask is checked by its content: it repeats the drawing with
// every paint shown except the white ones.
TEST(PatternDrawing, WhitePartsAreLeftOutThroughTheMask) {
  const QString elements =
      PatternDrawingElements(PatternColor::Blue, 12, QRectF(10, 10, 92, 92), "centre-white");
  ASSERT_TRUE(elements.contains(R"X(<g mask="url(#centre-white)">)X"));
  const QStringList drawing = Paints(elements, R"(<g mask=)");
  const QStringList mask = Paints(elements, R"(<mask )");
  ASSERT_EQ(drawing.size(), mask.size());
  ASSERT_TRUE(drawing.contains("#ffffff"));
  for (qsizetype i = 0; i < drawing.size(); ++i) {
    const QString expected = drawing[i] == "none"      ? QStringLiteral("none")
                             : drawing[i] == "#ffffff" ? QStringLiteral("#000000")
                                                       : QStringLiteral("#ffffff");
    EXPECT_EQ(mask[i], expected) << i << ": " << drawing[i].toStdString();
  }
}

TEST(PatternDrawing, OnlyDrawingsWithWhiteHaveAMaskAndTheBlankPictureIsEmpty) {
  const QRectF cell(0, 0, kPatternSide, kPatternSide);
  EXPECT_FALSE(PatternDrawingElements(PatternColor::Red, 0, cell, "m").contains("mask"));
  EXPECT_TRUE(PatternDrawingElements(PatternColor::Red, 24, cell, "m").isEmpty());
  EXPECT_TRUE(PatternDrawingElements(PatternColor::Red, 25, cell, "m").isEmpty());
  EXPECT_TRUE(PatternDrawingElements(PatternColor::Red, -1, cell, "m").isEmpty());
}

}  // namespace
}  // namespace sealmaker::seal
