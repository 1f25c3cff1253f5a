// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a document in memory as stamp reads it, a seal placed on its first page and
// the stamped document written; with the input's first byte odd, on every page as a cross-page
// seal.
#include <QCoreApplication>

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
    if ((data[0] & 1) != 0) {
      stamper.PlaceCrossPageSeal(TestSeal(), 0, stamper.PageCount() - 1, 50);
    } else {
      stamper.PlaceSeal(TestSeal(), 0, QPointF(30, 30));
    }
    stamper.Write();
  });
  return 0;
}
