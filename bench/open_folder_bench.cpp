// OpenFolder of a folder of 10,000 camera files (".JPG") whose thumbnails all
// exist, in the running program, against reading the status of those 20,000
// files with a plain stat of their exact host names (the reference).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>

#include "bench/bench_program.h"
#include "bench/stat_reference.h"
#include "platform/profile.h"
#include "thumbs/date_order.h"

namespace {

constexpr int kFiles = 10'000;

bench_program::ProgramOnCameraFolder& Program() {
  static bench_program::ProgramOnCameraFolder program(kFiles);
  return program;
}

void BM_OpenFolder(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  CMivuDoc* doc = program.view().GetDocument();
  for (auto _ : state) {
    doc->OpenFolder(bench_program::kFolder);
    if (doc->table().count != kFiles || doc->table().missing_thumbnails) state.SkipWithError("thumbnails not found");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_OpenFolder)->Unit(benchmark::kMillisecond);

// The same folder ordered by date taken: at its first opening each picture's
// first bytes are read (first_time), after that the dates read are kept.
void BM_OpenFolderInDateTakenOrder(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  CMivuDoc* doc = program.view().GetDocument();
  const bool first_time = state.range(0) != 0;
  win::WriteProfileInt("SETTINGS", "SORT_ORDER", 1);
  for (auto _ : state) {
    if (first_time) {
      state.PauseTiming();
      ForgetDatesTaken();
      state.ResumeTiming();
    }
    doc->OpenFolder(bench_program::kFolder);
    if (doc->table().count != kFiles || doc->table().missing_thumbnails) state.SkipWithError("thumbnails not found");
  }
  win::WriteProfileInt("SETTINGS", "SORT_ORDER", 0);
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_OpenFolderInDateTakenOrder)->ArgName("first_time")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StatOfTheSameFiles(benchmark::State& state) { bench_reference::StatEachFile(state, Program().host_paths()); }
BENCHMARK(BM_StatOfTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
