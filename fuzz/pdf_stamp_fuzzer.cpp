// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a document in memory as stamp reads it, a seal placed on its first page and
// the stamped document written. The input's first byte picks the variant: bit 0 a cross-page seal
// over every page, bit 1 signed (an update with a signature field; the signature value is a
// placeholder, the signing layer has its own target).
#include <QCoreApplication>
#include <QDateTime>

#include "document/pdf_stamper.h"
#include "text_fuzz_input.h"

namespace {

// A seal as the stamper takes it: a small drawing, without a picture of its own.
sealmaker::document::SealPdf TestSeal() {
  sealmaker::document::SealPdf seal;
  seal.content = "1 0 0 RG 4 w 10 10 m 90 90 l S\n";
  seal.view = QRectF(0, 0, 100, 100);
  seal.sizeMm = QSizeF(40, 40);
  return seal;
}

// A request whose value is DER-shaped filler: what is fuzzed is the document's side of signing.
sealmaker::document::SignatureRequest PlaceholderSignature() {
  sealmaker::document::SignatureRequest request;
  request.reason = QStringLiteral("fuzz");
  request.time = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
  request.reserveBytes = 1024;
  request.sign = [](const QByteArray&) { return QByteArray("\x30\x03\x02\x01\x01", 5); };
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  fuzz::ReadOrRefuse([&] {
    document::PdfStamper stamper(bytes, QStringLiteral("fuzz.pdf"), true);
    if ((data[0] & 2) != 0) stamper.Sign(PlaceholderSignature());
    if ((data[0] & 1) != 0) {
      stamper.PlaceCrossPageSeal(TestSeal(), 0, stamper.PageCount() - 1, 50);
    } else {
      stamper.PlaceSeal(TestSeal(), 0, QPointF(30, 30));
    }
    stamper.Write();
  });
  return 0;
}
