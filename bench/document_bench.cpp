// SPDX-License-Identifier: GPL-3.0-or-later
// Stamping a 100-page contract: one seal on page 1, and the cross-page seal over all pages. Each
// iteration reads the document, draws the seal, places it and writes the new document, as one
// stamp command does.
#include <benchmark/benchmark.h>

#include "document/pdf_stamper.h"
#include "document/seal_pdf.h"
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

QByteArray HundredPages() {
  const std::vector<testing::TextPage> pages(
      100, testing::Page(testing::kA4Points, 0, testing::ContractLines(50)));
  return testing::TextPdf(pages);
}

void Stamp(benchmark::State& state, bool crossPage) {
  const QByteArray input = HundredPages();
  const seal::RoundSealSettings settings =
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  qsizetype outputSize = 0;
  for (auto _ : state) {
    const SealPdf seal = RoundSealPdf(settings, seal::PatternLibrary::Shared());
    PdfStamper stamper(input, QStringLiteral("contract.pdf"), false);
    if (crossPage) {
      stamper.PlaceCrossPageSeal(seal, 0, stamper.PageCount() - 1, 148.5);
    } else {
      stamper.PlaceSeal(seal, 0, QPointF(150, 240));
    }
    const QByteArray output = stamper.Write();
    outputSize = output.size();
    benchmark::DoNotOptimize(output.constData());
  }
  state.counters["input_bytes"] = static_cast<double>(input.size());
  state.counters["output_bytes"] = static_cast<double>(outputSize);
}

void BM_SealOnPageOneOf100(benchmark::State& state) {
  Stamp(state, false);
}
void BM_CrossPageOver100(benchmark::State& state) {
  Stamp(state, true);
}
// The seal's drawing alone, the part both share.
void BM_RoundSealPdf(benchmark::State& state) {
  const seal::RoundSealSettings settings =
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        RoundSealPdf(settings, seal::PatternLibrary::Shared()).content.constData());
}

BENCHMARK(BM_SealOnPageOneOf100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossPageOver100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundSealPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sealmaker::document
