// A full PaintGrid of a 1,200 × 900 view with 4 and with 15 columns of loaded
// thumbnails, against the 100 ms tick it must fit into; and a 10,000-picture
// folder paged through from top to bottom with the scroll bar's page down, a
// tick each: the slowest and the mean repaint, and the peak memory, which the
// budget of loaded thumbnails bounds. The view needs a
// screen larger than 1,200 × 900: run it under X, for example
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb paint_grid_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "bench/bench_program.h"
#include "platform/gui/messages.h"

namespace {

constexpr int kFiles = 10'000;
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

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Pages through the whole folder as a user does with Page Down on the scroll
// bar; each page is repainted by the timer's next tick, which is what is timed.
// Besides the time on the clock, the thread's own processor time of the slowest
// repaint: a clock time far above it is time the machine gave to others. The
// flush is the window system's part that follows (the painted view copied to
// the screen).
void BM_PageDownWholeFolder(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  CMivuView& view = program.view();
  program.SetClientSize(1200, 900);
  view.SetColumns(4);
  const double before = PeakMemoryKb();
  double slowest_ms = 0, slowest_cpu_ms = 0, slowest_with_flush_ms = 0, total_ms = 0;
  int pages = 0, slowest_page = 0;
  for (auto _ : state) {
    view.OnVScroll(win::SB_TOP, 0, nullptr);
    program.Tick();
    for (int last_y = -1; view.GetScrollPosition().y != last_y;) {
      last_y = view.GetScrollPosition().y;
      view.OnVScroll(win::SB_PAGEDOWN, 0, nullptr);
      win::PumpWaitingMessages();
      const double cpu_start = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      view.OnTimer(kViewTimerId);
      const auto painted = std::chrono::steady_clock::now();
      const double cpu_ms = ThreadCpuMs() - cpu_start;
      win::PumpWaitingMessages();
      const double ms = std::chrono::duration<double, std::milli>(painted - start).count();
      const double with_flush_ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (ms > slowest_ms) {
        slowest_ms = ms;
        slowest_page = pages;
      }
      slowest_cpu_ms = std::max(slowest_cpu_ms, cpu_ms);
      slowest_with_flush_ms = std::max(slowest_with_flush_ms, with_flush_ms);
      total_ms += ms;
      ++pages;
    }
  }
  const FolderTable& table = view.GetDocument()->table();
  int loaded = 0;
  for (int i = 0; i < table.count; ++i) loaded += table.entries[static_cast<std::size_t>(i)].picture.empty() ? 0 : 1;
  state.counters["pages"] = pages;
  state.counters["slowest_tick_fraction"] = slowest_ms / kTickMs;
  state.counters["slowest_page"] = slowest_page;
  state.counters["slowest_cpu_tick_fraction"] = slowest_cpu_ms / kTickMs;
  state.counters["slowest_with_flush_tick_fraction"] = slowest_with_flush_ms / kTickMs;
  state.counters["mean_tick_fraction"] = pages > 0 ? total_ms / pages / kTickMs : 0;
  state.counters["loaded_thumbnails"] = loaded;
  state.counters["peak_MB"] = PeakMemoryKb() / 1024;
  state.counters["peak_MB_before_scroll"] = before / 1024;
}
BENCHMARK(BM_PageDownWholeFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
