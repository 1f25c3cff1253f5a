// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_reading.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "picture/picture_error.h"
#include "scan/scan_error.h"

namespace sealmaker::scan {
namespace {

// Builds small pictures in memory, encodes them with Qt and hands the bytes to DecodeScan, so no
// sample files are needed. PageAt sets the resolution and Encoded writes the page in the chosen
// format. The tests then check the size and resolution read back, or the exception thrown for
// other content and for an oversized picture.
picture::Bytes Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return picture::Bytes(bytes.begin(), bytes.end());
}

QImage PageAt(double dpi) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Qt keeps the resolution in whole dots per metre: 300 dpi is 11811.02, stored as 11811, which
  // reads back as 299.9994. Hence the tolerance of 0.5 in the test.
  const int dotsPerMetre = int(std::lround(dpi * 100.0 / 2.54));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return image;
}

// Each format a scanner writes is read by its content with the resolution it states; a
// screen's default is no resolution.
TEST(ScanReading, ReadsEachScanFormatWithItsResolution) {
  const struct {
    const char* format;
    double dpi;
    double read;
  } cases[] = {
      {"JPG", 300, 300},  {"PNG", 600, 600}, {"BMP", 200, 200},
      {"TIFF", 300, 300}, {"PNG", 72, 0},    {"JPG", 96, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.dpi));
    const picture::Bytes bytes = Encoded(PageAt(c.dpi), c.format);
    const Scan scan = DecodeScan(bytes, QStringLiteral("scan"));
    EXPECT_EQ(scan.image.size(), QSize(40, 30));
    EXPECT_NEAR(scan.dpi, c.read, 0.5);
  }
}

TEST(ScanReading, RefusesWhatIsNoScan) {
  const picture::Bytes xpm = Encoded(PageAt(300), "XPM");
  const std::string text = "%PDF-1.7 not a picture";
  // Both inputs share one name, so the expected message quotes the name passed in, whatever the
  // bytes are.
  for (const picture::Bytes& bytes : {xpm, picture::Bytes(text.begin(), text.end())}) {
    try {
      DecodeScan(bytes, QStringLiteral("a.pdf"));
      ADD_FAILURE() << "read";
    } catch (const ScanError& error) {
      EXPECT_EQ(error.ErrorCode(), ScanErrorCode::kNotAScan);
      EXPECT_STREQ(error.what(), "Cannot read \"a.pdf\": it is no JPEG, PNG, BMP or TIFF picture");
    }
  }
}

// The size a file declares is checked before its pixels are decoded.
TEST(ScanReading, RefusesAPictureBeyondTheLimitsBeforeDecodingIt) {
  // One row of 20000 one-bit pixels takes 2500 bytes, so an oversized picture costs the test
  // little memory.
  QImage wide(20000, 1, QImage::Format_Mono);
  wide.fill(1);
  const picture::Bytes bytes = Encoded(wide, "PNG");
  EXPECT_THROW(DecodeScan(bytes, QStringLiteral("wide.png")), picture::PictureError);
}

}  // namespace
}  // namespace sealmaker::scan
