// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_test_support.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <set>
#include <utility>

namespace sealmaker::picture::testing {

// Builds small bitmaps for the picture tests, turns bitmaps back into colour lists, and supplies
// what the GIF tests need: index sequences that fill an LZW table, a reader for the resulting
// codes, fixture files and hex text. The bitmap builders and PixelsOf share one order, top row
// first and left to right, so their colour lists can be compared directly. In BitmapFromRows the
// first row sets the width, so the other rows must be at least as long; no rows ask for a 0 x 0
// bitmap.
Bitmap BitmapFromRows(const std::vector<std::vector<RgbColor>>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height == 0 ? 0 : static_cast<int>(rows[0].size());
  Bitmap bitmap(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      bitmap.SetPixelColor(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  }
  return bitmap;
}

// `colors` must hold at least width * height entries. With width 4, the pixel at x = 1, y = 2 is
// entry 2 * 4 + 1 = 9.
Bitmap BitmapFromPixels(int width, int height, const std::vector<RgbColor>& colors) {
  Bitmap bitmap(width, height, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      bitmap.SetPixelColor(x, y, colors[static_cast<std::size_t>(y * width + x)]);
  }
  return bitmap;
}

Bitmap SealLikePicture(int side) {
  const int work = side * 3;
  // Three bytes per pixel in the order red, green, blue, which the box filter below relies on when
  // it indexes the scan lines.
  QImage canvas(work, work, QImage::Format_RGB888);
  canvas.fill(Qt::white);
  {
    // The inner block ends the painter's life, and with it the painting, before the canvas is
    // read.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor red(255, 0, 0);
    painter.setPen(QPen(red, work / 40.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(work * 0.03, work * 0.03, work * 0.94, work * 0.94));
    painter.setPen(QPen(red, work / 150.0));
    painter.drawEllipse(QRectF(work * 0.12, work * 0.12, work * 0.76, work * 0.76));
    QPainterPath star;
    // Ten corners 36 degrees apart, outer and inner in turn. The first lies at -90 degrees, which
    // is straight up because y grows downward.
    for (int i = 0; i < 10; ++i) {
      const double radius = (i % 2 == 0 ? 0.16 : 0.065) * work;
      const double angle = -M_PI / 2 + i * M_PI / 5;
      const QPointF point(work / 2.0 + radius * std::cos(angle),
                          work / 2.0 + radius * std::sin(angle));
      if (i == 0) {
        star.moveTo(point);
      } else {
        star.lineTo(point);
      }
    }
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawPath(star);
    // Strokes standing in for the characters along the arc.
    painter.setPen(QPen(red, work / 90.0));
    // The strokes run from 153 to 387 degrees in steps of 18, passing over the top at 270. The
    // outer end is turned 0.08 radians further, so each stroke slants.
    for (int i = 0; i < 14; ++i) {
      const double angle = M_PI * (0.85 + 1.3 * i / 13.0);
      const double inner = work * 0.3;
      const double outer = work * 0.4;
      const QPointF centre(work / 2.0, work / 2.0);
      painter.drawLine(
          centre + QPointF(inner * std::cos(angle), inner * std::sin(angle)),
          centre + QPointF(outer * std::cos(angle + 0.08), outer * std::sin(angle + 0.08)));
    }
    painter.drawLine(QPointF(work * 0.3, work * 0.7), QPointF(work * 0.7, work * 0.7));
  }
  // 3 x 3 box filter, as the preview is made.
  Bitmap picture(side, side, 24);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 3; ++dy) {
        const std::uint8_t* row = canvas.constScanLine(3 * y + dy);
        for (int dx = 0; dx < 3; ++dx) {
          for (int c = 0; c < 3; ++c)
            sum[c] += row[3 * (3 * x + dx) + c];
        }
      }
      // The division drops the remainder, yet a white block stays pure white: 9 * 255 = 2295, and
      // 2295 / 9 = 255.
      picture.SetPixelColor(
          x, y,
          {static_cast<std::uint8_t>(sum[0] / 9), static_cast<std::uint8_t>(sum[1] / 9),
           static_cast<std::uint8_t>(sum[2] / 9)});
    }
  }
  return picture;
}

