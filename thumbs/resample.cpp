#include "thumbs/resample.h"

#include <algorithm>

// x86-64 always has SSE2; AVX2 is used where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define MIVU_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace {

// Where output sample i reads: four clamped source positions around k = trunc(i ×
// step) and the powers of the fraction t. Every row (or every column) of a pass
// uses the same table, so it is computed once per pass.
struct Tap {
  int i0, i1, i2, i3;
  double t, t2, t3;
};

std::vector<Tap> MakeTaps(int src_length, int dst_length) {
  const double step = static_cast<double>(src_length - 3) / static_cast<double>(dst_length - 1) - 0.001;
  std::vector<Tap> taps(static_cast<std::size_t>(dst_length));
  const int last = src_length - 1;
  auto clamp = [last](int position) { return std::clamp(position, 0, last); };
  for (int i = 0; i < dst_length; ++i) {
    const double p = static_cast<double>(i) * step;
    const int k = static_cast<int>(p);
    const double t = p - static_cast<double>(k);
    // Lines shorter than 4 samples (and the negative steps they give) read their
    // end samples again instead of outside the line.
    taps[static_cast<std::size_t>(i)] = {clamp(k), clamp(k + 1), clamp(k + 2), clamp(k + 3),
                                         t,        t * t,        t * t * t};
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

void SplitPlanes(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* const planes[3]) {
  std::uint8_t* p0 = planes[0];
  std::uint8_t* p1 = planes[1];
  std::uint8_t* p2 = planes[2];
  for (std::size_t i = 0; i < pixels; ++i) {
    p0[i] = bgr[3 * i];
    p1[i] = bgr[3 * i + 1];
    p2[i] = bgr[3 * i + 2];
  }
}

void MergePlanes(const std::uint8_t* const planes[3], std::size_t pixels, std::uint8_t* bgr) {
  const std::uint8_t* p0 = planes[0];
  const std::uint8_t* p1 = planes[1];
  const std::uint8_t* p2 = planes[2];
  for (std::size_t i = 0; i < pixels; ++i) {
    bgr[3 * i] = p0[i];
    bgr[3 * i + 1] = p1[i];
    bgr[3 * i + 2] = p2[i];
  }
}

void HalvePicture(const std::uint8_t* bgr, int width, int height, std::uint8_t* const halves[3]) {
  // Straight from the decoder's pixels, so that the full-size picture is read
  // once: first the two rows are added byte by byte (a loop the vectorizer
  // takes), then neighbouring pixels' sums are added per component.
  const int half_width = width / 2;
  const int half_height = height / 2;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  constexpr int kChunkPixels = 256;  // output pixels per chunk of row sums
  std::uint16_t sums[kChunkPixels * 6];
  for (int y = 0; y < half_height; ++y) {
    const std::uint8_t* row0 = bgr + static_cast<std::size_t>(2 * y) * stride;
    const std::uint8_t* row1 = row0 + stride;
    const std::size_t out = static_cast<std::size_t>(y) * static_cast<std::size_t>(half_width);
    for (int x0 = 0; x0 < half_width; x0 += kChunkPixels) {
      const int count = std::min(kChunkPixels, half_width - x0);
      const std::uint8_t* a = row0 + 6 * x0;
      const std::uint8_t* b = row1 + 6 * x0;
      for (int i = 0; i < 6 * count; ++i) sums[i] = static_cast<std::uint16_t>(a[i] + b[i]);
      std::uint8_t* h0 = halves[0] + out + x0;
      std::uint8_t* h1 = halves[1] + out + x0;
      std::uint8_t* h2 = halves[2] + out + x0;
      for (int x = 0; x < count; ++x) {
        const std::uint16_t* pair = sums + 6 * x;
        h0[x] = static_cast<std::uint8_t>((pair[0] + pair[3]) / 4);
        h1[x] = static_cast<std::uint8_t>((pair[1] + pair[4]) / 4);
        h2[x] = static_cast<std::uint8_t>((pair[2] + pair[5]) / 4);
      }
    }
  }
}

void SharpenPlane(const std::uint8_t* src, int width, int height, std::uint8_t* dst) {
  // Sharpening undoes some of the blur of the averaging. The border keeps the
  // averaged values: it lacks a neighbour on one side.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* b = src + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* a = dst + static_cast<std::ptrdiff_t>(y) * width;
    if (y == 0 || y == height - 1 || width < 3) {
      std::copy(b, b + width, a);
      continue;
    }
    a[0] = b[0];
    for (int x = 1; x < width - 1; ++x) {
      const int centre = b[x];
      const int laplacian = 4 * centre - b[x - width] - b[x + width] - b[x - 1] - b[x + 1];
      a[x] = static_cast<std::uint8_t>(std::clamp(centre + laplacian / 6, 0, 255));
    }
    a[width - 1] = b[width - 1];
  }
}

namespace {

#ifdef MIVU_X86_VECTORS
// A 16 × 16 tile of bytes turned over its diagonal in four rounds of interleaving:
// bytes, then pairs, quadruples and eight-byte halves, each round doubling the
// length of the column pieces that lie together.
void TransposeTile16(const std::uint8_t* src, std::ptrdiff_t src_stride, std::uint8_t* dst,
                     std::ptrdiff_t dst_stride) {
  __m128i a[16], b[16];
  for (int i = 0; i < 16; ++i) a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * src_stride));
  for (int p = 0; p < 8; ++p) {  // b[2p], b[2p + 1]: columns 0-7 and 8-15 of rows 2p, 2p + 1
    b[2 * p] = _mm_unpacklo_epi8(a[2 * p], a[2 * p + 1]);
    b[2 * p + 1] = _mm_unpackhi_epi8(a[2 * p], a[2 * p + 1]);
  }
  for (int q = 0; q < 4; ++q) {  // a[4q + k]: columns 4k … 4k + 3 of rows 4q … 4q + 3
    a[4 * q] = _mm_unpacklo_epi16(b[4 * q], b[4 * q + 2]);
    a[4 * q + 1] = _mm_unpackhi_epi16(b[4 * q], b[4 * q + 2]);
    a[4 * q + 2] = _mm_unpacklo_epi16(b[4 * q + 1], b[4 * q + 3]);
    a[4 * q + 3] = _mm_unpackhi_epi16(b[4 * q + 1], b[4 * q + 3]);
  }
  for (int g = 0; g < 2; ++g) {  // b[8g + m]: columns 2m, 2m + 1 of rows 8g … 8g + 7
    for (int k = 0; k < 4; ++k) {
      b[8 * g + 2 * k] = _mm_unpacklo_epi32(a[8 * g + k], a[8 * g + 4 + k]);
      b[8 * g + 2 * k + 1] = _mm_unpackhi_epi32(a[8 * g + k], a[8 * g + 4 + k]);
    }
  }
  for (int m = 0; m < 8; ++m) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * m * dst_stride),
                     _mm_unpacklo_epi64(b[m], b[8 + m]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + (2 * m + 1) * dst_stride),
                     _mm_unpackhi_epi64(b[m], b[8 + m]));
  }
}
constexpr int kTile = 16;
#else
constexpr int kTile = 32;
#endif

