// A full PaintGrid of a 1,200 × 900 view with 4 and with 15 columns of loaded
// thumbnails, against the 100 ms tick it must fit into; and the peak memory of
// a 1,000-picture folder once every row has been painted. The view needs a
// screen larger than 1,200 × 900: run it under X, for example
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb paint_grid_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_program.h"

namespace {

constexpr int kFiles = 1000;
constexpr double kTickMs = 100.0;

bench_program::ProgramOnCameraFolder& Program() {
  static bench_program::ProgramOnCameraFolder program(kFiles);
  return program;
}

// Peak resident memory of the process in kB (VmHWM).
double PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

void BM_PaintGrid(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  CMivuView& view = program.view();
  program.SetClientSize(1200, 900);
  view.ComputeGridLayout();
  if (view.client_width != 1200 || view.client_height != 900) {
    state.SkipWithError("the screen is too small for a 1,200 x 900 view");
    return;
  }
  view.SetColumns(static_cast<int>(state.range(0)));
  view.SelectEntry(0, 0);
  view.scroll_position = view.GetScrollPosition();
  view.PaintGrid(1);  // loads the visible thumbnails once
  for (auto _ : state) view.PaintGrid(1);
  state.counters["client_w"] = view.client_width;
  state.counters["client_h"] = view.client_height;
    // The time of one paint as a fraction of the 100 ms tick.
  state.counters["tick_fraction"] = benchmark::Counter(kTickMs / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintGrid)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond);

// Scrolls through the whole folder row by row with full paints, so that every
// thumbnail is loaded, and reports the peak memory.
void BM_PaintWholeFolder(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  CMivuView& view = program.view();
  program.SetClientSize(1200, 900);
  view.SetColumns(4);
  const double before = PeakMemoryKb();
  for (auto _ : state) {
    for (int index = 0; index < kFiles; index += view.current_columns()) {
      view.SelectEntry(index, 0);
      view.scroll_position = view.GetScrollPosition();
      view.PaintGrid(1);
    }
  }
  int loaded = 0;
  for (int i = 0; i < kFiles; ++i) loaded += view.GetDocument()->table().entries[static_cast<std::size_t>(i)].picture.empty() ? 0 : 1;
  state.counters["loaded_thumbnails"] = loaded;
  state.counters["peak_kB"] = PeakMemoryKb();
  state.counters["peak_kB_before_scroll"] = before;
}
BENCHMARK(BM_PaintWholeFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
