// The thumbnail creator's shrinking steps, one at a time, on the pictures the
// decoder hands over for 640 × 480 and 1024 × 768 photographs (decoded at 1/2).
// Every step works on the previous step's real output, so that the data (and
// the sizes of every pass) are the ones the creator sees.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_photos.h"
#include "thumbs/resample.h"

namespace {

using Plane = std::vector<std::uint8_t>;

// Times halving, sharpening, row and column resampling and merging separately, then the whole
// chain in one go. MakeStages runs the chain once per decoded size and keeps what each step read
// and wrote; StagesFor caches those results, and the single-step benchmarks take their input from
// them. The cached stages are const, so a benchmark writes into its own buffers and leaves the
// input of the others unchanged. The benchmark argument is an index into kDecoded throughout.
struct DecodedSize {
  int width, height;
};
// A further size needs its entry here, its MakeStages call in StagesFor and its Arg on each
// benchmark, since the index is not checked anywhere.
constexpr DecodedSize kDecoded[] = {{320, 240}, {512, 384}};

// The intermediate planes of one shrink, kept so that each step can be timed alone.
struct Stages {
  int width = 0, height = 0;
  Plane bgr;  // as decoded
  int half_width = 0, half_height = 0;
  std::array<Plane, 3> halves, sharpened;
  ThumbnailPlan plan;
  // Per pass and component: the pass's input, its rows' output and its result.
  std::vector<std::array<Plane, 3>> pass_in, rows_out, pass_out;
  // Both run parallel to plan.passes: element p is the size of the planes in pass_in[p].
  std::vector<int> in_width, in_height;
};

Stages MakeStages(int index) {
  Stages s;
  s.width = kDecoded[index].width;
  s.height = kDecoded[index].height;
  const bench_photos::Picture picture = bench_photos::Scaled(s.width, s.height);
  s.bgr = picture.rgb;
  s.plan = PlanThumbnail(s.width, s.height);
  // HalvePicture is told only the full size, so the planes allocated from plan.reduced must have
  // the size it writes.
  s.half_width = s.plan.reduced.cx;
  s.half_height = s.plan.reduced.cy;
  const std::size_t half_pixels =
      static_cast<std::size_t>(s.half_width) * static_cast<std::size_t>(s.half_height);
  for (int c = 0; c < 3; ++c) {
    s.halves[c].resize(half_pixels);
    s.sharpened[c].resize(half_pixels);
  }
  std::uint8_t* const halves[3] = {s.halves[0].data(), s.halves[1].data(), s.halves[2].data()};
  HalvePicture(s.bgr.data(), s.width, s.height, halves);
  for (int c = 0; c < 3; ++c)
    SharpenPlane(s.halves[c].data(), s.half_width, s.half_height, s.sharpened[c].data());

  int w = s.half_width, h = s.half_height;
  std::array<Plane, 3> current = s.sharpened;
  Plane scratch;
  // Each pass narrows or widens the rows first and then changes the height, so the intermediate
  // planes are next.cx wide but still h high.
  for (const win::SIZE& next : s.plan.passes) {
    s.in_width.push_back(w);
    s.in_height.push_back(h);
    // The copy has to be taken before current is replaced by this pass's result below.
    s.pass_in.push_back(current);
    std::array<Plane, 3> rows, out;
    // Room for one input plane and one row output together: a pass from 160 × 120 to a width of
    // 120 would get (160 + 120) × 120 = 33,600 bytes.
    scratch.resize(static_cast<std::size_t>(w + next.cx) * static_cast<std::size_t>(h));
    for (int c = 0; c < 3; ++c) {
      rows[c].resize(static_cast<std::size_t>(next.cx) * static_cast<std::size_t>(h));
      out[c].resize(static_cast<std::size_t>(next.cx) * static_cast<std::size_t>(next.cy));
      ResampleRows(current[c].data(), w, h, rows[c].data(), next.cx, scratch.data());
      ResampleColumns(rows[c].data(), next.cx, h, out[c].data(), next.cy);
    }
    s.rows_out.push_back(rows);
    s.pass_out.push_back(out);
    current = out;
    w = next.cx;
    h = next.cy;
  }
  return s;
}

const Stages& StagesFor(int index) {
  // Both sizes are built at the first call, whichever index is asked for; the benchmarks make that
  // call ahead of their timed loops, so the preparation is not measured.
  static const std::array<Stages, 2> stages = {MakeStages(0), MakeStages(1)};
  return stages[static_cast<std::size_t>(index)];
}

void Label(benchmark::State& state) {
  const DecodedSize& size = kDecoded[state.range(0)];
  // The label gives the decoded size, such as 320x240 for argument 0, not the size of the
  // photograph before decoding.
  state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}

void BM_HalvePicture(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  // Copied for its plane sizes; the contents are overwritten in every iteration.
  std::array<Plane, 3> out = s.halves;
  std::uint8_t* const halves[3] = {out[0].data(), out[1].data(), out[2].data()};
  for (auto _ : state) {
    HalvePicture(s.bgr.data(), s.width, s.height, halves);
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_SharpenPlane3(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  std::array<Plane, 3> out = s.sharpened;
  for (auto _ : state) {
    for (int c = 0; c < 3; ++c) SharpenPlane(s.halves[c].data(), s.half_width, s.half_height, out[c].data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

// Every pass's rows, three components each.
void BM_ResampleRows(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  std::vector<std::array<Plane, 3>> out = s.rows_out;
  // One buffer serves every pass. As long as no pass enlarges the picture, (w + next.cx) × h stays
  // within twice the pixels of the reduced picture, the first term here.
  Plane scratch(2 * static_cast<std::size_t>(s.half_width) * static_cast<std::size_t>(s.half_height) +
                120 * 120 * 2);
  for (auto _ : state) {
    for (std::size_t p = 0; p < s.plan.passes.size(); ++p) {
      for (int c = 0; c < 3; ++c)
        ResampleRows(s.pass_in[p][c].data(), s.in_width[p], s.in_height[p], out[p][c].data(),
                     s.plan.passes[p].cx, scratch.data());
    }
    benchmark::ClobberMemory();
  }
  Label(state);
}

// Every pass's columns, three components each.
void BM_ResampleColumns(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  std::vector<std::array<Plane, 3>> out = s.pass_out;
  for (auto _ : state) {
    for (std::size_t p = 0; p < s.plan.passes.size(); ++p) {
      // The input is the recorded row output, already at the pass's new width but still at its old
      // height, hence cx from the plan together with in_height.
      for (int c = 0; c < 3; ++c)
        ResampleColumns(s.rows_out[p][c].data(), s.plan.passes[p].cx, s.in_height[p], out[p][c].data(),
                        s.plan.passes[p].cy);
    }
    benchmark::ClobberMemory();
  }
  Label(state);
}

void BM_MergePlanes(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  // Needs a plan with at least one pass, and a last pass that leaves 120 × 120 = 14,400 pixels per
  // plane, the count merged below.
  const std::array<Plane, 3>& last = s.pass_out.back();
  const std::uint8_t* const planes[3] = {last[0].data(), last[1].data(), last[2].data()};
  Plane bgr(120 * 120 * 3);
  for (auto _ : state) {
    MergePlanes(planes, 120 * 120, bgr.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

// The whole shrink as the creator runs it, with its two sets of planes.
void BM_Shrink(benchmark::State& state) {
  const Stages& s = StagesFor(static_cast<int>(state.range(0)));
  const std::size_t pixels = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
  // Two sets are enough because each step reads one and writes the other. All planes have the full
  // decoded size, 320 × 240 = 76,800 bytes for argument 0, so they are never resized between
  // steps.
  std::array<Plane, 3> planes_a, planes_b;
  for (int c = 0; c < 3; ++c) {
    planes_a[c].resize(pixels);
    planes_b[c].resize(pixels);
  }
  Plane scratch(2 * pixels);
  Plane thumbnail(120 * 120 * 3);
  std::uint8_t* const a[3] = {planes_a[0].data(), planes_a[1].data(), planes_a[2].data()};
  std::uint8_t* const b[3] = {planes_b[0].data(), planes_b[1].data(), planes_b[2].data()};
  for (auto _ : state) {
    const ThumbnailPlan plan = PlanThumbnail(s.width, s.height);
    // The halves go to b so that sharpening ends in a, where the first pass expects its input.
    HalvePicture(s.bgr.data(), s.width, s.height, b);
    int w = plan.reduced.cx, h = plan.reduced.cy;
    for (int c = 0; c < 3; ++c) SharpenPlane(b[c], w, h, a[c]);
    // Rows go from a to b and columns back from b to a, so the result is in a after any number of
    // passes, and MergePlanes can read a without knowing how many there were.
    for (const win::SIZE& next : plan.passes) {
      for (int c = 0; c < 3; ++c) {
        ResampleRows(a[c], w, h, b[c], next.cx, scratch.data());
        ResampleColumns(b[c], next.cx, h, a[c], next.cy);
      }
      // Updated only after all three components are done, as each of them needs the old width and
      // height.
      w = next.cx;
      h = next.cy;
    }
    MergePlanes(a, 120 * 120, thumbnail.data());
    benchmark::ClobberMemory();
  }
  Label(state);
}

BENCHMARK(BM_HalvePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharpenPlane3)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResampleRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResampleColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergePlanes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shrink)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
