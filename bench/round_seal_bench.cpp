// SPDX-License-Identifier: GPL-3.0-or-later
// The round seal's render pass, as every keystroke runs it, and its box filter alone.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include "gfx/box_filter.h"
#include "gfx/drawn_tiles.h"
#include "gfx/font_faces.h"
#include "gfx/image_canvas.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

void RenderPass(benchmark::State& state, const char* mm, const char* dpi, bool everything) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.widthMm = settings.heightMm = QString::fromLatin1(mm);
  settings.dpi = QString::fromLatin1(dpi);
  if (everything) {  // every optional element on
    settings.parallelLines = settings.doubleRing = settings.innerRing = settings.comparisonLine =
        true;
    settings.rider3Line = false;
    settings.rider3Arc = true;
    settings.textBold = QStringLiteral("2");
  }
  const PatternProvider& patterns = PatternLibrary::Shared();
  RoundSealRenderer renderer(patterns);
  renderer.RenderRoundSeal(settings);  // warm the glyph cache, as the window's first pass does
  for (auto _ : state) {
    renderer.RenderRoundSeal(settings);
    benchmark::DoNotOptimize(renderer.Preview().constBits());
  }
  state.counters["working_px"] = renderer.Canvas().Width();
  state.counters["output_px"] = renderer.FSealPxWidth();
  // The share of the working bitmap's tiles that the pass draws on; the rest it never touches.
  if (const gfx::DrawnTiles* drawn = renderer.Canvas().DrawnArea()) {
    int blank = 0;
    for (int row = 0; row < drawn->Rows(); ++row) {
      for (int column = 0; column < drawn->Columns(); ++column)
        blank += drawn->Blank(column, row);
    }
    state.counters["drawn_tiles_pct"] =
        100.0 * (1.0 - double(blank) / (drawn->Rows() * drawn->Columns()));
  }
}

void BM_RenderDefault(benchmark::State& state) {
  RenderPass(state, "40", "96", false);
}
// The same seal at the sides other seal libraries are measured at: 300 and 945 output pixels.
void BM_Render40mm190Dpi(benchmark::State& state) {
  RenderPass(state, "40", "190", false);
}
void BM_Render40mm600Dpi(benchmark::State& state) {
  RenderPass(state, "40", "600", false);
}
void BM_RenderDefaultAllElements(benchmark::State& state) {
  RenderPass(state, "40", "96", true);
}
void BM_Render100mm200Dpi(benchmark::State& state) {
  RenderPass(state, "100", "200", false);
}
void BM_Render100mm200DpiAllElements(benchmark::State& state) {
  RenderPass(state, "100", "200", true);
}

// One transparent PNG of the default seal as an export makes it: a fresh renderer on a transparent
// bitmap, the pass, the PNG encoded in memory. 100 of them are a batch's worth.
void BM_TransparentPngDefault(benchmark::State& state) {
  const RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  const PatternProvider& patterns = PatternLibrary::Shared();
  for (auto _ : state) {
    RoundSealRenderer renderer(
        patterns, std::make_unique<gfx::ImageCanvas>(gfx::ImageCanvas::Background::kTransparent));
    renderer.RenderRoundSeal(settings);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    renderer.Preview().save(&buffer, "PNG");
    benchmark::DoNotOptimize(png.constData());
  }
}

// The SVG of the default seal, with the star or with the finely hatched emblem 14, whose
// drawing is the largest the centre can take.
void BM_SvgDefault(benchmark::State& state) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.pattern = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(RoundSealSvg(settings, PatternLibrary::Shared()).constData());
  }
}

void BM_BoxFilter(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  QImage source(3 * side, 3 * side, QImage::Format_RGB32);
  source.fill(Qt::white);
  QImage destination(side, side, QImage::Format_RGB888);
  for (auto _ : state) {
    gfx::Downsample3x3(side, side, source, destination);
    benchmark::DoNotOptimize(destination.constBits());
  }
}

// A keystroke in the main text each pass: every character moves, so none of its glyph pictures
// can be laid over again and each is filled anew.
void BM_RenderNewMainText(benchmark::State& state) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.dpi = QString::number(state.range(0));
  const QString text = settings.text;
  const PatternProvider& patterns = PatternLibrary::Shared();
  RoundSealRenderer renderer(patterns);
  renderer.RenderRoundSeal(settings);
  int keystroke = 0;
  for (auto _ : state) {
    settings.text = text.left(text.size() - 1 - keystroke % 3);
    ++keystroke;
    renderer.RenderRoundSeal(settings);
    benchmark::DoNotOptimize(renderer.Preview().constBits());
  }
}

// One pass of a fresh renderer, as the command line draws a seal to write it: nothing is kept from
// a pass before.
void BM_FreshRender(benchmark::State& state) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.dpi = QString::number(state.range(0));
  const PatternProvider& patterns = PatternLibrary::Shared();
  for (auto _ : state) {
    RoundSealRenderer renderer(patterns);
    renderer.RenderRoundSeal(settings);
    benchmark::DoNotOptimize(renderer.Preview().constBits());
  }
}

// A fresh renderer's transparent PNG at `dpi`, as `render --transparent` and a batch row of
// print seals make it: the pass on a transparent bitmap and the program's PNG encoder.
void BM_FreshTransparentPng(benchmark::State& state) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.dpi = QString::number(state.range(0));
  const PatternProvider& patterns = PatternLibrary::Shared();
  for (auto _ : state) {
    const picture::Bytes png =
        picture::EncodePng(TransparentRoundSeal(settings, patterns), int(state.range(0)));
    benchmark::DoNotOptimize(png.data());
  }
}

// The paletted pass of the default seal at `dpi`, as a keystroke's pass records it, drawn band by
// band and filtered: the part of the pass after the drawing calls.
void BM_PalettedPassFiltered(benchmark::State& state) {
  RoundSealSettings settings = RoundSealSettings::Defaults(gfx::DefaultSealFace());
  settings.dpi = QString::number(state.range(0));
  RoundSealRenderer renderer(PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);  // on RGB32, as the first pass at a size is
  renderer.RenderRoundSeal(settings);
  const gfx::Canvas& canvas = renderer.Canvas();
  QImage destination(renderer.FSealPxWidth(), renderer.FSealPxHeight(), QImage::Format_RGB888);
  for (auto _ : state) {
    canvas.Downsample3x3Into(destination.width(), destination.height(), destination);
    benchmark::DoNotOptimize(destination.constBits());
  }
}

BENCHMARK(BM_RenderDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render40mm190Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render40mm600Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDefaultAllElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render100mm200Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render100mm200DpiAllElements)->Unit(benchmark::kMillisecond);
// 96, 190 and 600 DPI draw the 40 mm seal 151, 299 and 945 pixels wide.
BENCHMARK(BM_RenderNewMainText)->Arg(96)->Arg(600)->Arg(190)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshRender)->Arg(96)->Arg(600)->Arg(190)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshTransparentPng)->Arg(96)->Arg(190)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransparentPngDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgDefault)->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFilter)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalettedPassFiltered)->Arg(96)->Arg(190)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sealmaker::seal
