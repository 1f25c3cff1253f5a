// SPDX-License-Identifier: GPL-3.0-or-later
// Signing a 100 MB document (a page and a large picture of random bytes, which no compression
// shrinks): the document read, the seal placed as the signature's widget and the update written,
// its bytes hashed whole, as one stamp --sign does. The signature value itself is a stand-in: the
// CMS signature costs the same whatever the document's size. Beside it, SHA-256 over the same
// bytes by OpenSSL, which the document library hashes through, and by Qt, which it used before.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "document/sha256_hash.h"
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

constexpr qsizetype kPictureBytes = qsizetype{100} << 20;

QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, '\0');
  QRandomGenerator generator(2024);  // the same bytes on every run
  generator.fillRange(reinterpret_cast<quint32*>(bytes.data()),
                      static_cast<qsizetype>(size / sizeof(quint32)));
  return bytes;
}

const QByteArray& HundredMegabytes() {
  static const QByteArray document = [] {
    testing::PdfBuilder builder;
    const int picture = builder.Add(testing::PdfBuilder::Stream(
        RandomBytes(kPictureBytes),
        "/Type /XObject /Subtype /Image /Width 1024 /Height 102400 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8"));
    testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(20));
    page.xObjects = "/Picture " + testing::PdfBuilder::Ref(picture);
    return testing::TextPdf({page}, builder);
  }();
  return document;
}

void BM_SignHundredMegabytes(benchmark::State& state) {
  const QByteArray& input = HundredMegabytes();
  const seal::RoundSealSettings settings =
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  const SealPdf seal = RoundSealPdf(settings, seal::PatternLibrary::Shared());
  for (auto _ : state) {
    PdfStamper stamper(input, QStringLiteral("large.pdf"), true);
    SignatureRequest request;
    request.time = QDateTime::currentDateTimeUtc();
    request.reserveBytes = 8192;
    request.sign = [](const QByteArray& sha256) { return sha256; };
    stamper.Sign(std::move(request));
    stamper.PlaceSeal(seal, 0, QPointF(100, 150));
    const QByteArray output = stamper.Write();
    benchmark::DoNotOptimize(output.constData());
  }
  state.SetBytesProcessed(state.iterations() * input.size());
}

void BM_Sha256OpenSsl(benchmark::State& state) {
  const QByteArray& input = HundredMegabytes();
  for (auto _ : state) {
    Sha256Hash hash;
    hash.Add(input.constData(), static_cast<std::size_t>(input.size()));
    benchmark::DoNotOptimize(hash.Result().constData());
  }
  state.SetBytesProcessed(state.iterations() * input.size());
}

void BM_Sha256Qt(benchmark::State& state) {
  const QByteArray& input = HundredMegabytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        QCryptographicHash::hash(input, QCryptographicHash::Sha256).constData());
  }
  state.SetBytesProcessed(state.iterations() * input.size());
}

BENCHMARK(BM_SignHundredMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256OpenSsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256Qt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sealmaker::document