// dst (width rows of height bytes) = src (height rows of width bytes) turned over
// its diagonal, tile by tile so that both stay in the cache.
void Transpose(const std::uint8_t* src, int width, int height, std::uint8_t* dst) {
  for (int y0 = 0; y0 < height; y0 += kTile) {
    const int y1 = std::min(y0 + kTile, height);
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, width);
#ifdef MIVU_X86_VECTORS
      if (x1 - x0 == kTile && y1 - y0 == kTile) {
        TransposeTile16(src + static_cast<std::ptrdiff_t>(y0) * width + x0, width,
                        dst + static_cast<std::ptrdiff_t>(x0) * height + y0, height);
        continue;
      }
#endif
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(x) * height;
        for (int y = y0; y < y1; ++y) out[y] = src[static_cast<std::ptrdiff_t>(y) * width + x];
      }
    }
  }
}

}  // namespace

void ResampleRows(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_width,
                  std::uint8_t* scratch) {
  // Along a row every sample has weights of its own, which defeats vector
  // arithmetic; turned over, the rows become columns that are resampled side by
  // side with one set of weights per output line. The bytes are the same.
  std::uint8_t* turned = scratch;
  std::uint8_t* resampled = scratch + static_cast<std::ptrdiff_t>(width) * height;
  Transpose(src, width, height, turned);
  ResampleColumns(turned, height, width, resampled, new_width);
  Transpose(resampled, height, new_width, dst);
}

