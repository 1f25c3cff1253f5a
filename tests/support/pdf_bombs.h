// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small PDF files that expand to a great deal once read: compressed streams of zeros or of
// repeated values, object streams and cross-reference streams. Link ZLIB::ZLIB.

#include <zlib.h>

#include <QByteArray>
#include <cstddef>
#include <vector>

namespace sealmaker::testing {

// `size` bytes, each `byte`, compressed as FlateDecode reads them, without ever holding them
// uncompressed.
inline QByteArray DeflatedRepeat(std::size_t size, char byte = 0) {
  z_stream zip{};
  deflateInit(&zip, Z_BEST_COMPRESSION);
  const std::vector<unsigned char> piece(std::size_t{1} << 20, static_cast<unsigned char>(byte));
  std::vector<unsigned char> out(std::size_t{1} << 16);
  QByteArray deflated;
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t now = std::min(left, piece.size());
    left -= now;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    zip.next_in = const_cast<unsigned char*>(piece.data());
    zip.avail_in = static_cast<uInt>(now);
    do {
      zip.next_out = out.data();
      zip.avail_out = static_cast<uInt>(out.size());
      deflate(&zip, flush);
      deflated.append(reinterpret_cast<const char*>(out.data()),
                      static_cast<qsizetype>(out.size() - zip.avail_out));
    } while (zip.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zip);
  return deflated;
}

// `data` compressed as FlateDecode reads it.
inline QByteArray Deflated(const QByteArray& data) {
  // qCompress puts the length in 4 bytes before the zlib stream.
  return qCompress(data, 9).mid(4);
}

// A PDF 1.5 document whose cross-reference section is a stream: `plain` objects numbered from
// 1 (the first is the catalog), then `packed` objects in one object stream, then the object
// stream and the cross-reference stream. `objectStream` replaces the object stream's deflated
// data when set; `xrefEntries` adds its entries to the cross-reference stream's dictionary.
struct PackedPdf {
  std::vector<QByteArray> plain;
  std::vector<QByteArray> packed;
  QByteArray objectStream;

  int ObjectStreamNumber() const { return static_cast<int>(plain.size() + packed.size()) + 1; }

  QByteArray Build() const {
    QByteArray pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      offsets.push_back(pdf.size());
      pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + plain[i] + "\nendobj\n";
    }
    const int stream = ObjectStreamNumber();
    QByteArray header, bodies;
    for (std::size_t i = 0; i < packed.size(); ++i) {
      header += QByteArray::number(static_cast<int>(plain.size() + i + 1)) + ' ' +
                QByteArray::number(bodies.size()) + ' ';
      bodies += packed[i] + '\n';
    }
    const QByteArray data = objectStream.isNull() ? Deflated(header + bodies) : objectStream;
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " +
           QByteArray::number(static_cast<int>(packed.size())) + " /First " +
           QByteArray::number(header.size()) + " /Filter /FlateDecode /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    const int xref = stream + 1;
    const qsizetype xrefOffset = pdf.size();
    // Rows of 1 + 4 + 2 bytes: type, offset or object stream, generation or index.
    QByteArray rows;
    const auto row = [&rows](int type, qsizetype field2, int field3) {
      rows += static_cast<char>(type);
      for (int shift = 24; shift >= 0; shift -= 8)
        rows += static_cast<char>(field2 >> shift);
      rows += static_cast<char>(field3 >> 8);
      rows += static_cast<char>(field3);
    };
    row(0, 0, 0xFFFF);
    for (std::size_t i = 0; i < plain.size(); ++i)
      row(1, offsets[i], 0);
    for (std::size_t i = 0; i < packed.size(); ++i)
      row(2, stream, static_cast<int>(i));
    row(1, offsets.back(), 0);
    row(1, xrefOffset, 0);
    const QByteArray xrefData = Deflated(rows);
    pdf += QByteArray::number(xref) + " 0 obj\n<< /Type /XRef /Size " +
           QByteArray::number(xref + 1) + " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode /Length " +
           QByteArray::number(xrefData.size()) + " >>\nstream\n" + xrefData +
           "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return pdf;
  }
};

// A document whose only cross-reference stream claims `size` objects of `rowBytes` bytes each
// and holds `dataBytes` zero bytes, compressed.
inline QByteArray CrossReferenceStreamPdf(long long size, int rowBytes, std::size_t dataBytes) {
  QByteArray pdf = "%PDF-1.5\n";
  const QByteArray data = DeflatedRepeat(dataBytes);
  const qsizetype offset = pdf.size();
  const QByteArray widths =
      rowBytes == 3 ? "[1 1 1]" : "[1 " + QByteArray::number(rowBytes - 2) + " 1]";
  pdf += "1 0 obj\n<< /Type /XRef /Size " + QByteArray::number(size) + " /W " + widths +
         " /Root 2 0 R /Filter /FlateDecode /Length " + QByteArray::number(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(offset) +
         "\n%%EOF\n";
  return pdf;
}

}  // namespace sealmaker::testing
