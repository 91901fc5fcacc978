// A bulk run of 200 new 12-megapixel photographs as the bulk dialog makes them:
// the walk of the target, the checks, and the batch on N threads (N the dialog's
// default, one a processor), against mivu-thumbs --jobs N on the same pictures
// (the reference), the two taking turns run by run, each on a fresh store.
// Counters: program_s and tool_s (a run each), run_s (the batch alone, what the
// dialog does after "実行"), and ratio, the program's time over the tool's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_photos.h"
#include "bench/bench_thumbs_tool.h"
#include "platform/folder_walk.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "thumbs/picture_check.h"
#include "thumbs/thumbnail_batch.h"

namespace {

namespace fs = std::filesystem;
using bench_thumbs_tool::FreshStore;
using bench_thumbs_tool::RunTool;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 200;
constexpr char kStore[] = "C:\\Thumbnails";
constexpr char kTarget[] = "C:\\Big";

// P0001.jpg … in C:\Big, copies of one photograph.
void MakeFolder() {
  bench_photos::Drive().AddPhoto("Big.jpg", 4000, 3000);
  const std::string source = bench_photos::Drive().HostPath("Big.jpg");
  fs::create_directories(bench_photos::Drive().HostPath("Big"));
  for (int i = 1; i <= kPhotos; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/P%04d.jpg", i);
    fs::copy_file(source, bench_photos::Drive().HostPath("Big") + name);
  }
  win::WriteProfileString("THUMBNAIL", "FOLDER", kStore);
}

struct DialogRun {
  Clock::duration total{};
  Clock::duration batch{};
  int made = 0;
};

// The dialog's scan and run, less the drawing.
DialogRun RunDialogEngine(int jobs) {
  DialogRun run;
  const Clock::time_point start = Clock::now();
  win::FolderTreeWalk walk("*.jpg");
  walk.Walk(kTarget);
  std::vector<PictureCheck> missing;
  for (PictureCheck& check : CheckPictures(walk.files(), ThumbnailCheckStores(kStore, false), jobs))
    if (!check.current) missing.push_back(std::move(check));
  RemoveSharedThumbnails(missing);
  const Clock::time_point batch_start = Clock::now();
  const BatchCounts counts = MakeThumbnailBatch(missing, BatchStores{kStore, false}, jobs,
                                                [](int, const PictureCheck&, ThumbResult) {});
  const Clock::time_point end = Clock::now();
  run.total = end - start;
  run.batch = end - batch_start;
  run.made = counts.made;
  return run;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_BulkRunOf12MPPhotos(benchmark::State& state) {
  static const bool made = (MakeFolder(), true);
  benchmark::DoNotOptimize(made);
  const int jobs = win::ProcessorsForThisProcess();
  Clock::duration program_total{}, batch_total{}, tool_total{};
  for (auto _ : state) {
    FreshStore();
    tool_total += RunTool(jobs, kTarget);
    FreshStore();
    const DialogRun run = RunDialogEngine(jobs);
    if (run.made != kPhotos) state.SkipWithError("not every thumbnail made");
    program_total += run.total;
    batch_total += run.batch;
    state.SetIterationTime(Seconds(run.total));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["jobs"] = jobs;
  state.counters["program_s"] = Seconds(program_total) / n;
  state.counters["run_s"] = Seconds(batch_total) / n;
  state.counters["tool_s"] = Seconds(tool_total) / n;
  state.counters["ratio"] = Seconds(program_total) / Seconds(tool_total);
}
BENCHMARK(BM_BulkRunOf12MPPhotos)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
