// SPDX-License-Identifier: GPL-3.0-or-later
// The program's PNG writer stores the pixels Qt's writer stores: each picture is written by both
// and read back, and the two readings must agree pixel for pixel, with the same size, alpha and
// resolution. The writer's own bytes are free to differ.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <functional>
#include <vector>

#include "picture/png_writer.h"
#include "picture/seal_picture_files.h"

namespace sealmaker::picture {
namespace {

QImage Decode(const QByteArray& bytes) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(bytes, "PNG"));
  return image;
}

QByteArray QtPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

QByteArray OurPng(const QImage& image) {
  const Bytes bytes = EncodePng(image);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A seal-like picture: a flat background with a ring of antialiased ink, partly transparent.
QImage Seal(QImage::Format format, int size, QRgb background) {
  QImage image(size, size, format);
  image.fill(background);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x - size, dy = 2 * y - size;
      const int d = dx * dx + dy * dy;
      if (d > size * size / 2 && d < size * size) {
        image.setPixelColor(x, y, QColor(200, 16, 24, (x * 37 + y * 11) % 256));
      }
    }
  }
  return image;
}

// Noise does not compress: the writer must grow its buffer past zlib's first estimate.
QImage Noise(QImage::Format format, int width, int height) {
  QImage image(width, height, format);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
    for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
      row[i] = static_cast<std::uint8_t>(random.generate());
  }
  // Premultiplied pixels must not exceed their alpha.
  if (format == QImage::Format_ARGB32_Premultiplied) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const QRgb p = image.pixel(x, y);
        const int a = qAlpha(p);
        image.setPixel(x, y, qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, a));
      }
    }
  }
  return image;
}

struct PictureCase {
  const char* name;
  std::function<QImage()> make;
};

TEST(PngWriterTest, StoresThePixelsQtStores) {
  const std::vector<PictureCase> cases = {
      {"white seal RGB888", [] { return Seal(QImage::Format_RGB888, 151, 0xFFFFFFFF); }},
      {"white seal RGB32", [] { return Seal(QImage::Format_RGB32, 152, 0xFFFFFFFF); }},
      {"transparent seal ARGB32", [] { return Seal(QImage::Format_ARGB32, 77, 0); }},
      {"transparent seal premultiplied",
       [] { return Seal(QImage::Format_ARGB32_Premultiplied, 99, 0); }},
      {"noise RGB888 odd width", [] { return Noise(QImage::Format_RGB888, 301, 17); }},
      {"noise ARGB32", [] { return Noise(QImage::Format_ARGB32, 128, 128); }},
      {"noise premultiplied", [] { return Noise(QImage::Format_ARGB32_Premultiplied, 63, 40); }},
      {"one pixel", [] { return Seal(QImage::Format_ARGB32, 1, 0x80FF0000); }},
      {"one row", [] { return Noise(QImage::Format_RGB32, 1000, 1); }},
      // Formats left to Qt's writer come out as before.
      {"indexed",
       [] {
         return Seal(QImage::Format_RGB32, 40, 0xFFFFFFFF).convertToFormat(QImage::Format_Indexed8);
       }},
      {"grey", [] { return Noise(QImage::Format_Grayscale8, 33, 21); }},
      {"with a colour space",
       [] {
         QImage image = Seal(QImage::Format_RGB32, 30, 0xFFFFFFFF);
         image.setColorSpace(QColorSpace::SRgb);
         return image;
       }},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = c.make();
    image.setDotsPerMeterX(7874);  // 200 DPI
    image.setDotsPerMeterY(3937);
    const QImage ours = Decode(OurPng(image));
    const QImage qts = Decode(QtPng(image));
    ASSERT_EQ(ours.size(), qts.size());
    EXPECT_EQ(ours.hasAlphaChannel(), qts.hasAlphaChannel());
    EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY());
    EXPECT_EQ(ours.colorSpace(), qts.colorSpace());
    EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32),
              qts.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(PngWriterTest, TheResolutionGivenIsStored) {
  const QImage image = Seal(QImage::Format_ARGB32, 50, 0);
  const Bytes bytes = EncodePng(image, 200);
  const QImage read = Decode(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
  EXPECT_EQ(read.dotsPerMeterX(), 7874);
  EXPECT_EQ(read.dotsPerMeterY(), 7874);
}

TEST(PngWriterTest, LeavesToQtWhatItDoesNotWrite) {
  QImage withText = Seal(QImage::Format_RGB32, 20, 0xFFFFFFFF);
  withText.setText(QStringLiteral("Title"), QStringLiteral("seal"));
  EXPECT_FALSE(WriteFastPng(withText));
  EXPECT_FALSE(WriteFastPng(Seal(QImage::Format_RGB16, 20, 0xFFFFFFFF)));
  EXPECT_TRUE(WriteFastPng(Seal(QImage::Format_RGB888, 20, 0xFFFFFFFF)));
  // The text is kept, as Qt's writer keeps it.
  EXPECT_EQ(Decode(OurPng(withText)).text(QStringLiteral("Title")), QStringLiteral("seal"));
}

}  // namespace
}  // namespace sealmaker::picture