namespace {

// One output row of the column pass: out[x] from the four source rows r0 … r3.
using BlendRows = void (*)(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                           const std::uint8_t* r3, std::uint8_t* out, int width, const Tap& tap);

void BlendRowsScalar(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                     const std::uint8_t* r3, std::uint8_t* out, int width, const Tap& tap) {
  for (int x = 0; x < width; ++x) out[x] = Cubic(r0[x], r1[x], r2[x], r3[x], tap.t, tap.t2, tap.t3);
}

#ifdef MIVU_X86_VECTORS
// The vector forms compute exactly what Cubic does: the same integer
// differences, each converted to double, multiplied and added in the same order
// (the IEEE operations of the scalar code, never fused), truncated toward zero.
// The clamp to 0 … 255 is the saturation of the two packing steps: the value
// stays within ±1,785, far inside 16 bits.

// Eight samples per step, as four pairs of doubles.
void BlendRowsSse2(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                   const std::uint8_t* r3, std::uint8_t* out, int width, const Tap& tap) {
  const __m128d t = _mm_set1_pd(tap.t), t2 = _mm_set1_pd(tap.t2), t3 = _mm_set1_pd(tap.t3);
  const __m128i zero = _mm_setzero_si128();
  auto cubic4 = [&](__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
    const __m128i d1 = _mm_sub_epi32(s2, s0);
    const __m128i d2 = _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(_mm_sub_epi32(s0, s1), 1), s2), s3);
    const __m128i d3 = _mm_add_epi32(_mm_sub_epi32(s1, s0), _mm_sub_epi32(s3, s2));
    auto two = [&](__m128i a, __m128i b1, __m128i b2, __m128i b3) {
      const __m128d v =
          _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_cvtepi32_pd(a), _mm_mul_pd(t, _mm_cvtepi32_pd(b1))),
                                _mm_mul_pd(t2, _mm_cvtepi32_pd(b2))),
                     _mm_mul_pd(t3, _mm_cvtepi32_pd(b3)));
      return _mm_cvttpd_epi32(v);
    };
    const __m128i low = two(s1, d1, d2, d3);
    const __m128i high = two(_mm_shuffle_epi32(s1, 0x0E), _mm_shuffle_epi32(d1, 0x0E),
                             _mm_shuffle_epi32(d2, 0x0E), _mm_shuffle_epi32(d3, 0x0E));
    return _mm_unpacklo_epi64(low, high);
  };
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    auto load = [&](const std::uint8_t* row) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
    };
    const __m128i s0 = load(r0), s1 = load(r1), s2 = load(r2), s3 = load(r3);
    const __m128i low = cubic4(_mm_unpacklo_epi16(s0, zero), _mm_unpacklo_epi16(s1, zero),
                               _mm_unpacklo_epi16(s2, zero), _mm_unpacklo_epi16(s3, zero));
    const __m128i high = cubic4(_mm_unpackhi_epi16(s0, zero), _mm_unpackhi_epi16(s1, zero),
                                _mm_unpackhi_epi16(s2, zero), _mm_unpackhi_epi16(s3, zero));
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
  }
  BlendRowsScalar(r0 + x, r1 + x, r2 + x, r3 + x, out + x, width - x, tap);
}

// Eight samples per step, as two quadruples of doubles. (Lambdas would not take
// the target, so the helpers are functions of their own.)
__attribute__((target("avx2"))) inline __m128i CubicQuad(__m128i s1, __m128i d1, __m128i d2, __m128i d3,
                                                         __m256d t, __m256d t2, __m256d t3) {
  const __m256d v = _mm256_add_pd(
      _mm256_add_pd(_mm256_add_pd(_mm256_cvtepi32_pd(s1), _mm256_mul_pd(t, _mm256_cvtepi32_pd(d1))),
                    _mm256_mul_pd(t2, _mm256_cvtepi32_pd(d2))),
      _mm256_mul_pd(t3, _mm256_cvtepi32_pd(d3)));
  return _mm256_cvttpd_epi32(v);
}

__attribute__((target("avx2"))) inline __m256i LoadEight(const std::uint8_t* row) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)));
}

__attribute__((target("avx2"))) void BlendRowsAvx2(const std::uint8_t* r0, const std::uint8_t* r1,
                                                   const std::uint8_t* r2, const std::uint8_t* r3,
                                                   std::uint8_t* out, int width, const Tap& tap) {
  const __m256d t = _mm256_set1_pd(tap.t), t2 = _mm256_set1_pd(tap.t2), t3 = _mm256_set1_pd(tap.t3);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i s0 = LoadEight(r0 + x), s1 = LoadEight(r1 + x), s2 = LoadEight(r2 + x),
                  s3 = LoadEight(r3 + x);
    const __m256i d1 = _mm256_sub_epi32(s2, s0);
    const __m256i d2 =
        _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(s0, s1), 1), s2), s3);
    const __m256i d3 = _mm256_add_epi32(_mm256_sub_epi32(s1, s0), _mm256_sub_epi32(s3, s2));
    const __m128i low = CubicQuad(_mm256_castsi256_si128(s1), _mm256_castsi256_si128(d1),
                                  _mm256_castsi256_si128(d2), _mm256_castsi256_si128(d3), t, t2, t3);
    const __m128i high =
        CubicQuad(_mm256_extracti128_si256(s1, 1), _mm256_extracti128_si256(d1, 1),
                  _mm256_extracti128_si256(d2, 1), _mm256_extracti128_si256(d3, 1), t, t2, t3);
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
  }
  BlendRowsScalar(r0 + x, r1 + x, r2 + x, r3 + x, out + x, width - x, tap);
}
#endif

BlendRows ChooseBlendRows() {
#ifdef MIVU_X86_VECTORS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? BlendRowsAvx2 : BlendRowsSse2;
#else
  return BlendRowsScalar;
#endif
}

}  // namespace

void ResampleColumns(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_height) {
  // Each output row blends four whole source rows with one set of weights, so the
  // columns are resampled side by side along contiguous rows.
  static const BlendRows blend_rows = ChooseBlendRows();
  const std::vector<Tap> taps = MakeTaps(height, new_height);
  for (int j = 0; j < new_height; ++j) {
    const Tap& tap = taps[static_cast<std::size_t>(j)];
    blend_rows(
        src + static_cast<std::ptrdiff_t>(tap.i0) * width, src + static_cast<std::ptrdiff_t>(tap.i1) * width,
        src + static_cast<std::ptrdiff_t>(tap.i2) * width, src + static_cast<std::ptrdiff_t>(tap.i3) * width,
        dst + static_cast<std::ptrdiff_t>(j) * width, width, tap);
  }
}
