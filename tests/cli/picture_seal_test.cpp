// SPDX-License-Identifier: GPL-3.0-or-later
// Picture seals (a transparent PNG, as extract writes one) stamped and signed by the stamp
// command, drawn by Poppler's pdftoppm and measured; and JSON seal files naming their picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <cmath>
#include <optional>

#include "cli/exit_status.h"
#include "picture/seal_picture_files.h"
#include "sign/test_pki.h"
#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using sign::testing::kTestPassword;
using sign::testing::MakePkcs12;
using sign::testing::Pki;

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerMm = 72 / kMmPerInch;
constexpr int kPictureDpi = 300;
constexpr int kPictureSide = 472;  // about 40 mm at kPictureDpi
constexpr double kRenderDpi = 600;
constexpr double kRingMm = 3;  // the ring's width on paper at the picture's own size

// A red ring touching the picture's edges on a transparent ground, antialiased as a lifted seal
// is: its hole and its corners must stay the page's. A block in the upper half of the hole shows
// which way up the picture lies.
QImage Ring() {
  QImage ring(kPictureSide, kPictureSide, QImage::Format_ARGB32);
  ring.fill(Qt::transparent);
  QPainter painter(&ring);
  painter.setRenderHint(QPainter::Antialiasing);
  const double pen = kRingMm / kMmPerInch * kPictureDpi;
  painter.setPen(QPen(QColor(230, 0, 18), pen));
  painter.drawEllipse(
      QRectF(0, 0, kPictureSide, kPictureSide).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
  // From a fifth to three tenths of the way down, a tenth wide.
  painter.fillRect(
      QRectF(0.45 * kPictureSide, 0.2 * kPictureSide, 0.1 * kPictureSide, 0.1 * kPictureSide),
      QColor(230, 0, 18));
  painter.end();
  return ring;
}

QByteArray Png(const QImage& image, int dpi) {
  const picture::Bytes bytes = picture::EncodePng(image, dpi);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// `png` without its pHYs chunk: a picture that states no size on paper (Qt's writer always
// writes one).
QByteArray WithoutPhys(QByteArray png) {
  const qsizetype type = png.indexOf("pHYs");
  EXPECT_GT(type, 0);
  return png.remove(type - 4, 4 + 4 + 9 + 4);  // length, type, data, CRC
}

bool RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

QString Pdfsig(const QString& path) {
  QProcess pdfsig;
  pdfsig.start(QStringLiteral("pdfsig"), {path});
  pdfsig.waitForFinished(60'000);
  return QString::fromUtf8(pdfsig.readAllStandardOutput() + pdfsig.readAllStandardError());
}

bool IsRed(QRgb pixel) {
  return qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The box of the red pixels of `page`, in millimetres at kRenderDpi.
QRectF RedBoxMm(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (IsRed(page.pixel(x, y))) box |= QRect(x, y, 1, 1);
    }
  }
  const double mm = kMmPerInch / kRenderDpi;
  return {box.x() * mm, box.y() * mm, box.width() * mm, box.height() * mm};
}

// The page's pixel at `mm` from its top-left corner.
QRgb PixelAtMm(const QImage& page, QPointF mm) {
  const QPointF pixel = mm / kMmPerInch * kRenderDpi;
  return page.pixel(pixel.toPoint());
}

class PictureSeal : public testing::CommandFixture {
 protected:
  void SetUp() override {
    Write("seal.png", Png(Ring(), kPictureDpi));
    Write("password.txt", QByteArray(kTestPassword) + "\n");
    Write("id.p12", MakePkcs12(Pki().signer.key.get(), Pki().signer.certificate.get(),
                               {Pki().ca.certificate.get()}));
    // A 100 x 100 mm page, a black bar across it from 58.5 to 61.5 mm below its top: under the
    // ring, clear of the ring's top, bottom, left and right.
    testing::TextPage page =
        testing::Page(QRectF(0, 0, 100 * kPointsPerMm, 100 * kPointsPerMm), 0, {});
    page.drawing = "0 g 0 " + QByteArray::number(38.5 * kPointsPerMm) + " " +
                   QByteArray::number(100 * kPointsPerMm) + " " +
                   QByteArray::number(3 * kPointsPerMm) + " re f\n";
    Write("page.pdf", testing::TextPdf({page}));
  }
  // Stamps the page with the seal centred, and draws the result.
  QImage StampAndDraw(const QStringList& seal) {
    const int status = Run(QStringList{"stamp", Path("page.pdf"), "--page", "1", "--at", "50,50",
                                       "-o", Path("stamped.pdf")} +
                           seal);
    EXPECT_EQ(status, kExitDone) << err_.toStdString();
    if (status != kExitDone) return {};
    EXPECT_TRUE(RunProgram("pdftoppm", {"-r", QString::number(kRenderDpi), "-png", "-singlefile",
                                        Path("stamped.pdf"), Path("drawn")}));
    return QImage(Path("drawn.png")).convertToFormat(QImage::Format_RGB32);
  }
};

// The picture's own size comes from its pHYs; --size-mm overrides it, keeping the proportions
// when it gives the width only. Signed, the seal is the signature's appearance at the same size.
TEST_F(PictureSeal, StampedAndSignedAtItsSizeOnPaper) {
  const double own = kPictureSide * kMmPerInch / kPictureDpi;
  const QStringList signing = {"--sign", Path("id.p12"), "--sign-password-file",
                               Path("password.txt")};
  struct Case {
    QStringList options;
    bool signs;
    QSizeF sizeMm;
  } cases[] = {
      {{}, false, {own, own}},
      {{}, true, {own, own}},
      {{"--size-mm", "30"}, false, {30, 30}},
      {{"--size-mm", "30x36"}, true, {30, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString() + (c.signs ? " signed" : ""));
    const QImage drawn = StampAndDraw(QStringList{"--seal-picture", Path("seal.png")} + c.options +
                                      (c.signs ? signing : QStringList{}));
    ASSERT_FALSE(drawn.isNull());
    const QRectF box = RedBoxMm(drawn);
    EXPECT_NEAR(box.width(), c.sizeMm.width(), 0.2);
    EXPECT_NEAR(box.height(), c.sizeMm.height(), 0.2);
    EXPECT_NEAR(box.center().x(), 50, 0.2);
    EXPECT_NEAR(box.center().y(), 50, 0.2);
    // The hole lets the paper through: the alpha is the picture's soft mask.
    EXPECT_EQ(PixelAtMm(drawn, {50, 50}), qRgb(255, 255, 255));
    EXPECT_TRUE(IsRed(PixelAtMm(drawn, {50, 50 - c.sizeMm.height() / 4})));
    if (c.signs) {
      const QString verdict = Pdfsig(Path("stamped.pdf"));
      EXPECT_TRUE(verdict.contains("Signature is Valid")) << verdict.toStdString();
      EXPECT_TRUE(verdict.contains("Total document signed")) << verdict.toStdString();
    }
  }
}

// As a drawn seal's, the picture's ink multiplies with the page by default: the bar under the
// ring stays black; painted normally, the ring covers it.
TEST_F(PictureSeal, InkMultipliesWithThePrintUnderIt) {
  // Where the bar crosses the middle of the ring, left of the centre.
  const double radius = kPictureSide * kMmPerInch / kPictureDpi / 2 - kRingMm / 2;
  const QPointF crossing(50 - std::sqrt(radius * radius - 10 * 10), 60);
  const struct {
    QStringList ink;
    bool black;
  } cases[] = {{{}, true}, {{"--ink", "multiply"}, true}, {{"--ink", "normal"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ink.join(' ').toStdString());
    const QImage drawn = StampAndDraw(QStringList{"--seal-picture", Path("seal.png")} + c.ink);
    ASSERT_FALSE(drawn.isNull());
    const QRgb pixel = PixelAtMm(drawn, crossing);
    if (c.black) {
      EXPECT_LT(qRed(pixel), 60) << std::hex << pixel;
    } else {
      EXPECT_TRUE(IsRed(pixel)) << std::hex << pixel;
    }
  }
}

// What stamp refuses of a picture seal, writing nothing.
TEST_F(PictureSeal, RefusedPicturesAndOptions) {
  Write("nosize.png", WithoutPhys(Png(Ring(), kPictureDpi)));
  Write("seal.jpg", [] {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    Ring().convertToFormat(QImage::Format_RGB32).save(&buffer, "jpeg");
    return jpeg;
  }());
  const struct {
    QStringList options;
    int status;
    const char* message;
  } cases[] = {
      {{"--seal-picture", Path("nosize.png")}, kExitError, "states no size on paper"},
      {{"--seal-picture", Path("seal.jpg")}, kExitError, "is no PNG picture"},
      {{"--seal-picture", Path("missing.png")}, kExitError, "missing.png"},
      {{"--seal-picture", Path("seal.png"), "--size-mm", "0"}, kExitUsage, "--size-mm takes"},
      {{"--seal-picture", Path("seal.png"), "--size-mm", "30x"}, kExitUsage, "--size-mm takes"},
      {{"--seal-picture", Path("seal.png"), "--size-mm", "2000"}, kExitError, "at most 1000 mm"},
      {{"--seal-picture", Path("seal.png"), "--shape", "round"}, kExitUsage, "without -t"},
      {{"--shape", "round", "--size-mm", "30"}, kExitUsage, "--size-mm is a picture seal's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    EXPECT_EQ(Run(QStringList{"stamp", Path("page.pdf"), "--page", "1", "--at", "50,50", "-o",
                              Path("stamped.pdf")} +
                  c.options),
              c.status);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("stamped.pdf")));
  }
  // Given its size, the picture without one is stamped.
  EXPECT_FALSE(StampAndDraw({"--seal-picture", Path("nosize.png"), "--size-mm", "40"}).isNull());
}

