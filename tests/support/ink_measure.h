// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poppler-qt6.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <memory>

namespace sealmaker::testing {

// Where a seal's red ink lands on a page, as Poppler and MuPDF draw it: the measure of where a
// stamp went that trusts neither the stamper nor the text reader it placed the seal by.
class InkMeasure {
 public:
  explicit InkMeasure(double dpi = 150) : dpi_(dpi) {}

  // Clearly red pixels, which black text never gives.
  static bool IsInk(QRgb pixel) { return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 80; }

  // The bounding box of the ink, in millimetres on the page as shown; empty without ink.
  QRectF InkBoxMm(const QImage& page) const {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
      for (int x = 0; x < page.width(); ++x) {
        if (!IsInk(row[x])) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return {};
    const double perMm = dpi_ / 25.4;
    return QRectF(left / perMm, top / perMm, (right - left + 1) / perMm,
                  (bottom - top + 1) / perMm);
  }

  // Page `index` (from 0) of the document at `path` as Poppler draws it; null when it cannot.
  QImage Poppler(const QString& path, int index) const {
    const std::unique_ptr<::Poppler::Document> document = ::Poppler::Document::load(path);
    if (!document) return {};
    document->setRenderHint(::Poppler::Document::Antialiasing);
    const std::unique_ptr<::Poppler::Page> page = document->page(index);
    return page ? page->renderToImage(dpi_, dpi_).convertToFormat(QImage::Format_RGB32) : QImage();
  }

  // The same page as MuPDF draws it, through `picture`, a PNG file it may write.
  QImage MuPdf(const QString& path, int index, const QString& picture) const {
    QFile::remove(picture);
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"), {"draw", "-q", "-r", QString::number(dpi_), "-o",
                                            picture, path, QString::number(index + 1)});
    if (!mutool.waitForFinished(60'000) || mutool.exitStatus() != QProcess::NormalExit) return {};
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
  }

 private:
  double dpi_;
};

}  // namespace sealmaker::testing
