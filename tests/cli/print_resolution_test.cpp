// SPDX-License-Identifier: GPL-3.0-or-later
// render --dpi for the round seal beyond its tab's range, and worn seals where they end up: the
// files of render, and a stamped document drawn by Poppler (pdftoppm) and MuPDF (mutool draw).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>

#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

constexpr double kMmPerInch = 25.4;

bool RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

class PrintResolution : public testing::CommandFixture {};

const QStringList kFortyTwo = {"--set", "width-mm=42", "--set", "height-mm=42"};

// Every picture format takes --dpi from 72 to 1200, whatever the dpi setting says, and the file
// of the seal without background records the DPI it was drawn at; the dpi setting keeps its range.
TEST_F(PrintResolution, RenderDrawsTheRoundSealAtAnyDpiForThatOutput) {
  struct Case {
    const char* output;
    const char* dpi;
    int side;
  };
  for (const Case& c : {Case{"r.png", "600", 992}, Case{"r.gif", "72", 119},
                        Case{"r.bmp", "1200", 1984}, Case{"r.png", "300", 496}}) {
    SCOPED_TRACE(std::string(c.output) + " at " + c.dpi);
    ASSERT_EQ(Run(QStringList{"render", "round"} + kFortyTwo +
                  QStringList{"--set", "dpi=150", "--dpi", c.dpi, "-o", Path(c.output)}),
              kExitDone)
        << err_.toStdString();
    EXPECT_EQ(QImage(Path(c.output)).size(), QSize(c.side, c.side));
  }
  ASSERT_EQ(
      Run(QStringList{"render", "round", "--transparent", "--dpi", "600", "-o", Path("t.png")} +
          kFortyTwo),
      kExitDone);
  EXPECT_NEAR(QImage(Path("t.png")).dotsPerMeterX() * 0.0254, 600, 0.5);

  EXPECT_EQ(Run({"render", "round", "--dpi", "1201", "-o", Path("no.png")}), kExitUsage);
  EXPECT_TRUE(err_.contains(QStringLiteral("--dpi takes a whole number from 72 to 1200")));
  EXPECT_EQ(Run({"render", "round", "--set", "dpi=600", "-o", Path("no.png")}), kExitError);
  EXPECT_FALSE(QFile::exists(Path("no.png")));
}

// Red ink covering at least half a pixel.
bool IsInk(QRgb pixel) {
  return qRed(pixel) >= 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// Stamped worn, the seal keeps its seed's wear in both renderers: it has less ink than the
// plain seal, none outside it, and the same seed stamps the same page.
TEST_F(PrintResolution, WornSealsStampAsTheyRender) {
  constexpr double kPointsPerMm = 72 / kMmPerInch;
  Write(
      "page.pdf",
      testing::TextPdf({testing::Page(QRectF(0, 0, 60 * kPointsPerMm, 60 * kPointsPerMm), 0, {})}));
  const QStringList worn = {"--set", "age=70",           "--set", "age-seed=5",
                            "--set", "security-lines=6", "--set", "rough-edge=60"};
  constexpr int kDpi = 300;
  struct Count {
    int ink = 0;
    int outside = 0;  // ink where the plain seal has none
  };
  QImage plain[2];
  const char* drawn[] = {"poppler.png", "mupdf.png"};
  for (const bool wear : {false, true}) {
    ASSERT_EQ(Run(QStringList{"stamp", Path("page.pdf"), "--shape", "round", "--page", "1", "--at",
                              "30,30", "-o", Path("stamped.pdf")} +
                  kFortyTwo + (wear ? worn : QStringList())),
              kExitDone)
        << err_.toStdString();
    ASSERT_TRUE(RunProgram("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile",
                                        Path("stamped.pdf"), Path("poppler")}));
    ASSERT_TRUE(RunProgram("mutool", {"draw", "-q", "-r", QString::number(kDpi), "-o",
                                      Path("mupdf.png"), Path("stamped.pdf"), "1"}));
    for (int r = 0; r < 2; ++r) {
      SCOPED_TRACE(drawn[r]);
      const QImage page =
          QImage(Path(QString::fromLatin1(drawn[r]))).convertToFormat(QImage::Format_RGB32);
      if (!wear) {
        plain[r] = page;
        continue;
      }
      ASSERT_EQ(page.size(), plain[r].size());
      Count after;
      Count before;
      for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
          before.ink += IsInk(plain[r].pixel(x, y));
          after.ink += IsInk(page.pixel(x, y));
          after.outside += IsInk(page.pixel(x, y)) && !IsInk(plain[r].pixel(x, y));
        }
      }
      EXPECT_LT(after.ink, before.ink * 95 / 100);
      EXPECT_GT(after.ink, before.ink / 2);
      EXPECT_LT(after.outside, before.ink / 1000);
    }
  }
  // The document's own dates differ from run to run; its page does not.
  ASSERT_EQ(Run(QStringList{"stamp", Path("page.pdf"), "--shape", "round", "--page", "1", "--at",
                            "30,30", "-o", Path("again.pdf")} +
                kFortyTwo + worn),
            kExitDone);
  ASSERT_TRUE(RunProgram("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile",
                                      Path("again.pdf"), Path("again")}));
  EXPECT_EQ(QImage(Path("again.png")), QImage(Path("poppler.png")));
}

}  // namespace
}  // namespace sealmaker::cli
