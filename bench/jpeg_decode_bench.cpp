// Decoding alone: the thumbnail loader at the scale its reduction rule picks, and
// the display loader for a 1920 × 1080 screen, each against libjpeg-turbo decoding
// the same file at the same scale with the same settings straight into a buffer
// (the limit).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_photos.h"
#include "thumbs/jpeg_loader.h"

namespace {

using Size = bench_photos::PictureSize;
// Times the two loaders and, for each, a plain libjpeg decode to set beside it. A benchmark's
// first argument is an index into this table, which gives the file name, the dimensions and the
// thumbnail scale. The photographs are written on the first request for a path, before any timed
// loop starts. The loaders take the program's path and the plain decodes the host path of the same
// file.
constexpr const auto& kSizes = bench_photos::kPictureSizes;

const std::string& PhotoPath(int index) {
  // The first call makes the photographs for the whole table, in table order, so an index means
  // the same picture here and in kSizes. The index is not checked.
  static std::vector<std::string> paths = [] {
    std::vector<std::string> made;
    for (const Size& size : kSizes) {
      made.push_back(bench_photos::Drive().AddPhoto(std::string(size.name) + ".jpg", size.width, size.height));
    }
    return made;
  }();
  return paths[index];
}

// The limit: the same file, the same parameters, many rows per call, no path
// translation and no copying.
void DecodeWithLibjpeg(const std::string& host_path, unsigned scale, J_COLOR_SPACE space, int bytes_per_pixel,
                       std::vector<unsigned char>& buffer) {
  int width, height;
  bench_photos::DecodeToBuffer(host_path, bench_photos::Quality::kFast, scale, space, bytes_per_pixel, buffer, &width,
                               &height);
}

std::string HostPathOf(int index) { return bench_photos::Drive().HostPath(std::string(kSizes[index].name) + ".jpg"); }

void BM_DecodeJpegForThumbnail(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const std::string& path = PhotoPath(index);
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded;
  for (auto _ : state) {
    if (!DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(std::string(kSizes[index].name) + " -> " + std::to_string(decoded.cx) + "x" +
                 std::to_string(decoded.cy));
}

void BM_LibjpegThumbnailLimit(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  // Called for its side effect: HostPathOf just builds a name, and the file would not exist if
  // this benchmark were run alone.
  PhotoPath(index);
  const std::string host = HostPathOf(index);
  std::vector<unsigned char> buffer(691'200);
  for (auto _ : state) {
    DecodeWithLibjpeg(host, kSizes[index].thumbnail_scale, JCS_EXT_BGR, 3, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(std::string(kSizes[index].name) + " 1/" + std::to_string(kSizes[index].thumbnail_scale));
}

// The image window asks for the screen's size; modes 0 (upright) and 7 (turned).
void BM_LoadJpegImageForScreen(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const std::string& path = PhotoPath(index);
  for (auto _ : state) {
    // Set again for each decode, because the loader gets a pointer to it and may change the
    // requested size.
    win::SIZE full, size{1920, 1080};
    auto picture = LoadJpegImage(path.c_str(), &full, &size, mode);
    if (!picture) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture.get());
  }
  state.SetLabel(std::string(kSizes[index].name) + " mode " + std::to_string(mode));
}

void BM_LibjpegScreenLimit(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  PhotoPath(index);
  const std::string host = HostPathOf(index);
  const long long pixels = static_cast<long long>(kSizes[index].width) * kSizes[index].height;
  const long long area = 1920LL * 1080;
  // Halving both sides quarters the pixels, so the limits are 4 and 16 screen areas (8,294,400 and
  // 33,177,600 pixels). A 6000 × 4000 picture has 24,000,000 and is decoded at 1/2, to 3000 ×
  // 2000; a count exactly on a limit takes the larger decode.
  const unsigned scale = pixels > 16 * area ? 4 : pixels > 4 * area ? 2 : 1;
  std::vector<unsigned char> buffer;
  for (auto _ : state) {
    DecodeWithLibjpeg(host, scale, JCS_EXT_BGRX, 4, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(std::string(kSizes[index].name) + " 1/" + std::to_string(scale));
}

BENCHMARK(BM_DecodeJpegForThumbnail)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegThumbnailLimit)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// Four runs, sizes 2 and 3 in both modes; the limit below has no mode, so one limit run serves two
// of these.
BENCHMARK(BM_LoadJpegImageForScreen)->ArgsProduct({{2, 3}, {0, 7}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegScreenLimit)->DenseRange(2, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
