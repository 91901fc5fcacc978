// A folder of new photographs opened in the running program, its thumbnails made
// by the view's worker threads and shown by its ticks, 100 ms apart as the view's
// timer gives them:
// - BM_NewFolderOf12MPPhotos: 200 new 12-megapixel photographs, from the tick that
//   opens the folder to the tick that has drawn the last thumbnail, against
//   mivu-thumbs --jobs N on the same pictures with N the workers' thread count
//   (the reference), the two taking turns run by run. A key press goes to the grid
//   between every two ticks; longest_tick_ms is the longest tick while thumbnails
//   were being made, longest_key_ms the longest key press.
// - BM_FirstScreenOf1024x768: 1,000 new 1024 × 768 pictures in a 1024 × 768 view
//   of 4 columns, from the tick that hands the pictures to the workers to the tick
//   that has drawn the last cell on the screen, against one creator making the
//   thumbnails of that many pictures one after the other (the reference).
//   ratio_fast_ticks is the same with the ticks 1 ms apart, which leaves out the
//   wait for the next tick.
// The counters "ratio" are the program's time over the reference's.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_photos.h"
#include "bench/bench_thumbs_tool.h"
#include "bench/bench_program.h"
#include "platform/gui/messages.h"

namespace {

namespace fs = std::filesystem;
using bench_thumbs_tool::FreshStore;
using bench_thumbs_tool::RunTool;
using Clock = std::chrono::steady_clock;

constexpr int kBigPhotos = 200;
constexpr int kScreenPictures = 1000;
constexpr auto kTickPeriod = std::chrono::milliseconds(100);

// Pictures name0001.jpg … in the drive's folder, copies of one photograph.
void MakeFolder(const std::string& folder, int count, int width, int height) {
  bench_photos::Drive().AddPhoto(folder + ".jpg", width, height);
  const std::string source = bench_photos::Drive().HostPath(folder + ".jpg");
  fs::create_directories(bench_photos::Drive().HostPath(folder));
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/P%04d.jpg", i);
    fs::copy_file(source, bench_photos::Drive().HostPath(folder + name));
  }
}

bench_program::StartedProgram& Program() {
  static bench_program::StartedProgram* program = [] {
    MakeFolder("Big", kBigPhotos, 4000, 3000);
    MakeFolder("Screen", kScreenPictures, 1024, 768);
    fs::create_directories(bench_photos::Drive().HostPath("Empty"));
    fs::create_directories(bench_photos::Drive().HostPath("ScrapBook"));
    FreshStore();
    win::WriteProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
    win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\Empty");
    win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
    auto* started = new bench_program::StartedProgram;
    for (int i = 0; i < 4; ++i) started->Tick();  // focus, folder, toolbar, paint
    return started;
  }();
  return *program;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Idle(CMivuView& view) {
  return !view.thumbnail_creation_active() && !view.repaint_all && view.toolbar_request == 0 && !view.opening &&
         view.folder_to_open.empty();
}

// The processor time the calling thread has used.
Clock::duration ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                     std::chrono::nanoseconds(now.tv_nsec));
}

struct TickedRun {
  Clock::duration total{};
  // Of the ticks while thumbnails were being made: by the clock, and the
  // processor time of the user-interface thread (on a busy machine the clock
  // also counts the time the thread waited for a processor).
  Clock::duration longest_tick{};
  Clock::duration longest_tick_cpu{};
  Clock::duration longest_key{};
};

// Opens the folder through the timer and ticks until everything is shown.
TickedRun OpenAndTick(bench_program::StartedProgram& program, const char* folder, bool press_keys) {
  CMivuView& view = program.view();
  TickedRun run;
  view.folder_to_open = folder;
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  for (;;) {
    const bool creating = view.thumbnail_creation_active();
    const Clock::time_point tick_start = Clock::now();
    const Clock::duration cpu_start = ThreadCpuTime();
    program.Tick();
    if (creating) {
      run.longest_tick = std::max(run.longest_tick, Clock::now() - tick_start);
      run.longest_tick_cpu = std::max(run.longest_tick_cpu, ThreadCpuTime() - cpu_start);
    }
    if (Idle(view)) break;
    if (press_keys) {
      // Between the first two cells: Left on the first would wrap to the last
      // and scroll the whole grid at every tick.
      const win::UINT arrow = view.current_entry == 0 ? win::VK_RIGHT : win::VK_LEFT;
      const Clock::time_point key_start = Clock::now();
      view.SendMessage(win::WM_KEYDOWN, arrow, 1);
      view.SendMessage(win::WM_KEYUP, arrow, 1);
      run.longest_key = std::max(run.longest_key, Clock::now() - key_start);
    }
    next += kTickPeriod;
    std::this_thread::sleep_until(next);
  }
  run.total = Clock::now() - start;
  return run;
}

