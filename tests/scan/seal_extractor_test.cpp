// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/seal_extractor.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "synthetic_scan.h"

namespace sealmaker::scan {
namespace {

using testing::kScanDpi;
using testing::MakeScan;
using testing::PressedSeal;
using testing::SyntheticScan;

// How well one extracted seal matches the truth of its scan.
struct Match {
  double overlap = 0.0;     // intersection over union of alpha above one half
  double printLeft = 0.0;   // black print kept as seal, relative to the seal's pixels
  double widthRatio = 0.0;  // the seal's width by its own box, over the truth's
  double heightRatio = 0.0;
};

Match Compare(const SyntheticScan& truth, const ExtractedSeal& seal) {
  const int width = truth.scan.width();
  long long both = 0, either = 0, print = 0, sealPixels = 0;
  for (int y = 0; y < truth.scan.height(); ++y) {
    for (int x = 0; x < width; ++x) {
      const QPoint inPicture = QPoint(x, y) - seal.place.topLeft();
      const bool found =
          seal.picture.rect().contains(inPicture) && qAlpha(seal.picture.pixel(inPicture)) > 127;
      const std::size_t i = std::size_t(y) * width + x;
      // Only the truth within this seal's place counts: another seal on the page is not it.
      const bool isSeal = truth.seal[i] && seal.place.contains(x, y);
      both += found && isSeal;
      either += found || isSeal;
      sealPixels += isSeal;
      print += found && truth.print[i] && !truth.seal[i];
    }
  }
  Match match;
  match.overlap = either == 0 ? 0.0 : double(both) / double(either);
  match.printLeft = sealPixels == 0 ? 1.0 : double(print) / double(sealPixels);
  match.widthRatio = double(seal.inkBox.width()) / truth.sealBox.width();
  match.heightRatio = double(seal.inkBox.height()) / truth.sealBox.height();
  return match;
}

void ExpectGoodMatch(const SyntheticScan& truth, const ExtractedSeal& seal) {
  const Match match = Compare(truth, seal);
  EXPECT_GE(match.overlap, 0.9);
  EXPECT_LT(match.printLeft, 0.01);
  EXPECT_NEAR(match.widthRatio, 1.0, 0.02);
  EXPECT_NEAR(match.heightRatio, 1.0, 0.02);
}

struct DegradedCase {
  const char* name;
  std::function<QImage(QImage)> degrade;
  QStringList settings;
  double turnDegrees;
};

// The seal pressed over black print, then the page spoilt one way, as scans and photos spoil
// them.
TEST(SealExtractor, LiftsTheSealFromASpoiltScan) {
  const DegradedCase cases[] = {
      {"printed over black text", {}, {}, 0.0},
      {"blurred", testing::Blurred, {}, 0.0},
      {"with noise", testing::Noisy, {}, 0.0},
      {"JPEG at quality 60", testing::JpegQuality60, {}, 0.0},
      {"turned 7 degrees", {}, {}, 7.0},
      {"lit unevenly", testing::LitUnevenly, {}, 0.0},
      {"on yellowed paper", testing::Yellowed, {}, 0.0},
      {"blue ink", {}, {"Blue=True"}, 0.0},
  };
  for (const DegradedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SyntheticScan truth =
        MakeScan({900, 800}, {PressedSeal{c.settings, {150, 120}, c.turnDegrees}}, c.degrade);
    const SealExtractor extractor(truth.scan, kScanDpi);
    const std::vector<ExtractedSeal> seals = extractor.Seals({});
    ASSERT_EQ(seals.size(), 1u);
    EXPECT_EQ(seals[0].color, c.settings.isEmpty() ? InkColor::kRed : InkColor::kBlue);
    ExpectGoodMatch(truth, seals[0]);
  }
}

// All of the spoiling at once still gives the seal, if less exactly.
TEST(SealExtractor, LiftsTheSealFromAScanSpoiltEveryWay) {
  const DegradedCase cases[] = {
      {"everything at once",
       [](QImage page) {
         return testing::JpegQuality60(
             testing::Noisy(testing::Blurred(testing::LitUnevenly(testing::Yellowed(page)))));
       },
       {},
       7.0},
  };
  for (const DegradedCase& c : cases) {
    const SyntheticScan truth =
        MakeScan({900, 800}, {PressedSeal{c.settings, {150, 120}, c.turnDegrees}}, c.degrade);
    const std::vector<ExtractedSeal> seals = SealExtractor(truth.scan, kScanDpi).Seals({});
    ASSERT_EQ(seals.size(), 1u);
    const Match match = Compare(truth, seals[0]);
    EXPECT_GE(match.overlap, 0.8);
    EXPECT_LT(match.printLeft, 0.02);
    EXPECT_NEAR(match.widthRatio, 1.0, 0.02);
  }
}

TEST(SealExtractor, FindsTwoSealsOnOnePageInReadingOrder) {
  const SyntheticScan truth = MakeScan(
      {1400, 800},
      {PressedSeal{{}, {100, 150}}, PressedSeal{{"SpinEdit4=30", "SpinEdit5=30"}, {800, 100}}});
  const SealExtractor extractor(truth.scan, kScanDpi);
  const std::vector<ExtractedSeal> seals = extractor.Seals({});
  ASSERT_EQ(seals.size(), 2u);
  EXPECT_LT(seals[0].place.left(), seals[1].place.left());
  ExpectGoodMatch(truth, seals[0]);
  EXPECT_GE(Compare(truth, seals[1]).overlap, 0.9);
  EXPECT_LT(Compare(truth, seals[1]).printLeft, 0.01);
}

// The picture is the pure ink colour everywhere; only alpha varies, and paper is fully clear.
TEST(SealExtractor, DrawsInOnePureColourOverClearPaper) {
  const SyntheticScan truth = MakeScan({900, 800}, {PressedSeal{{}, {150, 120}}});
  const std::vector<ExtractedSeal> seals = SealExtractor(truth.scan, kScanDpi).Seals({});
  ASSERT_EQ(seals.size(), 1u);
  const QImage& picture = seals[0].picture;
  EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      ASSERT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), PureInkColor(InkColor::kRed).rgb());
      // Paper that shows nothing but paper is fully clear.
      if (truth.scan.pixel(seals[0].place.topLeft() + QPoint(x, y)) == qRgb(255, 255, 255)) {
        ASSERT_EQ(qAlpha(pixel), 0) << x << ", " << y;
      }
    }
  }
}

