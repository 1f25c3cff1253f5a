// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthetic_scan.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <opencv2/imgproc.hpp>

#include "gfx/font_faces.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_settings.h"

namespace sealmaker::testing {
namespace {

// Draws a page and records where its ink lies, so that an extraction can be compared with a known
// answer. MakeScan multiplies black print and then the seals into a white page, and marks the same
// pictures in two masks by their alpha. The degradation runs last, so the masks describe the
// unspoilt page, and a degradation must keep the page's size and the place of its contents.
QImage SealPicture(const PressedSeal& pressed) {
  seal::RoundSealSettings settings = seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  seal::ApplySettingText(settings, *seal::FindRoundSetting(u"SpinEdit13"),
                         QString::number(kScanDpi));
  // Assignments run in order after the resolution is set, so a later one for the same setting
  // wins. Each must hold a known name and an equals sign, since the lookup is dereferenced and
  // parts[1] is read.
  for (const QString& assignment : pressed.settings) {
    const QStringList parts = assignment.split(u'=');
    seal::ApplySettingText(settings, *seal::FindRoundSetting(parts[0]), parts[1]);
  }
  QImage picture = seal::TransparentRoundSeal(settings, seal::PatternLibrary::Shared())
                       .convertToFormat(QImage::Format_ARGB32);
  // A turned picture grows to the box around its rotated corners, and topLeft then places that
  // larger box.
  if (pressed.turnDegrees != 0.0) {
    picture =
        picture.transformed(QTransform().rotate(pressed.turnDegrees), Qt::SmoothTransformation);
  }
  return picture;
}

// Black print: lines of 10-point text every 12 points, over the whole page.
QImage PrintLayer(QSize size) {
  QImage print(size, QImage::Format_ARGB32);
  print.fill(Qt::transparent);
  QPainter painter(&print);
  QFont font(gfx::DefaultSealFace());
  font.setPixelSize(10 * kScanDpi / 72);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Multiplying first matters in integers: 12 * 300 / 72 is 50 pixels, while 12 / 72 taken first
  // would be 0 and the loop would never advance.
  const int lineStep = 12 * kScanDpi / 72;
  for (int y = lineStep; y < size.height(); y += lineStep) {
    painter.drawText(QPoint(20, y),
                     QStringLiteral("甲方乙方双方签订本合同一式两份具有同等法律效力 Contract 2027 "
                                    "甲方乙方双方签订本合同一式两份具有同等法律效力"));
  }
  return print;
}

// `page`'s channels multiplied by `ink`'s colour as far as its alpha reaches.
void PressInk(QImage& page, const QImage& ink, QPoint at) {
  for (int y = 0; y < ink.height(); ++y) {
    for (int x = 0; x < ink.width(); ++x) {
      const QPoint p = at + QPoint(x, y);
      if (!page.rect().contains(p)) continue;
      const QRgb i = ink.pixel(x, y);
      const double a = qAlpha(i) / 255.0;
      const QRgb o = page.pixel(p);
      auto channel = [a](int paper, int inkValue) {
        // Paper 200 under ink 100 at alpha 0.5 gives 200 * (0.5 + 0.5 * 100 / 255) = 139. Black
        // print stays 0 under any seal.
        return int(std::lround(paper * (1.0 - a + a * inkValue / 255.0)));
      };
      page.setPixel(p, qRgb(channel(qRed(o), qRed(i)), channel(qGreen(o), qGreen(i)),
                            channel(qBlue(o), qBlue(i))));
    }
  }
}

void MarkInk(std::vector<bool>& mask, QSize size, const QImage& ink, QPoint at, QRect* box) {
  for (int y = 0; y < ink.height(); ++y) {
    for (int x = 0; x < ink.width(); ++x) {
      const QPoint p = at + QPoint(x, y);
      // Ink that falls off the page is dropped before the mask is indexed; alpha 128 is the lowest
      // that counts.
      if (!QRect(QPoint(), size).contains(p) || qAlpha(ink.pixel(x, y)) <= 127) continue;
      mask[std::size_t(p.y()) * size.width() + p.x()] = true;
      if (box != nullptr) *box |= QRect(p, QSize(1, 1));
    }
  }
}

// Wraps the image's own pixels without copying, so the matrix writes into the page and must not
// outlive it. bits() detaches a shared image first, which leaves the caller's copy untouched.
cv::Mat MatOf(QImage& page) {
  return cv::Mat(page.height(), page.width(), CV_8UC4, page.bits(),
                 std::size_t(page.bytesPerLine()));
}

}  // namespace

SyntheticScan MakeScan(QSize size, const std::vector<PressedSeal>& seals,
                       const std::function<QImage(QImage)>& degrade) {
  SyntheticScan result;
  result.seal.assign(std::size_t(size.width()) * size.height(), false);
  result.print = result.seal;
  QImage page(size, QImage::Format_RGB32);
  page.fill(Qt::white);
  const QImage print = PrintLayer(size);
  PressInk(page, print, {});
  MarkInk(result.print, size, print, {}, nullptr);
  for (std::size_t i = 0; i < seals.size(); ++i) {
    const QImage picture = SealPicture(seals[i]);
    PressInk(page, picture, seals[i].topLeft);
    QRect box;
    MarkInk(result.seal, size, picture, seals[i].topLeft, &box);
    if (i == 0) result.sealBox = box;
  }
  // A degradation may return a new image in another format, so the format and the resolution are
  // set after it.
  if (degrade) page = degrade(page).convertToFormat(QImage::Format_RGB32);
  const int dotsPerMetre = int(std::lround(kScanDpi * 100.0 / 2.54));
  page.setDotsPerMeterX(dotsPerMetre);
  page.setDotsPerMeterY(dotsPerMetre);
  result.scan = page;
  return result;
}

QImage Blurred(QImage page) {
  cv::Mat mat = MatOf(page);
  cv::GaussianBlur(mat, mat, {0, 0}, 1.0);
  return page;
}

QImage Noisy(QImage page) {
  cv::Mat mat = MatOf(page);
  // Signed 16-bit values hold negative noise, and sums outside 0..255, until the last conversion.
  cv::Mat noise(mat.size(), CV_16SC4);
  // randn draws from this generator, so a fixed state gives the same grain on each run.
  cv::theRNG().state = 20270103;
  cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(8));
  cv::Mat wide;
  mat.convertTo(wide, CV_16SC4);
  wide += noise;
  wide.convertTo(mat, CV_8UC4);  // saturating: stays 0..255
  return page;
}

QImage JpegQuality60(QImage page) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "JPG", 60);
  return QImage::fromData(bytes, "JPG");
}

QImage LitUnevenly(QImage page) {
  for (int y = 0; y < page.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      // Dividing by width - 1 brings the last column down to 0.6; the page must be at least two
      // pixels wide.
      const double light = 1.0 - 0.4 * x / (page.width() - 1);
      row[x] =
          qRgb(int(qRed(row[x]) * light), int(qGreen(row[x]) * light), int(qBlue(row[x]) * light));
    }
  }
  return page;
}

QImage Tinted(QImage page, QRgb paper) {
  for (int y = 0; y < page.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      // White becomes the paper colour itself and black stays black; a blue of 100 on paper of 178
      // gives 100 * 178 / 255 = 69.
      row[x] = qRgb(qRed(row[x]) * qRed(paper) / 255, qGreen(row[x]) * qGreen(paper) / 255,
                    qBlue(row[x]) * qBlue(paper) / 255);
    }
  }
  return page;
}

QImage Yellowed(QImage page) {
  return Tinted(std::move(page), qRgb(245, 228, 178));
}

}  // namespace sealmaker::testing
