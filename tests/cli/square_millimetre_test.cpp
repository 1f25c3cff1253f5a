// SPDX-License-Identifier: GPL-3.0-or-later
// The square seal in millimetres, measured where it ends up: its pictures at their dpi, its SVG
// drawn by Qt SVG, and a stamped document drawn by Poppler (pdftoppm) and MuPDF (mutool draw).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <cmath>
#include <optional>

#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kToleranceMm = 0.1;

// Red ink covering at least half a pixel: its green falls below half on white. Black page text
// has no red, so it is never taken for the seal.
bool IsInk(QRgb pixel) {
  return qRed(pixel) >= 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// The box of the ink of `image` inside `within`, in pixels; nothing when it has none.
std::optional<QRect> InkBox(const QImage& image, const QRect& within) {
  QRect box;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (IsInk(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
    }
  }
  if (box.isNull()) return std::nullopt;
  return box;
}

// What a picture of a square seal measures, in millimetres at `dpi`: the frame's outer edges,
// and how far the text's ink box lies from the frame's centre.
struct Measured {
  QSizeF sizeMm;
  QPointF textOffsetMm;
};

std::optional<Measured> Measure(const QImage& picture, double dpi) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const std::optional<QRect> frame = InkBox(image, image.rect());
  if (!frame) return std::nullopt;
  // The frame's thickness is the ink run from its left edge along its middle row; the text lies
  // inside it, past a pixel of antialiasing.
  const int middle = frame->center().y();
  int thickness = 0;
  while (IsInk(image.pixel(frame->left() + thickness, middle)))
    ++thickness;
  const int inset = thickness + 2;
  const std::optional<QRect> text = InkBox(image, frame->adjusted(inset, inset, -inset, -inset));
  if (!text) return std::nullopt;
  const double mmPerPixel = kMmPerInch / dpi;
  const QPointF offset = QRectF(*text).center() - QRectF(*frame).center();
  return Measured{QSizeF(frame->width(), frame->height()) * mmPerPixel, offset * mmPerPixel};
}

void ExpectMeasures(const std::optional<Measured>& measured, const QSizeF& sizeMm) {
  ASSERT_TRUE(measured.has_value());
  EXPECT_NEAR(measured->sizeMm.width(), sizeMm.width(), kToleranceMm);
  EXPECT_NEAR(measured->sizeMm.height(), sizeMm.height(), kToleranceMm);
  EXPECT_NEAR(measured->textOffsetMm.x(), 0, kToleranceMm);
  EXPECT_NEAR(measured->textOffsetMm.y(), 0, kToleranceMm);
}

QString Preset(const char* name) {
  return QDir(QStringLiteral(SEALMAKER_PRESETS_DIR)).filePath(QString::fromLatin1(name));
}

// A program's run; false when it is missing or fails.
bool RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

class SquareMillimetres : public testing::CommandFixture {};

struct PresetCase {
  const char* file;
  QSizeF sizeMm;
};
const PresetCase kPresets[] = {
    {"personal-18mm.json", {18, 18}},
    {"personal-20mm.json", {20, 20}},
    {"personal-25mm.json", {25, 25}},
    {"rectangle-50x30mm.json", {50, 30}},
};

// Each preset draws the seal its name gives: that many pixels at its 600 dpi and at --dpi, the
// frame measuring its millimetres and the text centred in it.
TEST_F(SquareMillimetres, PresetsMeasureTheirNamesAtEveryDpi) {
  // Every square preset is measured here.
  QStringList listed;
  for (const PresetCase& preset : kPresets)
    listed << QString::fromLatin1(preset.file);
  EXPECT_EQ(QDir(QStringLiteral(SEALMAKER_PRESETS_DIR))
                .entryList({"personal-*.json", "rectangle-*.json"}, QDir::Files, QDir::Name),
            listed);
  for (const PresetCase& preset : kPresets) {
    for (const int dpi : {600, 300, 1200}) {
      SCOPED_TRACE(std::string(preset.file) + " at " + std::to_string(dpi));
      QStringList arguments = {"render", "square", "-t", Preset(preset.file), "-o", Path("s.png")};
      if (dpi != 600) arguments << "--dpi" << QString::number(dpi);
      ASSERT_EQ(Run(arguments), kExitDone) << err_.toStdString();
      const QImage picture(Path("s.png"));
      EXPECT_EQ(picture.size(),
                QSize(static_cast<int>(std::lround(preset.sizeMm.width() / kMmPerInch * dpi)),
                      static_cast<int>(std::lround(preset.sizeMm.height() / kMmPerInch * dpi))));
      EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, dpi, 0.5);
      ExpectMeasures(Measure(picture, dpi), preset.sizeMm);
    }
  }
}

