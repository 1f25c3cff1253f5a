// SPDX-License-Identifier: GPL-3.0-or-later
// Seal pictures: 151 x 151 is the default round seal (40 mm at 96 DPI), 787 x 787 the largest
// (100 mm at 200 DPI).
#include "picture/colour_reduction.h"
#include "picture/lzw_encoder.h"
#include "picture/seal_picture_files.h"
#include "picture/tgif_image.h"
#include "picture_test_support.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <map>
#include <vector>

namespace {

using sealmaker::picture::Bitmap;
using sealmaker::picture::Bytes;

// Each side's picture is built at its first request and kept for the rest of the run. A std::map
// leaves its elements in place when others are added, so a reference handed out for side 151 still
// holds after side 787 joins it. The callers ask ahead of their timed loops, which keeps the
// building out of the figures.
const Bitmap& Seal(int side) {
  static std::map<int, Bitmap> pictures;
  auto it = pictures.find(side);
  if (it == pictures.end())
    it = pictures.emplace(side, sealmaker::picture::testing::SealLikePicture(side)).first;
  return it->second;
}

void BM_ReduceTo8Bit(benchmark::State& state) {
  const Bitmap& seal = Seal(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(sealmaker::picture::ReduceTo8Bit(seal));
}
BENCHMARK(BM_ReduceTo8Bit)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);

void BM_LzwEncode(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // Reduced ahead of the loop, so that the LZW step is timed alone. `rows` only views these bytes,
  // so `index` has to outlive it.
  const Bytes index = sealmaker::picture::ReduceTo8Bit(Seal(side));
  const std::size_t stride = static_cast<std::size_t>(Bitmap::StrideFor(side, 8));
  const sealmaker::picture::PackedIndexRows rows{sealmaker::picture::ByteView(index).subspan(1078),
                                                 side, side, 8, stride};
  for (auto _ : state)
    benchmark::DoNotOptimize(sealmaker::picture::LzwEncode(rows));
}
BENCHMARK(BM_LzwEncode)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);

// The whole save of "保存签章": reduction, LZW and the file, in memory.
void BM_GifSave(benchmark::State& state) {
  const Bitmap& seal = Seal(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(sealmaker::picture::EncodeGif(seal));
  // One more save after the loop, outside the timing, just to report the size of the file.
  state.counters["bytes"] = static_cast<double>(sealmaker::picture::EncodeGif(seal).size());
}
BENCHMARK(BM_GifSave)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);

// giflib's write callback: UserData is the pointer given to EGifOpen. giflib takes a returned
// count other than `length` as a failed write.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// giflib on the same picture: median-cut quantization to 256 colours, then one line at a time.
// The colour planes it takes are prepared outside the timing.
void BM_GiflibQuantizeAndEncode(benchmark::State& state) {
  const Bitmap& seal = Seal(static_cast<int>(state.range(0)));
  const int width = seal.Width();
  const int height = seal.Height();
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), index(pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto color = seal.PixelColor(x, y);
      // Row by row: at a width of 151, pixel (2, 1) lands at 1 * 151 + 2 = 153.
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      red[i] = color.red;
      green[i] = color.green;
      blue[i] = color.blue;
    }
  }
  std::size_t size = 0;
  for (auto _ : state) {
    // Set anew in each iteration, because GifQuantizeBuffer writes the number of colours it used
    // back through the pointer.
    int colors = 256;
    GifColorType map[256];
    GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colors,
                      red.data(), green.data(), blue.data(), index.data(), map);
    // Has to live until EGifCloseFile, which still writes the file's end through the callback.
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBytes, &error);
    // The map object copies `map`, and giflib wants a power of two as its size, hence 256 rather
    // than `colors`. The screen descriptor takes a copy of its own, so this one is freed here.
    ColorMapObject* colorMap = GifMakeMapObject(256, map);
    EGifPutScreenDesc(gif, width, height, 8, 0, colorMap);
    // With no colour map of its own, the image uses the screen's.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    for (int y = 0; y < height; ++y)
      EGifPutLine(gif, index.data() + static_cast<std::size_t>(y * width), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(colorMap);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_GiflibQuantizeAndEncode)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);

void BM_GifLoad(benchmark::State& state) {
  // Encoded once, untimed; the loop measures reading the file together with turning it into a
  // bitmap.
  const Bytes file = sealmaker::picture::EncodeGif(Seal(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    sealmaker::picture::TGIFImage gif;
    gif.LoadFromBytes(file);
    Bitmap picture;
    gif.AssignTo(picture);
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_GifLoad)->Arg(151)->Arg(787)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