// Ink that is faint is kept faint: the alpha follows the density, not a cut.
TEST(SealExtractor, KeepsFadedInkFaded) {
  const auto faded = [](QImage page) {
    // The right half of the page pressed lightly: its ink half as dense.
    for (int y = 0; y < page.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
      for (int x = page.width() / 2; x < page.width(); ++x) {
        row[x] =
            qRgb((255 + qRed(row[x])) / 2, (255 + qGreen(row[x])) / 2, (255 + qBlue(row[x])) / 2);
      }
    }
    return page;
  };
  const SyntheticScan truth = MakeScan({900, 800}, {PressedSeal{{}, {150, 120}}}, faded);
  const std::vector<ExtractedSeal> seals = SealExtractor(truth.scan, kScanDpi).Seals({});
  ASSERT_EQ(seals.size(), 1u);
  const QImage& picture = seals[0].picture;
  // The ring's leftmost and rightmost stroke, across the middle row.
  const int y = seals[0].inkBox.center().y();
  const int edge = picture.width() * 15 / 100;
  int left = 0, right = 0;
  for (int x = 0; x < edge; ++x)
    left = std::max(left, qAlpha(picture.pixel(x, y)));
  for (int x = picture.width() - edge; x < picture.width(); ++x) {
    right = std::max(right, qAlpha(picture.pixel(x, y)));
  }
  EXPECT_GT(left, 230);
  EXPECT_GT(right, 90);
  EXPECT_LT(right, 170);
}

TEST(SealExtractor, FindsNoSealOnAPageOfPrintAlone) {
  const SyntheticScan truth = MakeScan({900, 800}, {}, testing::Yellowed);
  EXPECT_TRUE(SealExtractor(truth.scan, kScanDpi).Seals({}).empty());
}

// A red pen's underline is no seal, however long.
TEST(SealExtractor, TakesNoRedUnderlineForASeal) {
  const SyntheticScan truth = MakeScan({900, 800}, {}, [](QImage page) {
    QPainter painter(&page);
    painter.fillRect(QRect(60, 400, 700, 12), QColor(220, 20, 30));
    return page;
  });
  EXPECT_TRUE(SealExtractor(truth.scan, kScanDpi).Seals({}).empty());
}

// A higher threshold takes less as ink: the slider of the window moves the seal's edge.
TEST(SealExtractor, HigherThresholdKeepsLessInk) {
  const SyntheticScan truth = MakeScan({900, 800}, {PressedSeal{{}, {150, 120}}}, testing::Blurred);
  const SealExtractor extractor(truth.scan, kScanDpi);
  auto inked = [&extractor](double threshold) {
    ExtractionOptions options;
    options.threshold = threshold;
    const QImage picture = extractor.Seals(options).at(0).picture;
    long long count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x)
        count += qAlpha(picture.pixel(x, y)) > 0;
    }
    return count;
  };
  EXPECT_GT(inked(0.05), inked(0.3));
}

}  // namespace
}  // namespace sealmaker::scan
