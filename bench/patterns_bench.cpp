// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "seal/patterns/pattern_library.h"
#include "seal/patterns/pattern_sheet.h"

namespace sealmaker::seal {
namespace {

// Rendering the 24 drawings and colouring the four lists: what the first render of a run pays.
void BM_LoadPatternLibrary(benchmark::State& state) {
  for (auto _ : state) {
    PatternLibrary library;
    benchmark::DoNotOptimize(&library);
  }
  state.SetLabel("four lists of 25 pictures");
}
BENCHMARK(BM_LoadPatternLibrary)->Unit(benchmark::kMillisecond);

// What every later render pays: one picture copied out of the cached library.
void BM_GetBitmap(benchmark::State& state) {
  const PatternLibrary& library = PatternLibrary::Shared();
  QImage picture;
  for (auto _ : state) {
    library.GetBitmap(PatternColor::Green, 16, picture);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_GetBitmap)->Unit(benchmark::kMicrosecond);

void BM_PatternSheet(benchmark::State& state) {
  const PatternList& list = PatternLibrary::Shared().List(PatternColor::Red);
  for (auto _ : state) {
    QImage sheet = MakePatternSheet(list);
    benchmark::DoNotOptimize(sheet.constBits());
  }
}
BENCHMARK(BM_PatternSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sealmaker::seal

BENCHMARK_MAIN();