// A JSON seal file names its picture by a path within its own folder; any other path, which a
// seal file from someone else could use to make the program read another of the user's files,
// is refused and nothing is written.
TEST_F(PictureSeal, SealFileNamesAPictureWithinItsFolder) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("seals/sub"));
  Write("seals/seal.png", Png(Ring(), kPictureDpi));
  ASSERT_TRUE(QFile::link(Path("seal.png"), Path("seals/outside.png")));
  ASSERT_TRUE(QFile::link(Path("seals/seal.png"), Path("seals/sub/inside.png")));
  const struct {
    QByteArray json;
    const char* refusal;  // nullptr: stamped
  } cases[] = {
      {R"({"picture": "seal.png"})", nullptr},
      {R"({"picture": "sub/../seal.png"})", nullptr},
      {R"({"picture": "sub/inside.png"})", nullptr},
      {R"({"picture": "../seal.png"})", "is not in the seal file's folder"},
      {R"({"picture": "sub/../../seal.png"})", "is not in the seal file's folder"},
      {"{\"picture\": \"" + Path("seal.png").toUtf8() + "\"}", "is not in the seal file's folder"},
      {R"({"picture": "outside.png"})", "is not in the seal file's folder"},
      {R"({"picture": ""})", "is not in the seal file's folder"},
      {R"({"picture": 5})", "picture takes the picture seal's file name as a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.toStdString());
    QFile::remove(Path("stamped.pdf"));
    Write("seals/seal.json", c.json);
    if (c.refusal == nullptr) {
      const QImage drawn = StampAndDraw({"-t", Path("seals/seal.json")});
      ASSERT_FALSE(drawn.isNull());
      EXPECT_NEAR(RedBoxMm(drawn).width(), kPictureSide * kMmPerInch / kPictureDpi, 0.2);
      continue;
    }
    EXPECT_EQ(Run({"stamp", Path("page.pdf"), "-t", Path("seals/seal.json"), "--page", "1", "--at",
                   "50,50", "-o", Path("stamped.pdf")}),
              kExitError);
    EXPECT_TRUE(err_.contains(QLatin1StringView(c.refusal))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("stamped.pdf")));
  }
  // --size-mm sizes the file's picture too.
  Write("seals/seal.json", R"({"picture": "seal.png"})");
  const QImage drawn = StampAndDraw({"-t", Path("seals/seal.json"), "--size-mm", "25"});
  ASSERT_FALSE(drawn.isNull());
  EXPECT_NEAR(RedBoxMm(drawn).width(), 25, 0.2);
  // The drawn seals' readers do not take the key: such a file draws no round seal by mistake.
  EXPECT_EQ(Run({"render", "round", "-t", Path("seals/seal.json"), "-o", Path("round.png")}),
            kExitError);
  EXPECT_TRUE(err_.contains("picture")) << err_.toStdString();
}

}  // namespace
}  // namespace sealmaker::cli
