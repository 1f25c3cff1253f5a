// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sealmaker::testing {

// A small PDF written object by object, its cross-reference table computed, so a test states
// exactly what the document holds: boxes, rotation, text, links, form fields.
class PdfBuilder {
 public:
  // Adds an object and returns its number (from 1).
  int Add(const QByteArray& body) {
    objects_.push_back(body);
    return static_cast<int>(objects_.size());
  }
  // Reserves a number for an object set later, for objects that refer to each other.
  int Reserve() { return Add({}); }
  void Set(int number, const QByteArray& body) {
    objects_[static_cast<std::size_t>(number - 1)] = body;
  }
  static QByteArray Stream(const QByteArray& data, const QByteArray& entries = {}) {
    return "<< /Length " + QByteArray::number(data.size()) + " " + entries + " >>\nstream\n" +
           data + "\nendstream";
  }
  static QByteArray Ref(int number) { return QByteArray::number(number) + " 0 R"; }

  QByteArray Build(int root) const {
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      offsets.push_back(pdf.size());
      pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<int>(objects_.size() + 1)) +
           "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
      pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(objects_.size() + 1)) +
           " /Root " + Ref(root) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
  }

 private:
  std::vector<QByteArray> objects_;
};

inline constexpr QRectF kA4Points{0, 0, 595.276, 841.89};
inline constexpr QRectF kLetterPoints{0, 0, 612, 792};

struct TextPage {
  QRectF mediaBox = kA4Points;
  std::optional<QRectF> cropBox;
  int rotate = 0;
  double userUnit = 1;  // the length of a unit in points, written as /UserUnit when not 1
  QStringList lines;    // ASCII text, set in Helvetica 11 from the top left
  int columns = 1;      // the lines shared out into this many columns
  bool link = false;    // a link annotation over the first line
  QByteArray drawing;   // operators drawn before the text
  QByteArray ending;    // operators drawn after the text
  QByteArray xObjects;  // the entries of the page's /XObject resources, for `drawing`
  QByteArray entries;   // further entries of the page dictionary
};

// A page of `lines` on `mediaBox`, turned by `rotate` degrees.
inline TextPage Page(const QRectF& mediaBox, int rotate, const QStringList& lines) {
  TextPage page;
  page.mediaBox = mediaBox;
  page.rotate = rotate;
  page.lines = lines;
  return page;
}

// A document of text pages in the standard Helvetica font; `catalogEntries` go into its
// catalog, `extraObjects` (given their numbers from `builder`) are added before the pages.
inline QByteArray TextPdf(const std::vector<TextPage>& pages, PdfBuilder builder = {},
                          const QByteArray& catalogEntries = {}) {
  const int font = builder.Add(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int tree = builder.Reserve();
  QByteArray kids;
  for (const TextPage& page : pages) {
    const int perColumn = static_cast<int>((page.lines.size() + page.columns - 1) / page.columns);
    const double columnWidth = page.mediaBox.width() / page.columns;
    QByteArray content = page.drawing + "BT /F1 11 Tf 14 TL\n";
    for (int c = 0; c < page.columns; ++c) {
      content += QByteArray::number(page.mediaBox.left() + 40 + c * columnWidth) + " " +
                 QByteArray::number(page.mediaBox.bottom() - 60) + " Td\n";
      for (int i = c * perColumn; i < std::min<int>((c + 1) * perColumn, page.lines.size()); ++i) {
        content += "(" + page.lines[i].toLatin1() + ") '\n";
      }
      content += "ET BT /F1 11 Tf 14 TL\n";
    }
    content += "ET\n" + page.ending;
    const int contents = builder.Add(PdfBuilder::Stream(content));
    const auto box = [](const QRectF& r) {
      return "[" + QByteArray::number(r.left()) + " " + QByteArray::number(r.top()) + " " +
             QByteArray::number(r.right()) + " " + QByteArray::number(r.bottom()) + "]";
    };
    QByteArray entries = "/MediaBox " + box(page.mediaBox) + " " + page.entries;
    if (page.cropBox) entries += " /CropBox " + box(*page.cropBox);
    if (page.rotate != 0) entries += " /Rotate " + QByteArray::number(page.rotate);
    if (page.userUnit != 1) entries += " /UserUnit " + QByteArray::number(page.userUnit);
    const QByteArray xObjects =
        page.xObjects.isEmpty() ? QByteArray() : "/XObject << " + page.xObjects + " >>";
    if (page.link) {
      entries += " /Annots [<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [40 " +
                 QByteArray::number(page.mediaBox.bottom() - 80) + " 200 " +
                 QByteArray::number(page.mediaBox.bottom() - 60) +
                 "] /A << /S /URI /URI (https://example.com/contract) >> >>]";
    }
    kids += PdfBuilder::Ref(builder.Add("<< /Type /Page /Parent " + PdfBuilder::Ref(tree) + " " +
                                        entries + " /Resources << /Font << /F1 " +
                                        PdfBuilder::Ref(font) + " >> " + xObjects +
                                        " >> /Contents " + PdfBuilder::Ref(contents) + " >>")) +
            " ";
  }
  builder.Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                        QByteArray::number(static_cast<int>(pages.size())) + " >>");
  const int catalog = builder.Add("<< /Type /Catalog /Pages " + PdfBuilder::Ref(tree) + " " +
                                  catalogEntries + " >>");
  return builder.Build(catalog);
}

// Lines of made-up contract text.
inline QStringList ContractLines(int count, const QString& prefix = QStringLiteral("Clause")) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) {
    lines << QStringLiteral("%1 %2: the parties agree to terms number %2.").arg(prefix).arg(i);
  }
  return lines;
}

}  // namespace sealmaker::testing
