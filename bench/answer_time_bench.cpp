// The running program, its own 100 ms timer and message loop included, timed from
// the start (or the key) to what the user waits for, each next to its reference in
// the same run, taking turns; the counter "ratio" is the program over the reference:
// - BM_StartOnCachedFolder: a start on 1,000 pictures whose thumbnails all exist,
//   to the first screenful drawn, against reading those thumbnails and drawing
//   them into the same cells.
// - BM_OpenFolderFromChooser: the folder of 1,000 opened as the folder chooser
//   opens it, to its first screenful drawn, against the listing alone.
// - BM_StartOnNewFolder: a start on 200 new 12-megapixel photographs, to the last
//   thumbnail drawn, against mivu-thumbs --jobs N on the same pictures (N the
//   workers' thread count).
// - BM_SpaceOnLargePicture: Space on an 8000 × 6000 photograph, to the picture
//   drawn in the image window, against djpeg decoding it at the scale shown first
//   (range(0): 0 at 100 %, 1 with the zoom bar's fit step).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_windows.h"
#include "bench/bench_photos.h"
#include "bench/bench_program.h"
#include "bench/bench_thumbs_tool.h"
#include "platform/gui/messages.h"
#include "thumbs/dib_draw.h"
#include "thumbs/thumbnail_file.h"
#include "viewer/image_wnd.h"
#include "viewer/whole_picture_decode.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCachedPictures = 1000;
constexpr int kNewPhotos = 200;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// An orderly earlier run on folder with the store at thumbnails.
void WriteProfile(const char* folder, const char* thumbnails) {
  win::WriteProfileString("THUMBNAIL", "FOLDER", thumbnails);
  win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", folder);
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
  // As large as the headless screen (800 × 600) allows.
  win::WriteProfileString("Position", "MainFrame", "0 0 800 600");
}

// The program as started from the desktop, headless; it ends with the object.
class RunningProgram {
 public:
  RunningProgram() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    win::ReloadPlatformConfig();
    app_ = std::make_unique<CMivuApp>();
    if (!app_->InitInstance()) std::abort();
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram() {
    app_.reset();
    win::PumpWaitingMessages();
  }
  // The view once its set-up ran, else null.
  static CMivuView* View() { return g_view != nullptr && g_view->app != nullptr ? g_view : nullptr; }

 private:
  std::unique_ptr<CMivuApp> app_;
};

// Every cell on the screen has its thumbnail loaded and drawn by a full paint.
bool FirstScreenDrawn() {
  CMivuView* view = RunningProgram::View();
  if (view == nullptr || view->opening || view->repaint_all || view->layout().cell <= 0) return false;
  const FolderTable& table = view->GetDocument()->table();
  if (table.count == 0) return false;
  const EntryRange visible = VisibleEntries(view->layout(), view->scroll_position.y, table.count);
  for (int i = visible.first; i <= visible.last; ++i)
    if (table.entries[static_cast<std::size_t>(i)].picture.empty()) return false;
  return true;
}

// C:\Cached: camera files whose thumbnails exist in C:\CachedStore (the files are
// sparse: a start reads only their status).
void MakeCachedFolder() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::string folder = bench_photos::Drive().HostPath("Cached");
  const std::string store = bench_photos::Drive().HostPath("CachedStore");
  fs::create_directories(folder);
  for (char c = 'a'; c <= 'z'; ++c) fs::create_directories(store + "/" + c);
  fs::create_directories(bench_photos::Drive().HostPath("ScrapBook"));
  for (int i = 1; i <= kCachedPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d", i);
    const std::string jpeg = folder + "/" + name + ".JPG";
    std::ofstream{jpeg, std::ios::binary};
    if (truncate(jpeg.c_str(), static_cast<off_t>(2'000'000 + i * 37)) != 0) std::abort();
    bench_program::SetTimes(jpeg);
    const std::string tag = bench_program::HostFileTag(jpeg);
    const std::string thumbnail = store + "/" + tag[0] + "/" + name + "-" + tag + ".bmp";
    std::ofstream(thumbnail, std::ios::binary) << bench_program::StripedThumbnail(i);
    bench_program::SetTimes(thumbnail);
  }
}

// What the first screenful needs at the least: the thumbnails of the cells on the
// screen read and drawn into their cells.
Clock::duration ReadAndDrawFirstScreen(CMivuView& view) {
  FolderTable& table = view.GetDocument()->table();
  const EntryRange visible = VisibleEntries(view.layout(), view.scroll_position.y, table.count);
  const Clock::time_point start = Clock::now();
  for (int i = visible.first; i <= visible.last; ++i) {
    ImageEntry& entry = table.entries[static_cast<std::size_t>(i)];
    std::vector<unsigned char> picture;
    if (LoadThumbnailFile(view.GetDocument()->GetThumbnailPath(entry).c_str(), picture) == 0) std::abort();
    const win::POINT origin = CellOrigin(view.layout(), i, view.scroll_position);
    win::RECT rect = view.ThumbRect(entry);
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
    DrawBmpImage(&view, &rect, picture.data(), picture.size());
  }
  win::PumpWaitingMessages();
  return Clock::now() - start;
}

