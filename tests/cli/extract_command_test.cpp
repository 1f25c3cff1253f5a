// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "scan/synthetic_scan.h"
#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using testing::kScanDpi;
using testing::MakeScan;
using testing::PressedSeal;

// Presses synthetic seals of known size on a scan, or stamps one on a PDF page, runs extract and
// measures in millimetres what comes back. WriteScan puts the input in the temporary directory,
// Written lists the results, and InkWidthMm turns their ink into a width on paper. Written looks
// for names that begin with "seal", so outputs are named that way and inputs are not. The statuses
// are plain numbers here: 0 for success, 1 for a failed extraction, 2 for a usage mistake.
class ExtractCommand : public testing::CommandFixture {
 protected:
  // EXPECT is used because gtest's ASSERT macros need a function that returns void. The name's
  // extension picks the file format.
  QString WriteScan(const QImage& scan, const QString& name) {
    EXPECT_TRUE(scan.save(Path(name)));
    return Path(name);
  }
  QStringList Written() const { return QDir(dir_.path()).entryList({"seal*"}, QDir::Files); }
};

// The width of a picture's ink (alpha of at least one half) on paper, by the resolution it
// states.
double InkWidthMm(const QImage& picture) {
  // The start values lie outside the picture, so the first ink pixel replaces both. With no ink
  // the result is negative and fails the width checks.
  int left = picture.width(), right = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qAlpha(picture.pixel(x, y)) < 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // Both end columns count, hence the + 1: ink from column 100 to 571 is 472 pixels, and at 11811
  // dots per metre that is 472 / 11.811 = 39.96 mm.
  return (right - left + 1) / (picture.dotsPerMeterX() / 1000.0);
}

TEST_F(ExtractCommand, WritesEachSealAtItsSizeOnPaper) {
  const testing::SyntheticScan two = MakeScan(
      {1400, 800},
      {PressedSeal{{}, {100, 150}}, PressedSeal{{"SpinEdit4=30", "SpinEdit5=30"}, {800, 100}}});
  const testing::SyntheticScan one = MakeScan({900, 800}, {PressedSeal{{}, {150, 120}}});
  // The expected width comes from the box of the seal as pressed, converted from pixels, and not
  // from the nominal 40 mm.
  const double firstMm = two.sealBox.width() * 25.4 / kScanDpi;
  const QString scan = WriteScan(two.scan, QStringLiteral("two.png"));
  ASSERT_EQ(Run({"extract", scan, "-o", Path("seal{n}.png")}), 0) << err_.toStdString();
  EXPECT_EQ(Written(), QStringList({"seal1.png", "seal2.png"}));
  const QImage first(Path("seal1.png"));
  const QImage second(Path("seal2.png"));
  EXPECT_EQ(first.format(), QImage::Format_ARGB32);
  // The widths also tell the seals apart: seal1 has to be the 40 mm one and seal2 the 30 mm one,
  // 30 / 40 of the first, each within 2 percent.
  EXPECT_NEAR(InkWidthMm(first), firstMm, firstMm * 0.02);
  EXPECT_NEAR(InkWidthMm(second), firstMm * 30 / 40, firstMm * 30 / 40 * 0.02);

  // A scan that states no scanner's resolution: its seal's size given, or no picture.
  QImage unstated = one.scan;
  // 72 / 0.0254 = 2834.6, rounded to 2835. The file does state a resolution, but extract must not
  // take this one for a scanner's.
  unstated.setDotsPerMeterX(2835);  // 72 dpi
  unstated.setDotsPerMeterY(2835);
  const QString photo = WriteScan(unstated, QStringLiteral("photo.png"));
  EXPECT_EQ(Run({"extract", photo, "-o", Path("sealA.png")}), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("--diameter-mm"))) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("sealA.png")));
  // The given 40 mm now sets the scale, and 0.8 mm is 2 percent of it.
  ASSERT_EQ(Run({"extract", photo, "-o", Path("sealA.png"), "--diameter-mm", "40"}), 0);
  EXPECT_NEAR(InkWidthMm(QImage(Path("sealA.png"))), 40.0, 0.8);
}

TEST_F(ExtractCommand, FindsNoSealOnAPageWithoutOneAndWritesNothing) {
  // Saved as JPEG, so the blank page also carries the format's compression noise.
  const QString scan = WriteScan(MakeScan({900, 800}, {}).scan, QStringLiteral("page.jpg"));
  EXPECT_EQ(Run({"extract", scan, "-o", Path("seal{n}.png")}), 1);
  EXPECT_EQ(err_, QStringLiteral("sealmaker: no seal found in the picture: no red or blue "
                                 "impression large enough\n"));
  EXPECT_TRUE(Written().isEmpty());
}

