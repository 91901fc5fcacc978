// A picture copied into the open folder by another program, in the running
// program on a folder of 1,000 pictures with thumbnails: from the moment the copy
// is closed to the tick that has drawn its cell (the view's ticks 100 ms apart,
// as its timer gives them), against making that picture's thumbnail alone with
// the thumbnail creator (the reference). The counter "ratio" is the first over
// the second; "ms" is the first in milliseconds (the promise: within a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/bench_photos.h"
#include "bench/bench_program.h"
#include "platform/filesystem.h"
#include "thumbs/thumb_maker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 1000;
constexpr auto kTickPeriod = std::chrono::milliseconds(100);

bench_program::ProgramOnCameraFolder& Program() {
  static bench_program::ProgramOnCameraFolder program(kFiles);
  return program;
}

class ReferenceHost : public ThumbMakerHost {
 public:
  std::string MainStore() override { return "C:\\Thumbnails"; }
  bool UseLocalFolder() override { return false; }
  int* LocalStoreFlag() override { return nullptr; }
  void SetPendingFatalMessage(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
};

int IndexOf(const FolderTable& table, const std::string& name) {
  for (int i = 0; i < table.count; ++i)
    if (table.entries[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

void BM_PictureCopiedIntoTheOpenFolder(benchmark::State& state) {
  bench_program::ProgramOnCameraFolder& program = Program();
  program.SetClientSize(1200, 900);
  CMivuView& view = program.view();
  const std::string folder = fs::path(program.host_paths().front()).parent_path().string();
  const std::string source = folder + "/../source.jpg";
  bench_photos::WriteJpeg(bench_photos::Scaled(4000, 3000), source);
  ReferenceHost host;
  CThumbMaker maker(&host);
  double live = 0, reference = 0;
  int round = 0;
  for (auto _ : state) {
    // Sorted first, so that its cell is on the screen.
    const std::string name = "A" + std::to_string(round++);
    const std::string copy = folder + "/" + name + ".jpg";
    fs::copy_file(source, copy);
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    for (;;) {
      program.Tick();
      const int index = IndexOf(view.GetDocument()->table(), name);
      if (index >= 0 && view.GetDocument()->table().entries[static_cast<std::size_t>(index)].thumbnail_made &&
          !view.thumbnail_creation_active() && !view.repaint_all)
        break;
      next += kTickPeriod;
      std::this_thread::sleep_until(next);
    }
    live += std::chrono::duration<double>(Clock::now() - start).count();

    const std::string relative = "\\r\\reference-abc.bmp";
    const Clock::time_point made_start = Clock::now();
    if (maker.MakeThumbnail((std::string(bench_program::kFolder) + "\\" + name + ".jpg").c_str(), relative.c_str()) !=
        ThumbResult::kWritten)
      state.SkipWithError("reference thumbnail not written");
    reference += std::chrono::duration<double>(Clock::now() - made_start).count();
    win::_unlink(("C:\\Thumbnails" + relative).c_str());
    fs::remove(copy);
    program.Tick();  // the removal followed too
  }
  state.counters["ms"] = live * 1000 / static_cast<double>(state.iterations());
  state.counters["reference_ms"] = reference * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = live / reference;
}
BENCHMARK(BM_PictureCopiedIntoTheOpenFolder)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