void BM_NewFolderOf12MPPhotos(benchmark::State& state) {
  bench_program::StartedProgram& program = Program();
  const int jobs = ThumbWorkers::DefaultThreadCount();
  Clock::duration program_total{}, tool_total{}, longest_tick{}, longest_tick_cpu{}, longest_key{};
  for (auto _ : state) {
    FreshStore();
    tool_total += RunTool(jobs, "C:\\Big");
    FreshStore();
    const TickedRun run = OpenAndTick(program, "C:\\Big", true);
    program_total += run.total;
    longest_tick = std::max(longest_tick, run.longest_tick);
    longest_tick_cpu = std::max(longest_tick_cpu, run.longest_tick_cpu);
    longest_key = std::max(longest_key, run.longest_key);
    state.SetIterationTime(Seconds(run.total));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["jobs"] = jobs;
  state.counters["program_s"] = Seconds(program_total) / n;
  state.counters["tool_s"] = Seconds(tool_total) / n;
  state.counters["ratio"] = Seconds(program_total) / Seconds(tool_total);
  state.counters["longest_tick_ms"] = Milliseconds(longest_tick);
  state.counters["longest_tick_cpu_ms"] = Milliseconds(longest_tick_cpu);
  state.counters["longest_key_ms"] = Milliseconds(longest_key);
}
BENCHMARK(BM_NewFolderOf12MPPhotos)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// One creator on this thread making the thumbnails of the first count pictures.
Clock::duration OneJob(int count) {
  class Host : public ThumbMakerHost {
    std::string MainStore() override { return "C:\\Thumbnails"; }
    bool UseLocalFolder() override { return false; }
    int* LocalStoreFlag() override { return nullptr; }
  } host;
  static CThumbMaker maker;
  maker.SetHost(&host);
  const Clock::time_point start = Clock::now();
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d", i);
    const std::string jpeg = std::string("C:\\Screen\\") + name + ".jpg";
    maker.MakeThumbnail(jpeg.c_str(), ThumbnailRelativeName(name, "abc").c_str());
  }
  return Clock::now() - start;
}

// From the tick that starts the creation to the tick after which every cell on
// the screen has its thumbnail drawn.
Clock::duration FirstScreen(bench_program::StartedProgram& program, Clock::duration period, int* shown) {
  CMivuView& view = program.view();
  view.folder_to_open = "C:\\Screen";
  while (!view.thumbnail_creation_active()) program.Tick();
  const Clock::time_point start = Clock::now();
  const EntryRange visible = VisibleEntries(view.layout(), view.scroll_position.y, kScreenPictures);
  *shown = visible.last - visible.first + 1;
  Clock::time_point next = start;
  auto all_shown = [&] {
    const FolderTable& table = view.GetDocument()->table();
    for (int i = visible.first; i <= visible.last; ++i)
      if (!table.entries[static_cast<std::size_t>(i)].thumbnail_made) return false;
    return true;
  };
  do {
    next += period;
    std::this_thread::sleep_until(next);
    program.Tick();
  } while (!all_shown());
  const Clock::duration took = Clock::now() - start;
  view.CancelThumbnailCreation();
  return took;
}

void BM_FirstScreenOf1024x768(benchmark::State& state) {
  bench_program::StartedProgram& program = Program();
  program.SetClientSize(1024, 768);
  program.view().SetColumns(4);
  Clock::duration program_total{}, fast_total{}, one_job_total{};
  int shown = 0;
  for (auto _ : state) {
    FreshStore();
    const Clock::duration took = FirstScreen(program, kTickPeriod, &shown);
    program_total += took;
    state.SetIterationTime(Seconds(took));
    FreshStore();
    fast_total += FirstScreen(program, std::chrono::milliseconds(1), &shown);
    FreshStore();
    one_job_total += OneJob(shown);
  }
  state.counters["cells_on_screen"] = shown;
  state.counters["program_ms"] = Milliseconds(program_total) / static_cast<double>(state.iterations());
  state.counters["one_job_ms"] = Milliseconds(one_job_total) / static_cast<double>(state.iterations());
  state.counters["ratio"] = Seconds(program_total) / Seconds(one_job_total);
  state.counters["ratio_fast_ticks"] = Seconds(fast_total) / Seconds(one_job_total);
}
BENCHMARK(BM_FirstScreenOf1024x768)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