// Two seals need {n}: the second would replace the first.
TEST_F(ExtractCommand, RefusesOneNameForTwoSeals) {
  const QString scan = WriteScan(
      MakeScan({1400, 800}, {PressedSeal{{}, {100, 150}}, PressedSeal{{}, {800, 100}}}).scan,
      QStringLiteral("two.png"));
  EXPECT_EQ(Run({"extract", scan, "-o", Path("seal.png")}), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("2 seals found"))) << err_.toStdString();
  // Not even the first seal may be left behind.
  EXPECT_TRUE(Written().isEmpty());
}

TEST_F(ExtractCommand, AnswersMistakesWithTheUsage) {
  // scan.png does not exist, so these mistakes have to be found before the scan is opened.
  const struct {
    QStringList arguments;
    const char* message;
  } cases[] = {
      {{"extract", "scan.png"}, "extract takes one SCAN and -o 'OUT/{n}.png'"},
      {{"extract", "scan.png", "-o", "s.jpg"}, "extract writes .png pictures, not \"s.jpg\""},
      {{"extract", "scan.png", "-o", "s.png", "--color", "green"},
       "--color takes red, blue or auto, not \"green\""},
      {{"extract", "scan.png", "-o", "s.png", "--dpi", "0"},
       "--dpi takes a number above 0, not \"0\""},
      {{"extract", "scan.png", "-o", "s.png", "--dpi", "300", "--diameter-mm", "40"},
       "--dpi and --diameter-mm say the same; give one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_TRUE(
        err_.startsWith(QStringLiteral("sealmaker: ") + QString::fromUtf8(c.message) + u'\n'))
        << err_.toStdString();
  }
}

}  // namespace
}  // namespace sealmaker::cli

namespace sealmaker::cli {
namespace {

// A PDF document's page is drawn as a 300 dpi scan: the seal stamped on it comes back at its
// size on paper. --page picks the page; a page the document lacks and --page for a picture are
// refused, writing nothing.
TEST_F(ExtractCommand, LiftsTheSealFromAPdfPage) {
  // Two copies of the same page: once page 2 is stamped, the seal is all that sets them apart.
  Write("contract.pdf", testing::TextPdf(std::vector<testing::TextPage>(
                            2, testing::Page(testing::kA4Points, 0, testing::ContractLines(5)))));
  ASSERT_EQ(Run({"stamp", Path("contract.pdf"), "--shape", "round", "--page", "2", "--at",
                 "100,120", "-o", Path("stamped.pdf")}),
            0)
      << err_.toStdString();
  // Without --page the first page is searched, and that one has no seal.
  EXPECT_EQ(Run({"extract", Path("stamped.pdf"), "-o", Path("sealA.png")}), 1);
  EXPECT_TRUE(err_.contains("no seal found")) << err_.toStdString();
  ASSERT_EQ(Run({"extract", Path("stamped.pdf"), "--page", "2", "-o", Path("sealB.png")}), 0)
      << err_.toStdString();
  EXPECT_EQ(Written(), QStringList({"sealB.png"}));
  const QImage seal(Path("sealB.png"));
  // 300 / 0.0254 = 11811.02 dots per metre, which the file holds as a whole number, hence the
  // tolerance of 1.
  EXPECT_NEAR(seal.dotsPerMeterX(), 300 / 0.0254, 1);
  EXPECT_NEAR(InkWidthMm(seal), 40, 40 * 0.02);

  // Page 3 is a valid number that this document lacks, so the status is 1; page 0 cannot exist in
  // any document and is a usage mistake.
  const struct {
    QStringList arguments;
    int status;
    const char* message;
  } refusals[] = {
      {{"--page", "3"}, 1, "has 2 pages, no page 3"},
      {{"--page", "0"}, 2, "--page takes page numbers from 1"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(
        Run(QStringList{"extract", Path("stamped.pdf"), "-o", Path("sealC.png")} + c.arguments),
        c.status);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.message))) << err_.toStdString();
  }
  // Named picture.png so that Written, which is checked below, does not count it as a result.
  ASSERT_TRUE(QImage(Path("sealB.png")).save(Path("picture.png")));
  EXPECT_EQ(Run({"extract", Path("picture.png"), "--page", "1", "-o", Path("sealD.png")}), 2);
  EXPECT_TRUE(err_.contains("--page is a page of a PDF document")) << err_.toStdString();
  // Neither sealC.png nor sealD.png may have appeared after the refusals.
  EXPECT_EQ(Written(), QStringList({"sealB.png"}));
}

}  // namespace
}  // namespace sealmaker::cli
