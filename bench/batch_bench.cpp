// SPDX-License-Identifier: GPL-3.0-or-later
// `sealmaker batch` at print size: seals of 40 mm at 200 DPI (the most the seal's DPI setting
// takes) from a CSV file, one row each, as transparent PNGs. The time per seal is what a user
// waiting for a thousand seals sees; the rows are made on every core.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "cli/batch_command.h"

namespace {

// A CSV file of `rows` company seals of the 14-character default text, each with its own name,
// which names its file.
QString WriteCsv(const QTemporaryDir& folder, int rows) {
  const QString path = folder.filePath(QStringLiteral("seals.csv"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QTextStream csv(&file);
  csv << "seal-name,width-mm,height-mm,dpi\n";
  for (int row = 0; row < rows; ++row)
    csv << "seal-" << row << ",40,40,200\n";
  return path;
}

void BM_Batch40mm200DpiTransparentPng(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const QTemporaryDir folder;
  sealmaker::cli::BatchRequest request;
  request.csvPath = WriteCsv(folder, rows);
  request.outputPattern = folder.filePath(QStringLiteral("{seal-name}.png"));
  request.transparent = true;
  request.quiet = true;
  QString messages;
  QTextStream err(&messages);
  for (auto _ : state) {
    if (sealmaker::cli::RunBatch(request, err) != 0) state.SkipWithError("the batch failed");
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["per_seal"] = benchmark::Counter(
      static_cast<double>(state.iterations() * rows),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_Batch40mm200DpiTransparentPng)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