void BM_StartOnCachedFolder(benchmark::State& state) {
  MakeCachedFolder();
  Clock::duration program_total{}, reference_total{}, set_up_total{}, listed_total{};
  int cells = 0;
  for (auto _ : state) {
    WriteProfile("C:\\Cached", "C:\\CachedStore");
    const Clock::time_point start = Clock::now();
    RunningProgram program;
    // Where the time goes: the view set up (windows made), the folder listed.
    Clock::time_point set_up{}, listed{};
    win::RunMessagesUntil([&] {
      CMivuView* view = RunningProgram::View();
      if (view != nullptr && set_up == Clock::time_point{}) set_up = Clock::now();
      if (view != nullptr && listed == Clock::time_point{} && view->GetDocument()->table().count > 0)
        listed = Clock::now();
      return FirstScreenDrawn();
    });
    set_up_total += set_up - start;
    listed_total += listed - start;
    win::PumpWaitingMessages();  // the paints of the drawn cells
    const Clock::duration took = Clock::now() - start;
    program_total += took;
    state.SetIterationTime(Seconds(took));
    CMivuView& view = *RunningProgram::View();
    const EntryRange visible = VisibleEntries(view.layout(), view.scroll_position.y, kCachedPictures);
    cells = visible.last - visible.first + 1;
    reference_total += ReadAndDrawFirstScreen(view);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cells_on_screen"] = cells;
  state.counters["program_ms"] = Milliseconds(program_total) / n;
  state.counters["read_and_draw_ms"] = Milliseconds(reference_total) / n;
  state.counters["set_up_ms"] = Milliseconds(set_up_total) / n;
  state.counters["listed_ms"] = Milliseconds(listed_total) / n;
  state.counters["ratio"] = Seconds(program_total) / Seconds(reference_total);
}
BENCHMARK(BM_StartOnCachedFolder)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A folder picked in the folder chooser, which calls OpenFolder: from the call
// to the first screenful drawn, against the listing itself (the call's own time);
// after_listing_ms is what the drawing adds, to be within a frame (16.7 ms).
void BM_OpenFolderFromChooser(benchmark::State& state) {
  MakeCachedFolder();
  fs::create_directories(bench_photos::Drive().HostPath("Other"));
  WriteProfile("C:\\Other", "C:\\CachedStore");
  RunningProgram program;
  win::RunMessagesUntil([] {
    CMivuView* view = RunningProgram::View();
    return view != nullptr && !view->RequestWaiting() && view->folder_to_open.empty();
  });
  CMivuView& view = *RunningProgram::View();
  Clock::duration total{}, listing{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    view.GetDocument()->OpenFolder("C:\\Cached");
    const Clock::time_point listed = Clock::now();
    win::RunMessagesUntil(FirstScreenDrawn);
    win::PumpWaitingMessages();
    const Clock::duration took = Clock::now() - start;
    total += took;
    listing += listed - start;
    state.SetIterationTime(Seconds(took));
    view.GetDocument()->OpenFolder("C:\\Other");
    win::RunMessagesUntil([&] { return !view.RequestWaiting(); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["program_ms"] = Milliseconds(total) / n;
  state.counters["listing_ms"] = Milliseconds(listing) / n;
  state.counters["after_listing_ms"] = Milliseconds(total - listing) / n;
  state.counters["ratio"] = Seconds(total) / Seconds(listing);
}
BENCHMARK(BM_OpenFolderFromChooser)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// C:\New: copies of one 12-megapixel photograph.
void MakeNewFolder() {
  static bool made = false;
  if (made) return;
  made = true;
  bench_photos::Drive().AddPhoto("New.jpg", 4000, 3000);
  const std::string source = bench_photos::Drive().HostPath("New.jpg");
  fs::create_directories(bench_photos::Drive().HostPath("New"));
  fs::create_directories(bench_photos::Drive().HostPath("ScrapBook"));
  for (int i = 1; i <= kNewPhotos; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/P%04d.jpg", i);
    fs::copy_file(source, bench_photos::Drive().HostPath("New" + std::string(name)));
  }
}

// Every entry's thumbnail of a folder of count pictures is made and shown.
bool AllThumbnailsDrawn(int count) {
  CMivuView* view = RunningProgram::View();
  if (view == nullptr || view->opening || view->repaint_all || view->thumbnail_creation_active())
    return false;
  const FolderTable& table = view->GetDocument()->table();
  if (table.count != count) return false;
  for (int i = 0; i < table.count; ++i)
    if (!table.entries[static_cast<std::size_t>(i)].thumbnail_made) return false;
  return true;
}

void BM_StartOnNewFolder(benchmark::State& state) {
  MakeNewFolder();
  const int jobs = ThumbWorkers::DefaultThreadCount();
  Clock::duration program_total{}, tool_total{}, first_screen_total{}, ordered_total{};
  for (auto _ : state) {
    bench_thumbs_tool::FreshStore();
    tool_total += bench_thumbs_tool::RunTool(jobs, "C:\\New");
    bench_thumbs_tool::FreshStore();
    WriteProfile("C:\\New", "C:\\Thumbnails");
    const Clock::time_point start = Clock::now();
    RunningProgram program;
    Clock::time_point first_screen{}, ordered{};
    win::RunMessagesUntil([&] {
      CMivuView* view = RunningProgram::View();
      if (ordered == Clock::time_point{} && view != nullptr && view->thumbnail_creation_active())
        ordered = Clock::now();
      if (first_screen == Clock::time_point{} && view != nullptr && view->layout().cell > 0) {
        const FolderTable& table = view->GetDocument()->table();
        const EntryRange visible = VisibleEntries(view->layout(), view->scroll_position.y, table.count);
        bool all = table.count > 0;
        for (int i = visible.first; all && i <= visible.last; ++i)
          all = table.entries[static_cast<std::size_t>(i)].thumbnail_made != 0;
        if (all) first_screen = Clock::now();
      }
      return AllThumbnailsDrawn(kNewPhotos);
    });
    win::PumpWaitingMessages();
    const Clock::duration took = Clock::now() - start;
    program_total += took;
    first_screen_total += first_screen - start;
    ordered_total += ordered - start;
    state.SetIterationTime(Seconds(took));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["jobs"] = jobs;
  state.counters["program_s"] = Seconds(program_total) / n;
  state.counters["first_screen_s"] = Seconds(first_screen_total) / n;
  // When the pictures went to the workers.
  state.counters["ordered_s"] = Seconds(ordered_total) / n;
  state.counters["tool_s"] = Seconds(tool_total) / n;
  state.counters["ratio"] = Seconds(program_total) / Seconds(tool_total);
}
BENCHMARK(BM_StartOnNewFolder)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// C:\Large: one 8000 × 6000 photograph.
void MakeLargeFolder() {
  static bool made = false;
  if (made) return;
  made = true;
  fs::create_directories(bench_photos::Drive().HostPath("Large"));
  fs::create_directories(bench_photos::Drive().HostPath("ScrapBook"));
  bench_photos::Drive().AddPhoto("Large/IMG_0001.jpg", 8000, 6000);
}

// djpeg decoding the file at 1/denominator as the loader decodes it.
Clock::duration Djpeg(const std::string& host_path, unsigned denominator) {
  std::string path = host_path;
  std::string scale = "1/" + std::to_string(denominator);
  char* argv[] = {const_cast<char*>("djpeg"),
                  const_cast<char*>("-scale"),
                  scale.data(),
                  const_cast<char*>("-dct"),
                  const_cast<char*>("fast"),
                  const_cast<char*>("-nosmooth"),
                  const_cast<char*>("-outfile"),
                  const_cast<char*>("/dev/null"),
                  path.data(),
                  nullptr};
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return Clock::now() - start;
}

void BM_SpaceOnLargePicture(benchmark::State& state) {
  MakeLargeFolder();
  bench_thumbs_tool::FreshStore();
  WriteProfile("C:\\Large", "C:\\Thumbnails");
  RunningProgram program;
  win::RunMessagesUntil([] { return AllThumbnailsDrawn(1); });
  CMivuView& view = *RunningProgram::View();
  CImageWnd& image = *view.viewer_windows()->image_wnd();
  image.zoom_fits = static_cast<int>(state.range(0));
  auto on_screen = [&] {
    return g_image_shown != 0 && image.picture && image.laid_out_index != -1 && view.draw_visible_part == 0 &&
           !view.RequestWaiting();
  };
  Clock::duration program_total{}, whole_total{}, reference_total{};
  unsigned denominator = 1;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    view.SendMessage(win::WM_KEYDOWN, win::VK_SPACE, 1);
    view.SendMessage(win::WM_KEYUP, win::VK_SPACE, 1);
    win::RunMessagesUntil(on_screen);
    win::PumpWaitingMessages();
    const Clock::duration took = Clock::now() - start;
    program_total += took;
    state.SetIterationTime(Seconds(took));
    denominator = static_cast<unsigned>(image.picture_width / std::max(image.buffer_width, 1));
    win::RunMessagesUntil([&] { return image.buffer_width == image.picture_width && on_screen(); });
    whole_total += Clock::now() - start;
    // Space again closes the window.
    view.SendMessage(win::WM_KEYDOWN, win::VK_SPACE, 1);
    view.SendMessage(win::WM_KEYUP, win::VK_SPACE, 1);
    win::RunMessagesUntil([&] { return g_image_shown == 0 && !view.RequestWaiting(); });
    reference_total += Djpeg(bench_photos::Drive().HostPath("Large/IMG_0001.jpg"), denominator);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["scale_denominator"] = denominator;
  state.counters["program_ms"] = Milliseconds(program_total) / n;
  state.counters["whole_picture_ms"] = Milliseconds(whole_total) / n;
  state.counters["djpeg_ms"] = Milliseconds(reference_total) / n;
  state.counters["ratio"] = Seconds(program_total) / Seconds(reference_total);
}
BENCHMARK(BM_SpaceOnLargePicture)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
