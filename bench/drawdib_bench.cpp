// DrawDib stretching a 6000 × 4000 32-bit picture (24 megapixels) into a
// 1200 × 800 rectangle of a window, against the 100 ms timer tick a redraw must
// fit into; also at 100 % and 400 % zoom (parts of the picture) and for the
// 120 × 120 8-bit thumbnails of the grid.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gui/dc.h"
#include "platform/gui/drawdib.h"
#include "platform/gui/wnd.h"

namespace {

// Times DrawDibDraw calls that share one window, one DrawDib handle and one noise picture, built
// on first use and kept until the program ends. The three picture benchmarks run the same loop and
// differ in their source rectangle, while the thumbnail benchmark brings its own 8-bit image. The
// platform variable has to be set before the first of them creates the window.
constexpr int kPictureW = 6000, kPictureH = 4000;
constexpr int kTargetW = 1200, kTargetH = 800;
constexpr double kTickMs = 100.0;

struct Fixture {
  Fixture() {
    header = win::BITMAPINFOHEADER{40, kPictureW, kPictureH, 1, 32, 0, kPictureW * kPictureH * 4, 0, 0, 0, 0};
    picture.resize(static_cast<std::size_t>(kPictureW) * kPictureH);
    std::uint32_t seed = 12345;
    // The seed keeps its full 32 bits and the pixel gets it shifted right by 8, so the pixel's top
    // byte is 0.
    for (auto& p : picture) p = (seed = seed * 1664525u + 1013904223u) >> 8;
    wnd.Create("", win::WS_POPUP, win::RECT{0, 0, kTargetW, kTargetH}, nullptr);
    hdd = win::DrawDibOpen();
  }
  std::vector<std::uint32_t> picture;
  win::BITMAPINFOHEADER header{};
  win::CWnd wnd;
  win::HDRAWDIB hdd = nullptr;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Draw(benchmark::State& state, int src_x, int src_y, int src_w, int src_h) {
  Fixture& f = TheFixture();
  win::RECT client;
  f.wnd.GetClientRect(&client);
  // A smaller client area would clip the drawing, and the time would stand for fewer pixels than
  // intended.
  if (client.right < kTargetW || client.bottom < kTargetH) {
    state.SkipWithError("the window is smaller than the target rectangle");
    return;
  }
  for (auto _ : state) {
    win::CClientDC dc(&f.wnd);
    win::DrawDibDraw(f.hdd, &dc, 0, 0, kTargetW, kTargetH, &f.header, f.picture.data(), src_x, src_y, src_w, src_h,
                     0);
  }
}

void BM_WholePictureFitted(benchmark::State& state) { Draw(state, 0, 0, kPictureW, kPictureH); }
void BM_Zoom100(benchmark::State& state) { Draw(state, 2400, 1600, kTargetW, kTargetH); }
// A 300 × 200 part enlarged four times, centred by (6000 - 300) / 2 = 2850 and (4000 - 200) / 2 =
// 1900.
void BM_Zoom400(benchmark::State& state) { Draw(state, 2850, 1900, kTargetW / 4, kTargetH / 4); }

void BM_Thumbnail8Bit(benchmark::State& state) {
  // The draw call gets the header's address alone, so the palette has to follow it directly in
  // memory. Rows of 120 bytes are a multiple of 4 and need no padding, hence 14400.
  struct {
    win::BITMAPINFOHEADER header{40, 120, 120, 1, 8, 0, 14400, 0, 0, 256, 0};
    win::RGBQUAD palette[256];
  } info;
  for (int i = 0; i < 256; ++i) info.palette[i] = {static_cast<win::BYTE>(i), 0, static_cast<win::BYTE>(255 - i), 0};
  std::vector<unsigned char> pixels(120 * 120);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  Fixture& f = TheFixture();
  for (auto _ : state) {
    win::CClientDC dc(&f.wnd);
    win::DrawDibDraw(f.hdd, &dc, 10, 10, 132, 99, &info.header, pixels.data(), 0, 0, 120, 120, 0);
  }
}

BENCHMARK(BM_WholePictureFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail8Bit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("reference: one timer tick of %.0f ms\n", kTickMs);
  benchmark::Shutdown();
  return 0;
}
