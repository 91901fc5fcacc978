#include "thumbs/resample.h"

#include <algorithm>

namespace {

// Where output sample i reads: four clamped source positions around k = trunc(i ×
// step) and the powers of the fraction t. Every row (or every column) of a pass
// uses the same table, so it is computed once per pass.
struct Tap {
  int i0, i1, i2, i3;
  double t, t2, t3;
};

std::vector<Tap> MakeTaps(int src_length, int dst_length) {
  const double step =
      static_cast<double>(src_length - 3) / static_cast<double>(dst_length - 1) - 0.001;
  std::vector<Tap> taps(static_cast<std::size_t>(dst_length));
  const int last = src_length - 1;
  auto clamp = [last](int position) { return std::clamp(position, 0, last); };
  for (int i = 0; i < dst_length; ++i) {
    const double p = static_cast<double>(i) * step;
    const int k = static_cast<int>(p);
    const double t = p - static_cast<double>(k);
    // Lines shorter than 4 samples (and the negative steps they give) read their
    // end samples again instead of outside the line.
    taps[static_cast<std::size_t>(i)] = {clamp(k), clamp(k + 1), clamp(k + 2), clamp(k + 3), t, t * t, t * t * t};
  }
  return taps;
}

// Cubic convolution with parameter −1 between s1 and s2. The expression is kept
// in exactly this order, in double precision and without fused multiply-adds, so
// that every machine produces the same thumbnail bytes.
inline std::uint8_t Cubic(int s0, int s1, int s2, int s3, double t, double t2, double t3) {
  const double value = s1 + t * (s2 - s0) + t2 * (2 * s0 - 2 * s1 + s2 - s3) + t3 * (s1 - s0 + s3 - s2);
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

}  // namespace

win::SIZE NextPassSize(int width, int height) {
  return {std::max(width * 7 / 10, kThumbSize), std::max(height * 7 / 10, kThumbSize)};
}

ThumbnailPlan PlanThumbnail(int width, int height) {
  ThumbnailPlan plan;
  plan.pre_reduce = width >= kPreReduceMinimum && height >= kPreReduceMinimum;
  if (plan.pre_reduce) {
    width /= 2;
    height /= 2;
  }
  plan.reduced = {width, height};
  // A picture already 120 × 120 still gets its pass: the test follows the pass.
  do {
    const win::SIZE next = NextPassSize(width, height);
    plan.passes.push_back(next);
    width = next.cx;
    height = next.cy;
  } while (width != kThumbSize || height != kThumbSize);
  return plan;
}

void PreReducePlane(std::uint8_t* src, int width, int height, std::uint8_t* dst) {
  const int half_width = width / 2;
  const int half_height = height / 2;
  for (int y = 0; y < half_height; ++y) {
    const std::uint8_t* row0 = src + static_cast<std::ptrdiff_t>(2 * y) * width;
    const std::uint8_t* row1 = row0 + width;
    std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(y) * half_width;
    for (int x = 0; x < half_width; ++x)
      out[x] = static_cast<std::uint8_t>((row0[2 * x] + row0[2 * x + 1] + row1[2 * x] + row1[2 * x + 1]) / 4);
  }

  // Sharpening undoes some of the blur of the averaging. The border keeps the
  // averaged values: it lacks a neighbour on one side.
  for (int y = 0; y < half_height; ++y) {
    const std::uint8_t* b = dst + static_cast<std::ptrdiff_t>(y) * half_width;
    std::uint8_t* a = src + static_cast<std::ptrdiff_t>(y) * half_width;
    if (y == 0 || y == half_height - 1 || half_width < 3) {
      std::copy(b, b + half_width, a);
      continue;
    }
    a[0] = b[0];
    for (int x = 1; x < half_width - 1; ++x) {
      const int centre = b[x];
      const int laplacian = 4 * centre - b[x - half_width] - b[x + half_width] - b[x - 1] - b[x + 1];
      a[x] = static_cast<std::uint8_t>(std::clamp(centre + laplacian / 6, 0, 255));
    }
    a[half_width - 1] = b[half_width - 1];
  }
}

void ResampleRows(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_width) {
  const std::vector<Tap> taps = MakeTaps(width, new_width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = src + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(y) * new_width;
    for (int i = 0; i < new_width; ++i) {
      const Tap& tap = taps[static_cast<std::size_t>(i)];
      out[i] = Cubic(in[tap.i0], in[tap.i1], in[tap.i2], in[tap.i3], tap.t, tap.t2, tap.t3);
    }
  }
}

void ResampleColumns(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_height) {
  // Each output row blends four whole source rows with one set of weights, so the
  // columns are resampled side by side along contiguous rows.
  const std::vector<Tap> taps = MakeTaps(height, new_height);
  for (int j = 0; j < new_height; ++j) {
    const Tap& tap = taps[static_cast<std::size_t>(j)];
    const std::uint8_t* r0 = src + static_cast<std::ptrdiff_t>(tap.i0) * width;
    const std::uint8_t* r1 = src + static_cast<std::ptrdiff_t>(tap.i1) * width;
    const std::uint8_t* r2 = src + static_cast<std::ptrdiff_t>(tap.i2) * width;
    const std::uint8_t* r3 = src + static_cast<std::ptrdiff_t>(tap.i3) * width;
    std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(j) * width;
    for (int x = 0; x < width; ++x) out[x] = Cubic(r0[x], r1[x], r2[x], r3[x], tap.t, tap.t2, tap.t3);
  }
}
