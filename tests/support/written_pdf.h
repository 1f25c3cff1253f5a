// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <vector>

namespace sealmaker::testing {

// Documents with a real text layer, as an office program writes them: Qt's PDF writer sets each
// run of text in an embedded CJK font (Noto Serif CJK, which the set-up installs) with a table
// from its glyphs back to Unicode, as a reader extracts them. It needs no office suite on the test
// machine, and the test knows exactly where each run of text went.

// A run of text, drawn at once: its baseline's left end in millimetres from the top-left corner
// of the page as written (before its /Rotate turns it).
struct WrittenRun {
  QString text;
  QPointF baselineMm;
};

struct WrittenPage {
  QSizeF sizeMm{210, 297};
  std::vector<WrittenRun> runs;
  int rotate = 0;        // the page's /Rotate, set after writing
  QRectF cropMm;         // the page's /CropBox on the page as written, set after writing; none
                         // when empty
  bool scanned = false;  // a picture of text, as a scan is, and no text at all
};

inline constexpr double kWrittenFontPoints = 12;
inline constexpr double kMmPerPoint = 25.4 / 72;

class WrittenPdf {
 public:
  explicit WrittenPdf(std::vector<WrittenPage> pages) : pages_(std::move(pages)) {
    QBuffer buffer(&bytes_);
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setResolution(72);  // a device unit is a point
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setPageSize(QPageSize(pages_.front().sizeMm, QPageSize::Millimeter));
      QPainter painter(&writer);
      QFont font(QStringLiteral("Noto Serif CJK SC"));
      font.setPointSizeF(kWrittenFontPoints);
      painter.setFont(font);
      const QFontMetricsF metrics(font, &writer);
      for (std::size_t p = 0; p < pages_.size(); ++p) {
        if (p > 0) {
          writer.setPageSize(QPageSize(pages_[p].sizeMm, QPageSize::Millimeter));
          writer.newPage();
        }
        runs_.emplace_back();
        if (pages_[p].scanned) DrawScan(painter);
        for (const WrittenRun& run : pages_[p].runs) {
          const QPointF baseline = run.baselineMm / kMmPerPoint;
          painter.drawText(baseline, run.text);
          runs_.back().push_back({baseline, metrics.ascent(), metrics.descent(), {}});
          for (qsizetype i = 0; i <= run.text.size(); ++i)
            runs_.back().back().edges.push_back(metrics.horizontalAdvance(run.text.left(i)));
        }
      }
    }
    Rotate();
  }

  const QByteArray& Bytes() const { return bytes_; }

  // The text box of `length` characters from `from` of run `run` on page `page`, as a reader
  // shows the page: the characters' advances across, the font's ascent and descent up and down,
  // in millimetres from the top-left corner of the page as shown.
  QRectF BoxMm(int page, int run, int from, int length) const {
    const Run& r = runs_[static_cast<std::size_t>(page)][static_cast<std::size_t>(run)];
    const QRectF written(
        r.baseline.x() + r.edges[static_cast<std::size_t>(from)], r.baseline.y() - r.ascent,
        r.edges[static_cast<std::size_t>(from + length)] - r.edges[static_cast<std::size_t>(from)],
        r.ascent + r.descent);
    return Shown(page, written);
  }
  // The whole run.
  QRectF BoxMm(int page, int run) const {
    const WrittenRun& r =
        pages_[static_cast<std::size_t>(page)].runs[static_cast<std::size_t>(run)];
    return BoxMm(page, run, 0, static_cast<int>(r.text.size()));
  }

 private:
  struct Run {
    QPointF baseline;  // points on the page as written
    double ascent;
    double descent;
    std::vector<double> edges;  // the advance up to each character, points
  };

  // A grey picture of lines of "text": ink, but nothing a reader can extract.
  static void DrawScan(QPainter& painter) {
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter lines(&scan);
    for (int y = 20; y < 300; y += 30)
      lines.fillRect(20, y, 360, 8, Qt::darkGray);
    lines.end();
    painter.drawImage(QRectF(40, 40, 400, 300), scan);
  }

  // Written points to shown millimetres, from the crop box's corner: a clockwise turn of 90 degrees
  // brings the page's left edge to the top, so what was x across is y down, and what was y down is
  // measured back from the right.
  QRectF Shown(int page, const QRectF& uncropped) const {
    const WrittenPage& p = pages_[static_cast<std::size_t>(page)];
    // A crop box moves the corner positions are measured from, and the edges turns go by.
    const QRectF crop = p.cropMm.isEmpty() ? QRectF(QPointF(), p.sizeMm) : p.cropMm;
    const QSizeF size = crop.size() / kMmPerPoint;
    const QRectF written = uncropped.translated(-crop.topLeft() / kMmPerPoint);
    QRectF shown = written;
    switch (((p.rotate % 360) + 360) % 360) {
      case 90:
        shown = QRectF(size.height() - written.bottom(), written.left(), written.height(),
                       written.width());
        break;
      case 180:
        shown = QRectF(size.width() - written.right(), size.height() - written.bottom(),
                       written.width(), written.height());
        break;
      case 270:
        shown = QRectF(written.top(), size.width() - written.right(), written.height(),
                       written.width());
        break;
      default:
        break;
    }
    return {shown.x() * kMmPerPoint, shown.y() * kMmPerPoint, shown.width() * kMmPerPoint,
            shown.height() * kMmPerPoint};
  }

  // The pages' turns and crop boxes, which Qt's writer does not write.
  void Rotate() {
    bool turned = false;
    for (const WrittenPage& page : pages_)
      turned = turned || page.rotate != 0 || !page.cropMm.isEmpty();
    if (!turned) return;
    QPDF pdf;
    pdf.processMemoryFile("written", bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (pages_[i].rotate != 0) pages[i].rotatePage(pages_[i].rotate, false);
      if (const QRectF crop = pages_[i].cropMm; !crop.isEmpty()) {
        // User space runs up from the bottom of the page as written.
        const double height = pages_[i].sizeMm.height() / kMmPerPoint;
        pages[i].getObjectHandle().replaceKey(
            "/CropBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                            crop.left() / kMmPerPoint, height - crop.bottom() / kMmPerPoint,
                            crop.right() / kMmPerPoint, height - crop.top() / kMmPerPoint)));
      }
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    bytes_ = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                        static_cast<qsizetype>(buffer->getSize()));
  }

  std::vector<WrittenPage> pages_;
  QByteArray bytes_;
  std::vector<std::vector<Run>> runs_;
};

}  // namespace sealmaker::testing
