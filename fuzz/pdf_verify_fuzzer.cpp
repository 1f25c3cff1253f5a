// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a document's signatures as verify reads them, with how much each covers and
// the bytes it signs. verify reads from a file, so each input is written to one first.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/pdf_signatures.h"
#include "text_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  static const QString path = QDir::temp().filePath(
      QStringLiteral("pdf_verify_fuzzer-%1.pdf").arg(QCoreApplication::applicationPid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  fuzz::ReadOrRefuse([&] {
    const document::SignedDocument signedDocument =
        document::ReadSignatures(path, QStringLiteral("fuzz.pdf"));
    for (const document::PdfSignature& signature : signedDocument.signatures) {
      document::CoverageOf(signedDocument, signature);
      document::ReadSignedBytes(path, signature, [](QByteArrayView) {});
    }
  });
  return 0;
}
