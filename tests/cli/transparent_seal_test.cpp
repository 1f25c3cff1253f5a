// SPDX-License-Identifier: GPL-3.0-or-later
// The seals without background: every pixel is the seal's colour at some coverage, never the
// colour mixed with the white the pictures were made over.
#include <gtest/gtest.h>

#include <QImage>

#include "support/command_fixture.h"

namespace sealmaker::cli {
namespace {

class TransparentSeal : public testing::CommandFixture {};

// The star of the round seal's centre pattern once left a row of pink (255, 156, 156) along the
// top edges of its arms: the pattern's own edge pixels, mixed with white, blitted as they were.
TEST_F(TransparentSeal, PixelsAreTheSealColourAtPartCoverage) {
  const struct {
    QStringList seal;
    QRgb colour;
  } cases[] = {
      {{"round"}, qRgb(255, 0, 0)},
      {{"round", "--set", "color=blue"}, qRgb(0, 0, 255)},
      {{"round", "--set", "SpinEdit13=200"}, qRgb(255, 0, 0)},
      {{"square", "--set", "size-mm=20"}, qRgb(255, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seal.join(' ').toStdString());
    ASSERT_EQ(
        Run(QStringList{"render"} + c.seal + QStringList{"--transparent", "-o", Path("t.png")}),
        kExitDone)
        << err_.toStdString();
    const QImage image = QImage(Path("t.png")).convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // Faint pixels carry too little to tell their colour from rounding.
        if (qAlpha(pixel) < 32) continue;
        const bool near = std::abs(qRed(pixel) - qRed(c.colour)) <= 24 &&
                          std::abs(qGreen(pixel) - qGreen(c.colour)) <= 24 &&
                          std::abs(qBlue(pixel) - qBlue(c.colour)) <= 24;
        if (!near && wrong++ == 0) first = QPoint(x, y);
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first.x() << "," << first.y() << ": " << std::hex
                        << image.pixel(first);
  }
}

}  // namespace
}  // namespace sealmaker::cli
