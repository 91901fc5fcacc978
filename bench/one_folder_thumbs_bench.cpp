// mivu-thumbs --jobs 4 on one folder of 10,000 pictures and on one of 100,000,
// taking turns run by run, each on a fresh store: the time must grow with the
// folder's size and no faster (the second within 12 times the first). The
// pictures are copies of one small photograph with one time, so that all their
// thumbnails share one name tag's letter and go into one store sub-folder, which
// the run keeps adding to: the case where every change to the folder would have
// it read again. Counters: ten_s and hundred_s (a run each) and ratio, the
// second over the first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_photos.h"
#include "bench/bench_thumbs_tool.h"
#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kJobs = 4;
constexpr int kSmall = 10'000;
constexpr int kLarge = 100'000;
constexpr std::time_t kPictureTime = 1'100'000'001;

// count copies of one 64 × 48 photograph in C:\folder, all of one time.
void MakeFolder(const std::string& folder, int count) {
  const std::string source = bench_photos::Drive().HostPath("small.jpg");
  if (!fs::exists(source)) bench_photos::Drive().AddPhoto("small.jpg", 64, 48);
  const std::string host = bench_photos::Drive().HostPath(folder);
  fs::create_directories(host);
  const struct timespec times[2] = {{kPictureTime, 0}, {kPictureTime, 0}};
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/P%06d.jpg", i);
    const std::string path = host + name;
    fs::copy_file(source, path);
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_OneLargeFolder(benchmark::State& state) {
  static const bool made = (MakeFolder("Ten", kSmall), MakeFolder("Hundred", kLarge),
                            win::WriteProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails"), true);
  benchmark::DoNotOptimize(made);
  Clock::duration small_total{}, large_total{};
  for (auto _ : state) {
    bench_thumbs_tool::FreshStore();
    small_total += bench_thumbs_tool::RunTool(kJobs, "C:\\Ten");
    bench_thumbs_tool::FreshStore();
    const Clock::duration large = bench_thumbs_tool::RunTool(kJobs, "C:\\Hundred");
    large_total += large;
    state.SetIterationTime(Seconds(large));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ten_s"] = Seconds(small_total) / n;
  state.counters["hundred_s"] = Seconds(large_total) / n;
  state.counters["ratio"] = Seconds(large_total) / Seconds(small_total);
}
BENCHMARK(BM_OneLargeFolder)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
