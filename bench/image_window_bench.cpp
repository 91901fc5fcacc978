// The image window with a 24-megapixel photograph: loading it (decoding at full
// size, showing, laying out and drawing the visible part; the reduced decode
// shown first is part of it) against djpeg decoding
// the same file at full size (the limit), and one zoom step on the loaded picture
// (no decoding: the layout of both windows and the stretch of the visible part),
// which has to fit well inside one 100 ms tick of the view's timer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/program_windows.h"
#include "bench/bench_photos.h"
#include "platform/gui/app.h"
#include "res/dialog_templates.h"
#include "tests/viewer/fake_viewer_host.h"
#include "thumbs/jpeg_loader.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/viewer_windows.h"
#include "viewer/zoom_bar.h"

extern char** environ;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const char kName[] = "24MP_6000x4000";

// The picture windows over a folder C:\ holding the photograph, on a 1920 × 1080 screen.
struct Viewer {
  Viewer() {
    photo_host_path = bench_photos::Drive().HostPath(std::string(kName) + ".jpg");
    bench_photos::Drive().AddPhoto(std::string(kName) + ".jpg", kWidth, kHeight);
    RegisterDialogTemplates();
    host.screen = {4, 4, 1916, 1076};
    host.table->open_folder = "C:";
    std::snprintf(host.table->entries[0].name, sizeof host.table->entries[0].name, "%s", kName);
    host.table->count = 1;
    windows = std::make_unique<ViewerWindows>(host);
    windows->CreateImageWindow(nullptr);
    windows->CreateZoomBar(nullptr);
    windows->CreateRegionDlg(nullptr);
    windows->CreateAutoLoadDlg(nullptr);
  }
  // What the view's timer does for a load: the load, and once the whole picture
  // is decoded (a reduced decode stands in for it meanwhile), putting it in place.
  void LoadWhole() {
    CImageWnd& image = *windows->image_wnd();
    image.LoadImage(0);
    win::PumpWaitingMessages();
    ServeVisiblePart();
    if (image.buffer_width != image.picture_width) {
      win::RunMessagesUntil([&] { return image.WholePictureReady(); });
      image.TakeWholePicture();
      win::PumpWaitingMessages();
      ServeVisiblePart();
    }
  }
  // What the view's timer does after a paint in scroll mode.
  void ServeVisiblePart() {
    if (host.draw_visible_part != 0) {
      host.draw_visible_part = 0;
      windows->region_dlg()->DrawVisiblePart();
    }
  }
  FakeViewerHost host;
  std::unique_ptr<ViewerWindows> windows;
  std::string photo_host_path;
};

Viewer& TheViewer() {
  static Viewer viewer;
  return viewer;
}

void BM_LoadIntoImageWindow(benchmark::State& state) {
  Viewer& v = TheViewer();
  for (auto _ : state) {
    v.LoadWhole();
    if (!v.windows->image_wnd()->picture) state.SkipWithError("load failed");
  }
  state.SetLabel(std::to_string(v.windows->image_wnd()->picture_width) + "x" +
                 std::to_string(v.windows->image_wnd()->picture_height) +
                 (v.windows->image_wnd()->scroll_mode ? ", scroll mode" : ""));
}
BENCHMARK(BM_LoadIntoImageWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The decoder alone, for the share of the load that is not the window's.
void BM_LoadJpegImageAlone(benchmark::State& state) {
  TheViewer();
  const std::string path = std::string("C:\\") + kName + ".jpg";
  for (auto _ : state) {
    win::SIZE full{0, 0}, size{0, 0};
    auto picture = LoadJpegImage(path.c_str(), &full, &size, 0);
    if (!picture) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture.get());
  }
}
BENCHMARK(BM_LoadJpegImageAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The limit: djpeg decoding the same file at full size as the loader decodes it
// (the fast integer transform, no smoothing of the colour components), its
// output thrown away. The work is the child's, so the clock is the wall clock.
void BM_DjpegFullSize(benchmark::State& state) {
  Viewer& v = TheViewer();
  std::string path = v.photo_host_path;
  char program[] = "djpeg";
  char dct[] = "-dct";
  char fast[] = "fast";
  char nosmooth[] = "-nosmooth";
  char outfile[] = "-outfile";
  char null_device[] = "/dev/null";
  char* argv[] = {program, dct, fast, nosmooth, outfile, null_device, path.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("djpeg not found");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("djpeg failed");
  }
}
BENCHMARK(BM_DjpegFullSize)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// One zoom step (100 % and 125 % in turn): the zoom bar applies it, the image
// window lays itself and the display range window out, the visible part is drawn.
void BM_ZoomStep(benchmark::State& state) {
  Viewer& v = TheViewer();
  if (!v.windows->image_wnd()->picture || v.windows->image_wnd()->buffer_width != kWidth) v.LoadWhole();
  bool in = true;
  for (auto _ : state) {
    if (in) {
      v.windows->zoom_bar()->ZoomIn();
    } else {
      v.windows->zoom_bar()->ZoomOut();
    }
    in = !in;
    win::PumpWaitingMessages();
    v.ServeVisiblePart();
  }
  state.SetLabel("6000x4000 on a 1920x1080 screen");
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