// The result carries no dimensions: a 2 x 3 and a 3 x 2 bitmap can give equal lists.
std::vector<RgbColor> PixelsOf(const Bitmap& bitmap) {
  std::vector<RgbColor> pixels;
  pixels.reserve(static_cast<std::size_t>(bitmap.Width()) *
                 static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x)
      pixels.push_back(bitmap.PixelColor(x, y));
  }
  return pixels;
}

std::vector<std::uint8_t> DistinctPairSequence(int count) {
  std::vector<std::uint8_t> sequence;
  std::set<std::pair<int, int>> used;
  int previous = 0;
  sequence.push_back(0);
  // Prefer the largest unused successor (Martin's rule): it walks a de Bruijn sequence, 65537
  // pixels long, without getting stuck before its end.
  while (static_cast<int>(sequence.size()) < count) {
    int next = 255;
    // Starts 0, 255, 255, 254, 255, 253. There are 256 * 256 = 65536 pairs, hence 65537 pixels;
    // beyond that the search stops at 0 and pairs repeat.
    while (next > 0 && used.count({previous, next}) != 0)
      --next;
    used.insert({previous, next});
    sequence.push_back(static_cast<std::uint8_t>(next));
    previous = next;
  }
  return sequence;
}

// Joins the sub-blocks first, because a code may cross from one into the next, then reads codes
// with the lowest bit first. `imageData` must not be empty, and each sub-block must be complete.
std::vector<int> ListLzwCodes(ByteView imageData) {
  const int minCodeSize = imageData[0];
  Bytes data;
  std::size_t at = 1;
  while (at < imageData.size() && imageData[at] != 0) {
    const std::size_t size = imageData[at];
    data.insert(data.end(), imageData.begin() + static_cast<std::ptrdiff_t>(at + 1),
                imageData.begin() + static_cast<std::ptrdiff_t>(at + 1 + size));
    at += 1 + size;
  }
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1;
  // For a minimum code size of 8, clear is 256, the end code 257, the first free code 258 and the
  // starting width 9 bits.
  int next = clear + 2;
  bool firstAfterClear = true;
  std::vector<int> codes;
  std::size_t bit = 0;
  // Leftover bits too few for a whole code end the loop if no end code came before.
  while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back(code);
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      firstAfterClear = true;
    } else if (code == clear + 1) {
      // The end code is already in the list, as its last entry.
      break;
    } else if (firstAfterClear) {
      // The first code after a clear has no predecessor to extend, so it adds no table entry.
      firstAfterClear = false;
    } else if (next < 4096) {
      ++next;
      // With 9-bit codes and 258 as the first free code, 254 additions bring `next` to 512 and the
      // following code has 10 bits. The width stays at 12 once reached.
      if (next == (1 << width) && width < 12) ++width;
    }
  }
  return codes;
}

// The macro must expand to a string literal, since "/" is joined to it at compile time.
QString FixturePath(const std::string& relativePath) {
  return QStringLiteral(SEALMAKER_PICTURE_FIXTURES "/") + QString::fromStdString(relativePath);
}

Bytes FixtureBytes(const std::string& relativePath) {
  QFile file(FixturePath(relativePath));
  // A file that cannot be opened gives the same result as an empty one.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray content = file.readAll();
  return Bytes(content.begin(), content.end());
}

std::string Hex(ByteView bytes) {
  std::string text;
  // Two digits and the terminating zero fit; bytes 0 and 255 become "00 FF".
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    if (i > 0) text += ' ';
    text += cell;
  }
  return text;
}

void AppendRepeatedEntry(Bytes& out, RgbColor color, int count) {
  for (int i = 0; i < count; ++i) {
    out.push_back(color.red);
    out.push_back(color.green);
    out.push_back(color.blue);
  }
}

}  // namespace sealmaker::picture::testing
