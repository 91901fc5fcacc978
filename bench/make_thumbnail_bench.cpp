// Making one thumbnail file (decode at the reduced scale, shrink, quantize, write
// with its times, the marker created and removed) against libjpeg-turbo decoding
// the same file at the same scale into a buffer (the limit), the file read whole
// into memory first as the loaders read it. The counters "ratio" and "cpu_ratio"
// are the first over the second; "file_source_ratio" is over the same decode
// through libjpeg's own file source, which reads 4 KB a call.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_photos.h"
#include "platform/filesystem.h"
#include "thumbs/thumb_maker.h"

namespace {

using Size = bench_photos::PictureSize;
constexpr const auto& kSizes = bench_photos::kPictureSizes;
constexpr int kSizeCount = static_cast<int>(std::size(kSizes));

const std::string& PhotoPath(int index) {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> made;
    for (const Size& size : kSizes)
      made.push_back(
          bench_photos::Drive().AddPhoto(std::string(size.name) + ".jpg", size.width, size.height));
    return made;
  }();
  return paths[static_cast<std::size_t>(index)];
}

std::string HostPathOf(int index) {
  PhotoPath(index);
  return bench_photos::Drive().HostPath(std::string(kSizes[index].name) + ".jpg");
}

// A main store C:\Thumbs with its 26 sub-folders on the benchmark's drive, as a
// collection in use has it: the sub-folder the thumbnails go to already holds
// 2,000 of them.
constexpr int kStoredThumbnails = 2000;

class BenchHost : public ThumbMakerHost {
 public:
  BenchHost() {
    for (char letter = 'a'; letter <= 'z'; ++letter)
      std::filesystem::create_directories(bench_photos::Drive().HostPath(std::string("Thumbs/") + letter));
    for (int i = 0; i < kStoredThumbnails; ++i) {
      const std::string name = "Thumbs/k/kept" + std::to_string(i) + "-abc.bmp";
      std::ofstream(bench_photos::Drive().HostPath(name)) << "thumbnail";
    }
  }
  std::string MainStore() override { return "C:\\Thumbs"; }
  bool UseLocalFolder() override { return false; }
  int* LocalStoreFlag() override { return nullptr; }
};

// The calling thread's processor time: on a busy machine it varies less than the
// wall clock, and a thumbnail's work is all on one thread.
double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both in one loop, alternating, so that a change of the machine's speed during
// the run (other work, the clock) affects both alike. Counters in milliseconds
// per picture, wall clock and processor time, and their ratios.
void BM_MakeThumbnailVsLimit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int index = static_cast<int>(state.range(0));
  const std::string& path = PhotoPath(index);
  const std::string host_path = HostPathOf(index);
  BenchHost host;
  CThumbMaker maker(&host);
  const std::string relative = std::string("\\k\\") + kSizes[index].name + "-kqb.bmp";
  std::vector<unsigned char> buffer(691'200);
  double make_wall = 0, limit_wall = 0, make_cpu = 0, limit_cpu = 0, stream_wall = 0;
  const std::string thumbnail_path = "C:\\Thumbs" + relative;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double start_cpu = ThreadSeconds();
    if (maker.MakeThumbnail(path.c_str(), relative.c_str()) != ThumbResult::kWritten)
      state.SkipWithError("thumbnail not written");
    const auto made = Clock::now();
    const double made_cpu = ThreadSeconds();
    // A thumbnail is made when it is missing. Rewriting the same file instead would
    // measure the file system's flush of a file truncated and written again. The
    // program removes it, as nothing but the program changes a store in use.
    win::_unlink(thumbnail_path.c_str());

    // The limit: the loader's settings, many rows per call, no path translation,
    // the file read whole first.
    const auto limit_start = Clock::now();
    const double limit_start_cpu = ThreadSeconds();
    int width, height;
    bench_photos::DecodeToBuffer(host_path, bench_photos::Quality::kFast,
                                 static_cast<unsigned>(kSizes[index].thumbnail_scale), JCS_EXT_BGR, 3, buffer,
                                 &width, &height, bench_photos::Source::kWholeFile);
    benchmark::DoNotOptimize(buffer.data());
    const auto end = Clock::now();
    const double end_cpu = ThreadSeconds();
    // The same through libjpeg's file source.
    bench_photos::DecodeToBuffer(host_path, bench_photos::Quality::kFast,
                                 static_cast<unsigned>(kSizes[index].thumbnail_scale), JCS_EXT_BGR, 3, buffer,
                                 &width, &height);
    benchmark::DoNotOptimize(buffer.data());
    stream_wall += std::chrono::duration<double>(Clock::now() - end).count();
    make_wall += std::chrono::duration<double>(made - start).count();
    limit_wall += std::chrono::duration<double>(end - limit_start).count();
    make_cpu += made_cpu - start_cpu;
    limit_cpu += end_cpu - limit_start_cpu;
  }
  const double per_picture = 1000.0 / static_cast<double>(state.iterations());
  state.counters["make_ms"] = make_wall * per_picture;
  state.counters["limit_ms"] = limit_wall * per_picture;
  state.counters["ratio"] = make_wall / limit_wall;
  state.counters["make_cpu_ms"] = make_cpu * per_picture;
  state.counters["limit_cpu_ms"] = limit_cpu * per_picture;
  state.counters["cpu_ratio"] = make_cpu / limit_cpu;
  state.counters["file_source_limit_ms"] = stream_wall * per_picture;
  state.counters["file_source_ratio"] = make_wall / stream_wall;
  state.SetLabel(std::string(kSizes[index].name) + " 1/" + std::to_string(kSizes[index].thumbnail_scale));
}

BENCHMARK(BM_MakeThumbnailVsLimit)->DenseRange(0, kSizeCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