TEST_F(SquareMillimetres, TwentyMillimetresAre472PixelsAt600Dpi) {
  ASSERT_EQ(Run({"render", "square", "--set", "size-mm=20", "--dpi", "600", "-o", Path("s.png")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_EQ(QImage(Path("s.png")).size(), QSize(472, 472));
}

// The SVG is sized in millimetres with the millimetre as its unit; drawn by Qt SVG at 600 dpi its
// frame measures them.
TEST_F(SquareMillimetres, SvgMeasuresItsMillimetres) {
  for (const PresetCase& preset : kPresets) {
    SCOPED_TRACE(preset.file);
    ASSERT_EQ(Run({"render", "square", "-t", Preset(preset.file), "-o", Path("s.svg")}), kExitDone)
        << err_.toStdString();
    QSvgRenderer svg(Path("s.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF(), QRectF(QPointF(0, 0), preset.sizeMm));
    // A margin of white around it, so that the frame's edges are found inside the picture.
    constexpr double kDpi = 600;
    constexpr int kMargin = 20;
    const QSizeF pixels = preset.sizeMm / kMmPerInch * kDpi;
    QImage picture(pixels.toSize() + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    svg.render(&painter, QRectF(QPointF(kMargin, kMargin), pixels));
    painter.end();
    ExpectMeasures(Measure(picture, kDpi), preset.sizeMm);
  }
}

// Stamped on a page and drawn by both renderers readers use, the seal measures its millimetres.
TEST_F(SquareMillimetres, StampedSealMeasuresItsMillimetresInPopplerAndMuPdf) {
  // A 90 x 60 mm page with nothing on it but the seal at its centre.
  constexpr double kPointsPerMm = 72 / kMmPerInch;
  Write(
      "page.pdf",
      testing::TextPdf({testing::Page(QRectF(0, 0, 90 * kPointsPerMm, 60 * kPointsPerMm), 0, {})}));
  constexpr int kDpi = 600;
  for (const PresetCase& preset : kPresets) {
    SCOPED_TRACE(preset.file);
    ASSERT_EQ(Run({"stamp", Path("page.pdf"), "-t", Preset(preset.file), "--page", "1", "--at",
                   "45,30", "-o", Path("stamped.pdf")}),
              kExitDone)
        << err_.toStdString();
    ASSERT_TRUE(RunProgram("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile",
                                        Path("stamped.pdf"), Path("poppler")}));
    ASSERT_TRUE(RunProgram("mutool", {"draw", "-q", "-r", QString::number(kDpi), "-o",
                                      Path("mupdf.png"), Path("stamped.pdf"), "1"}));
    for (const char* drawn : {"poppler.png", "mupdf.png"}) {
      SCOPED_TRACE(drawn);
      ExpectMeasures(Measure(QImage(Path(QString::fromLatin1(drawn))), kDpi), preset.sizeMm);
    }
  }
}

// A template or seal file written from a square seal gives back that seal: until its controls
// change them, the frame keeps start values of its own (16, 19, 88 x 94 with a pen of 5) that
// the controls (18, 18, 88 x 88, 4) do not show, and a file of the controls' values drew another
// seal (a frame of 84 x 84 pixels for one of 85 x 90).
TEST_F(SquareMillimetres, SavedFilesGiveBackTheSealDrawn) {
  const QStringList seals[] = {
      {},
      {"--set", "frame-height=120"},
      {"--set", "frame-pen=6", "--set", "frame-left=20"},
      {"--set", "size-mm=20", "--set", "columns=right-to-left"},
  };
  for (const QStringList& seal : seals) {
    SCOPED_TRACE(seal.join(' ').toStdString());
    ASSERT_EQ(Run(QStringList{"render", "square"} + seal + QStringList{"-o", Path("direct.gif")}),
              kExitDone);
    const bool millimetres = seal.contains(QStringLiteral("size-mm=20"));
    // A template keeps no millimetres: those seals go to seal files only.
    for (const char* file : {"saved.tpl", "saved.json"}) {
      if (millimetres && QLatin1StringView(file).endsWith(u".tpl")) continue;
      SCOPED_TRACE(file);
      const QString saved = Path(QString::fromLatin1(file));
      ASSERT_EQ(Run(QStringList{"template", "square"} + seal + QStringList{"-o", saved}), kExitDone)
          << err_.toStdString();
      ASSERT_EQ(Run({"render", "square", "-t", saved, "-o", Path("reopened.gif")}), kExitDone)
          << err_.toStdString();
      QFile direct(Path("direct.gif"));
      QFile reopened(Path("reopened.gif"));
      ASSERT_TRUE(direct.open(QIODevice::ReadOnly) && reopened.open(QIODevice::ReadOnly));
      EXPECT_EQ(direct.readAll(), reopened.readAll());
    }
  }
}

// Sizes and thicknesses that are none are refused by name, and nothing is written.
TEST_F(SquareMillimetres, MillimetresThatAreNoneAreRefused) {
  const struct {
    QStringList sets;
    const char* message;
  } cases[] = {
      {{"size-mm=abc"}, "size-mm takes W or WxH"},
      {{"size-mm=4"}, "size-mm takes W or WxH"},
      {{"size-mm=20x201"}, "size-mm takes W or WxH"},
      {{"size-mm=20", "frame-mm=6"}, "frame-mm takes a thickness"},
      {{"size-mm=20", "frame-mm=0"}, "frame-mm takes a thickness"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sets.join(' ').toStdString());
    QStringList arguments = {"render", "square"};
    for (const QString& set : c.sets)
      arguments << "--set" << set;
    EXPECT_EQ(Run(arguments + QStringList{"-o", Path("no.png")}), kExitError);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("no.png")));
  }
  EXPECT_EQ(Run({"render", "square", "--dpi", "50", "-o", Path("no.png")}), kExitUsage);
  EXPECT_TRUE(err_.contains(QStringLiteral("--dpi takes a whole number from 72 to 1200")));
}

}  // namespace
}  // namespace sealmaker::cli
