// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/qpdf_objects.h"

#include <algorithm>
#include <cmath>

#include "gfx/pdf_operators.h"

namespace sealmaker::document {

// Builds the PDF objects and operator text that place new content in a document, and reads
// rectangles and text back out of existing objects. NewForm gets its compressed stream from
// NewStream, then merges in dictionary entries whose /BBox is written by BoxArray.
std::string BoxArray(const QRectF& box) {
  const QByteArray array = '[' + gfx::pdf::Number(box.left()) + ' ' + gfx::pdf::Number(box.top()) +
                           ' ' + gfx::pdf::Number(box.right()) + ' ' +
                           gfx::pdf::Number(box.bottom()) + ']';
  return array.toStdString();
}

QPDFObjectHandle NewStream(QPDF& pdf, const QByteArray& data) {
  // qCompress puts the length in 4 bytes before the zlib stream that FlateDecode reads.
  const QByteArray zlib = qCompress(data).mid(4);
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, zlib.toStdString());
  stream.replaceDict(QPDFObjectHandle::parse("<< /Filter /FlateDecode >>"));
  // Set after replaceDict, which swaps the whole dictionary and would drop it; it counts the
  // compressed bytes.
  stream.getDict().replaceKey("/Length", QPDFObjectHandle::newInteger(zlib.size()));
  return stream;
}

QRectF RectangleOf(QPDFObjectHandle array) {
  if (!array.isRectangle()) return {};
  const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
  // The corners may come in any order: [100 200 0 0] becomes left 0, top 0, width 100, height 200.
  return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

QPDFObjectHandle NewForm(QPDF& pdf, const QByteArray& content, const QRectF& box,
                         const std::string& entries) {
  QPDFObjectHandle form = NewStream(pdf, content);
  QPDFObjectHandle dictionary = form.getDict();
  QPDFObjectHandle extra = QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox " +
                                                   BoxArray(box) + " " + entries + " >>");
  // A key given in `entries` replaces one already in the stream's dictionary, /Filter and /Length
  // included.
  for (const std::string& key : extra.getKeys())
    dictionary.replaceKey(key, extra.getKey(key));
  return form;
}

QByteArray PlacementOperator(const QTransform& matrix) {
  QByteArray ops;
  for (const double value :
       {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()}) {
    // Digits before the point, zero or negative for small values: 123.456 gives 3, so 6 decimals;
    // 0.0000025 gives -5, so 14. Zero is set apart because its logarithm is infinite.
    const int wholeDigits =
        value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
    QByteArray text = QByteArray::number(value, 'f', std::clamp(9 - wholeDigits, 0, 15));
    // Without a point the zeros are part of the number, as in 1000000000.
    if (text.contains('.')) {
      while (text.endsWith('0'))
        text.chop(1);
      if (text.endsWith('.')) text.chop(1);
    }
    if (text == "-0") text = "0";
    ops += text + ' ';
  }
  return ops + "cm\n";
}

QString TextOf(QPDFObjectHandle value) {
  if (value.isString()) return QString::fromStdString(value.getUTF8Value());
  if (value.isName()) return QString::fromStdString(value.getName()).mid(1);
  return {};
}

}  // namespace sealmaker::document
