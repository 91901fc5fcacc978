// The colour quantizer on the picture it gets in practice: a photograph squeezed to
// 120 × 120, in blue-green-red order.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_photos.h"
#include "thumbs/color_quantizer.h"
#include "thumbs/jpeg_loader.h"

namespace {

// Times QuantizeColors on one 24-bit picture of 120 × 120, a scaled photograph for argument 1 and
// a synthetic picture for argument 0. The input is built once before the timed loop, which reuses
// the same output buffers.
constexpr int kThumbSize = 120;

void BM_QuantizeColors(benchmark::State& state) {
  const bench_photos::Picture picture =
      state.range(0) ? bench_photos::Scaled(kThumbSize, kThumbSize) : bench_photos::Synthetic(kThumbSize, kThumbSize);
  std::vector<unsigned char> bgr(picture.rgb.size());
  for (std::size_t i = 0; i < bgr.size(); i += 3) {
    bgr[i] = picture.rgb[i + 2];
    bgr[i + 1] = picture.rgb[i + 1];
    bgr[i + 2] = picture.rgb[i];
  }
  win::BITMAPINFOHEADER header;
  // A row takes 120 × 3 = 360 bytes, a multiple of four, so a 24-bit bitmap needs no row padding
  // and the packed pixels fit.
  InitBitmapInfoHeader(&header, kThumbSize, kThumbSize, 24);
  win::BITMAPINFO256 target;
  std::vector<unsigned char> indices(kThumbSize * kThumbSize);
  for (auto _ : state) {
    QuantizeColors(&header, bgr.data(), &target, indices.data());
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetLabel(state.range(0) ? "photograph" : "synthetic");
}

BENCHMARK(BM_QuantizeColors)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
