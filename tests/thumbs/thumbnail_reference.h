#pragma once
// Test-only reference of the thumbnail shrinking, written the plain way (one
// sample at a time, the column pass by transposing) to check the fast code against.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace thumb_reference {

using Plane = std::vector<std::uint8_t>;

// One line of length L resampled to D samples.
inline Plane ResampleLine(const Plane& s, int D) {
  const int L = static_cast<int>(s.size());
  const double step = static_cast<double>(L - 3) / static_cast<double>(D - 1) - 0.001;
  auto at = [&](int q) { return static_cast<double>(s[static_cast<std::size_t>(std::clamp(q, 0, L - 1))]); };
  Plane out(static_cast<std::size_t>(D));
  for (int i = 0; i < D; ++i) {
    const double p = i * step;
    const int k = static_cast<int>(p);
    const double t = p - k;
    const double s0 = at(k), s1 = at(k + 1), s2 = at(k + 2), s3 = at(k + 3);
    const double v =
        s1 + t * (s2 - s0) + t * t * (2 * s0 - 2 * s1 + s2 - s3) + t * t * t * (s1 - s0 + s3 - s2);
    int value = static_cast<int>(v);
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  }
  return out;
}

inline Plane Transpose(const Plane& p, int w, int h) {
  Plane out(p.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<std::size_t>(x * h + y)] = p[static_cast<std::size_t>(y * w + x)];
  return out;
}

// Every row of a w × h plane to length n.
inline Plane ResampleEachRow(const Plane& p, int w, int h, int n) {
  Plane out;
  for (int y = 0; y < h; ++y) {
    Plane row(p.begin() + y * w, p.begin() + (y + 1) * w);
    Plane done = ResampleLine(row, n);
    out.insert(out.end(), done.begin(), done.end());
  }
  return out;
}

// Every column of a w × h plane to length m, through the transposed plane.
inline Plane ResampleEachColumn(const Plane& p, int w, int h, int m) {
  return Transpose(ResampleEachRow(Transpose(p, w, h), h, w, m), m, w);
}

// The 2 × 2 averaging and the sharpening; w and h become the halved size.
inline Plane PreReduce(const Plane& a, int& w, int& h) {
  const int hw = w / 2, hh = h / 2;
  auto A = [&](int x, int y) { return static_cast<int>(a[static_cast<std::size_t>(y * w + x)]); };
  Plane b(static_cast<std::size_t>(hw * hh));
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x)
      b[static_cast<std::size_t>(y * hw + x)] = static_cast<std::uint8_t>(
          (A(2 * x, 2 * y) + A(2 * x + 1, 2 * y) + A(2 * x, 2 * y + 1) + A(2 * x + 1, 2 * y + 1)) / 4);
  auto B = [&](int x, int y) { return static_cast<int>(b[static_cast<std::size_t>(y * hw + x)]); };
  Plane out = b;
  for (int y = 1; y <= hh - 2; ++y)
    for (int x = 1; x <= hw - 2; ++x) {
      int v = B(x, y) + (4 * B(x, y) - B(x, y - 1) - B(x, y + 1) - B(x - 1, y) - B(x + 1, y)) / 6;
      out[static_cast<std::size_t>(y * hw + x)] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
  w = hw;
  h = hh;
  return out;
}

// A decoded picture (3 bytes a pixel, bottom-up, w × h) shrunk to 120 × 120 the
// way the thumbnail creator describes it, returned as 3 bytes a pixel.
inline std::vector<std::uint8_t> Shrink(const std::uint8_t* bgr, int w, int h) {
  std::vector<std::uint8_t> out(120 * 120 * 3);
  for (int c = 0; c < 3; ++c) {
    int pw = w, ph = h;
    Plane plane(static_cast<std::size_t>(w * h));
    for (int i = 0; i < w * h; ++i) plane[static_cast<std::size_t>(i)] = bgr[3 * i + c];
    if (pw >= 240 && ph >= 240) plane = PreReduce(plane, pw, ph);
    for (;;) {
      const int n = std::max(pw * 7 / 10, 120), m = std::max(ph * 7 / 10, 120);
      plane = ResampleEachColumn(ResampleEachRow(plane, pw, ph, n), n, ph, m);
      pw = n;
      ph = m;
      if (n == 120 && m == 120) break;
    }
    for (int i = 0; i < 120 * 120; ++i)
      out[static_cast<std::size_t>(3 * i + c)] = plane[static_cast<std::size_t>(i)];
  }
  return out;
}

}  // namespace thumb_reference
