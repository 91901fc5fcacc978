#include "thumbs/resample.h"

#include <algorithm>

#include "thumbs/vector_level.h"

// x86-64 always has SSE2; SSSE3 and AVX2 are used where the processor has them,
// unless a lower level is in effect (thumbs/vector_level.h).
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

// The tables of the latest two passes: the three components of a pass ask for
// the same two in turn (its rows, then its columns).
const std::vector<Tap>& TapsFor(int src_length, int dst_length) {
  struct Entry {
    int src_length = 0, dst_length = 0;
    std::vector<Tap> taps;
  };
  thread_local Entry entries[2];
  thread_local int oldest = 0;
  for (const Entry& entry : entries) {
    if (entry.src_length == src_length && entry.dst_length == dst_length && !entry.taps.empty())
      return entry.taps;
  }
  Entry& entry = entries[oldest];
  oldest = 1 - oldest;
  entry.src_length = src_length;
  entry.dst_length = dst_length;
  entry.taps = MakeTaps(src_length, dst_length);
  return entry.taps;
}

// Cubic convolution with parameter −1 between s1 and s2. The expression is kept
// in exactly this order, in double precision and without fused multiply-adds, so
// that every machine produces the same thumbnail bytes.
inline std::uint8_t Cubic(int s0, int s1, int s2, int s3, double t, double t2, double t3) {
  const double value = s1 + t * (s2 - s0) + t2 * (2 * s0 - 2 * s1 + s2 - s3) + t3 * (s1 - s0 + s3 - s2);
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

#ifdef MIVU_X86_VECTORS
// Byte shuffles between 16 interleaved blue-green-red pixels (48 bytes, three
// vectors) and 16 bytes of each component. to_planes[c][v] picks component c's
// bytes out of vector v, to_pixels[v][c] places them into vector v; positions
// that take nothing are −128, which the shuffle zeroes, so that three picks are
// or-ed together.
struct ShuffleTables {
  std::int8_t to_planes[3][3][16];
  std::int8_t to_pixels[3][3][16];
};

constexpr ShuffleTables MakeShuffleTables() {
  ShuffleTables tables{};
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      for (int k = 0; k < 16; ++k) {
        const int in_vector = 3 * k + a - 16 * b;  // component a of pixel k, within vector b
        tables.to_planes[a][b][k] =
            static_cast<std::int8_t>(in_vector >= 0 && in_vector < 16 ? in_vector : -128);
        const int byte = 16 * a + k;  // byte k of vector a: component byte % 3 of pixel byte / 3
        tables.to_pixels[a][b][k] = static_cast<std::int8_t>(byte % 3 == b ? byte / 3 : -128);
      }
    }
  }
  return tables;
}
constexpr ShuffleTables kShuffles = MakeShuffleTables();

__attribute__((target("ssse3"))) inline __m128i Selector(const std::int8_t (&bytes)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__attribute__((target("avx2"))) inline __m256i LaneSelector(const std::int8_t (&bytes)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Component c of the 16 pixels in pixels[0 … 2].
__attribute__((target("ssse3"))) inline __m128i ComponentOf(const __m128i* pixels, int c) {
  const auto& pick = kShuffles.to_planes[c];
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(pixels[0], Selector(pick[0])),
                                   _mm_shuffle_epi8(pixels[1], Selector(pick[1]))),
                      _mm_shuffle_epi8(pixels[2], Selector(pick[2])));
}

// The same in each 128-bit lane, each lane holding 16 pixels of its own.
__attribute__((target("avx2"))) inline __m256i ComponentOf(const __m256i* pixels, int c) {
  const auto& pick = kShuffles.to_planes[c];
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(pixels[0], LaneSelector(pick[0])),
                                         _mm256_shuffle_epi8(pixels[1], LaneSelector(pick[1]))),
                         _mm256_shuffle_epi8(pixels[2], LaneSelector(pick[2])));
}

__attribute__((target("ssse3"))) inline __m128i Load16(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__attribute__((target("ssse3"))) inline void Store16(std::uint8_t* bytes, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v);
}

// 16 bytes from low into the lower lane and 16 from high into the upper one.
__attribute__((target("avx2"))) inline __m256i LoadLanes(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(low)), Load16(high), 1);
}
#endif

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

namespace {

// The vector forms below work 16 pixels (or outputs) at a time. A line whose
// length is not a multiple of that ends with one more step placed flush with
// its end, which writes again some bytes the previous step wrote, with the same
// values (the output never overlaps the input); only lines shorter than one
// step are left to the plain loop.

using PlaneCopy = void (*)(const std::uint8_t* from, std::size_t pixels, std::uint8_t* const planes[3]);
using PixelCopy = void (*)(const std::uint8_t* const planes[3], std::size_t pixels, std::uint8_t* to);

void SplitScalar(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* const planes[3]) {
  std::uint8_t* p0 = planes[0];
  std::uint8_t* p1 = planes[1];
  std::uint8_t* p2 = planes[2];
  for (std::size_t i = 0; i < pixels; ++i) {
    p0[i] = bgr[3 * i];
    p1[i] = bgr[3 * i + 1];
    p2[i] = bgr[3 * i + 2];
  }
}

void MergeScalar(const std::uint8_t* const planes[3], std::size_t pixels, std::uint8_t* bgr) {
  const std::uint8_t* p0 = planes[0];
  const std::uint8_t* p1 = planes[1];
  const std::uint8_t* p2 = planes[2];
  for (std::size_t i = 0; i < pixels; ++i) {
    bgr[3 * i] = p0[i];
    bgr[3 * i + 1] = p1[i];
    bgr[3 * i + 2] = p2[i];
  }
}

#ifdef MIVU_X86_VECTORS
__attribute__((target("ssse3"))) void SplitSixteen(const std::uint8_t* bgr, std::size_t i,
                                                   std::uint8_t* const planes[3]) {
  const __m128i pixels[3] = {Load16(bgr + 3 * i), Load16(bgr + 3 * i + 16), Load16(bgr + 3 * i + 32)};
  for (int c = 0; c < 3; ++c) Store16(planes[c] + i, ComponentOf(pixels, c));
}

__attribute__((target("ssse3"))) void SplitSsse3(const std::uint8_t* bgr, std::size_t pixels,
                                                 std::uint8_t* const planes[3]) {
  if (pixels < 16) return SplitScalar(bgr, pixels, planes);
  for (std::size_t i = 0; i + 16 <= pixels; i += 16) SplitSixteen(bgr, i, planes);
  if (pixels % 16 != 0) SplitSixteen(bgr, pixels - 16, planes);
}

__attribute__((target("ssse3"))) void MergeSixteen(const std::uint8_t* const planes[3], std::size_t i,
                                                   std::uint8_t* bgr) {
  const __m128i components[3] = {Load16(planes[0] + i), Load16(planes[1] + i), Load16(planes[2] + i)};
  for (int v = 0; v < 3; ++v) {
    const auto& place = kShuffles.to_pixels[v];
    Store16(bgr + 3 * i + 16 * v,
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(components[0], Selector(place[0])),
                                      _mm_shuffle_epi8(components[1], Selector(place[1]))),
                         _mm_shuffle_epi8(components[2], Selector(place[2]))));
  }
}

__attribute__((target("ssse3"))) void MergeSsse3(const std::uint8_t* const planes[3], std::size_t pixels,
                                                 std::uint8_t* bgr) {
  if (pixels < 16) return MergeScalar(planes, pixels, bgr);
  for (std::size_t i = 0; i + 16 <= pixels; i += 16) MergeSixteen(planes, i, bgr);
  if (pixels % 16 != 0) MergeSixteen(planes, pixels - 16, bgr);
}
#endif

PlaneCopy ChooseSplit() {
#ifdef MIVU_X86_VECTORS
  if (CurrentVectorLevel() >= VectorLevel::kSsse3) return SplitSsse3;
#endif
  return SplitScalar;
}

PixelCopy ChooseMerge() {
#ifdef MIVU_X86_VECTORS
  if (CurrentVectorLevel() >= VectorLevel::kSsse3) return MergeSsse3;
#endif
  return MergeScalar;
}

}  // namespace

void SplitPlanes(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* const planes[3]) {
  ChooseSplit()(bgr, pixels, planes);
}

void MergePlanes(const std::uint8_t* const planes[3], std::size_t pixels, std::uint8_t* bgr) {
  ChooseMerge()(planes, pixels, bgr);
}

namespace {

// count outputs of each component from two rows of blue-green-red pixels.
using HalveRows = void (*)(const std::uint8_t* row0, const std::uint8_t* row1, int count,
                           std::uint8_t* const out[3]);

void HalveRowsScalar(const std::uint8_t* row0, const std::uint8_t* row1, int count,
                     std::uint8_t* const out[3]) {
  // First the two rows are added byte by byte (a loop the vectorizer takes),
  // then neighbouring pixels' sums are added per component.
  constexpr int kChunkPixels = 256;  // output pixels per chunk of row sums
  std::uint16_t sums[kChunkPixels * 6];
  for (int x0 = 0; x0 < count; x0 += kChunkPixels) {
    const int chunk = std::min(kChunkPixels, count - x0);
    const std::uint8_t* a = row0 + 6 * x0;
    const std::uint8_t* b = row1 + 6 * x0;
    for (int i = 0; i < 6 * chunk; ++i) sums[i] = static_cast<std::uint16_t>(a[i] + b[i]);
    std::uint8_t* h0 = out[0] + x0;
    std::uint8_t* h1 = out[1] + x0;
    std::uint8_t* h2 = out[2] + x0;
    for (int x = 0; x < chunk; ++x) {
      const std::uint16_t* pair = sums + 6 * x;
      h0[x] = static_cast<std::uint8_t>((pair[0] + pair[3]) / 4);
      h1[x] = static_cast<std::uint8_t>((pair[1] + pair[4]) / 4);
      h2[x] = static_cast<std::uint8_t>((pair[2] + pair[5]) / 4);
    }
  }
}

#ifdef MIVU_X86_VECTORS
// Each component's bytes are gathered so that the two pixels of a block lie side
// by side; a multiply-add by ones then sums each pair into 16 bits (at most
// 510), the two rows' pair sums are added (at most 1,020), and a shift divides
// by 4, truncating as the integer division does.

// Outputs x … x + 15: input pixels 2x … 2x + 31, 96 bytes of each row.
__attribute__((target("ssse3"))) void HalveSixteen(const std::uint8_t* row0, const std::uint8_t* row1, int x,
                                                   std::uint8_t* const out[3]) {
  const std::uint8_t* a = row0 + 6 * x;
  const std::uint8_t* b = row1 + 6 * x;
  __m128i top[6], bottom[6];
  for (int i = 0; i < 6; ++i) {
    top[i] = Load16(a + 16 * i);
    bottom[i] = Load16(b + 16 * i);
  }
  const __m128i ones = _mm_set1_epi8(1);
  for (int c = 0; c < 3; ++c) {
    const __m128i low = _mm_add_epi16(_mm_maddubs_epi16(ComponentOf(top, c), ones),
                                      _mm_maddubs_epi16(ComponentOf(bottom, c), ones));
    const __m128i high = _mm_add_epi16(_mm_maddubs_epi16(ComponentOf(top + 3, c), ones),
                                       _mm_maddubs_epi16(ComponentOf(bottom + 3, c), ones));
    Store16(out[c] + x, _mm_packus_epi16(_mm_srli_epi16(low, 2), _mm_srli_epi16(high, 2)));
  }
}

__attribute__((target("ssse3"))) void HalveRowsSsse3(const std::uint8_t* row0, const std::uint8_t* row1,
                                                     int count, std::uint8_t* const out[3]) {
  if (count < 16) return HalveRowsScalar(row0, row1, count, out);
  for (int x = 0; x + 16 <= count; x += 16) HalveSixteen(row0, row1, x, out);
  if (count % 16 != 0) HalveSixteen(row0, row1, count - 16, out);
}

// Outputs x … x + 31: the lower lanes take input pixels 2x … 2x + 15 and
// 2x + 16 … 2x + 31, the upper ones the next 32 pixels, so that packing the two
// halves' sums keeps the outputs in order.
__attribute__((target("avx2"))) void HalveThirtyTwo(const std::uint8_t* row0, const std::uint8_t* row1, int x,
                                                    std::uint8_t* const out[3]) {
  const std::uint8_t* a = row0 + 6 * x;
  const std::uint8_t* b = row1 + 6 * x;
  __m256i top[6], bottom[6];
  for (int i = 0; i < 6; ++i) {
    top[i] = LoadLanes(a + 16 * i, a + 96 + 16 * i);
    bottom[i] = LoadLanes(b + 16 * i, b + 96 + 16 * i);
  }
  const __m256i ones = _mm256_set1_epi8(1);
  for (int c = 0; c < 3; ++c) {
    const __m256i low = _mm256_add_epi16(_mm256_maddubs_epi16(ComponentOf(top, c), ones),
                                         _mm256_maddubs_epi16(ComponentOf(bottom, c), ones));
    const __m256i high = _mm256_add_epi16(_mm256_maddubs_epi16(ComponentOf(top + 3, c), ones),
                                          _mm256_maddubs_epi16(ComponentOf(bottom + 3, c), ones));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[c] + x),
                        _mm256_packus_epi16(_mm256_srli_epi16(low, 2), _mm256_srli_epi16(high, 2)));
  }
}

__attribute__((target("avx2"))) void HalveRowsAvx2(const std::uint8_t* row0, const std::uint8_t* row1,
                                                   int count, std::uint8_t* const out[3]) {
  if (count < 32) return HalveRowsSsse3(row0, row1, count, out);
  for (int x = 0; x + 32 <= count; x += 32) HalveThirtyTwo(row0, row1, x, out);
  if (count % 32 != 0) HalveThirtyTwo(row0, row1, count - 32, out);
}
#endif

HalveRows ChooseHalveRows() {
#ifdef MIVU_X86_VECTORS
  switch (CurrentVectorLevel()) {
    case VectorLevel::kAvx2:
      return HalveRowsAvx2;
    case VectorLevel::kSsse3:
      return HalveRowsSsse3;
    case VectorLevel::kSse2:
    case VectorLevel::kScalar:
      break;
  }
#endif
  return HalveRowsScalar;
}

// Sharpening of row (x = 1 … width − 2) between its neighbours up and down.
using SharpenRow = void (*)(const std::uint8_t* up, const std::uint8_t* row, const std::uint8_t* down,
                            std::uint8_t* out, int width);

void SharpenRowScalar(const std::uint8_t* up, const std::uint8_t* row, const std::uint8_t* down,
                      std::uint8_t* out, int width) {
  for (int x = 1; x < width - 1; ++x) {
    const int centre = row[x];
    const int laplacian = 4 * centre - up[x] - down[x] - row[x - 1] - row[x + 1];
    out[x] = static_cast<std::uint8_t>(std::clamp(centre + laplacian / 6, 0, 255));
  }
}

#ifdef MIVU_X86_VECTORS
// In 16 bits: the laplacian lies within ±1,020. Its quotient by 6, truncated
// toward zero, is the high half of its product with 10,923 (≈ 65,536 / 6), which
// rounds down, plus one for a negative laplacian; this holds for every 16-bit
// value. The sum with the centre (−170 … 425) is clamped by the unsigned packing.

inline __m128i SharpenWords(__m128i up, __m128i down, __m128i left, __m128i centre, __m128i right) {
  const __m128i laplacian = _mm_sub_epi16(
      _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(centre, 2), up), down), left), right);
  const __m128i sixth =
      _mm_sub_epi16(_mm_mulhi_epi16(laplacian, _mm_set1_epi16(10923)), _mm_srai_epi16(laplacian, 15));
  return _mm_add_epi16(centre, sixth);
}

// out[x … x + 15].
inline void SharpenSixteen(const std::uint8_t* up, const std::uint8_t* row, const std::uint8_t* down,
                           std::uint8_t* out, int x) {
  auto load = [x](const std::uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
  };
  const __m128i u = load(up), d = load(down), l = load(row - 1), c = load(row), r = load(row + 1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i low =
      SharpenWords(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(l, zero),
                   _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(r, zero));
  const __m128i high =
      SharpenWords(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(l, zero),
                   _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(r, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
}

void SharpenRowSse2(const std::uint8_t* up, const std::uint8_t* row, const std::uint8_t* down,
                    std::uint8_t* out, int width) {
  const int inner = width - 2;  // x = 1 … width − 2
  if (inner < 16) return SharpenRowScalar(up, row, down, out, width);
  for (int x = 1; x + 16 <= width - 1; x += 16) SharpenSixteen(up, row, down, out, x);
  if (inner % 16 != 0) SharpenSixteen(up, row, down, out, width - 1 - 16);
}

__attribute__((target("avx2"))) inline __m256i Widen(const std::uint8_t* bytes) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// out[x … x + 15], with the arithmetic of SharpenWords on 16 words at once.
__attribute__((target("avx2"))) void SharpenSixteenAvx2(const std::uint8_t* up, const std::uint8_t* row,
                                                        const std::uint8_t* down, std::uint8_t* out, int x) {
  const __m256i centre = Widen(row + x);
  const __m256i laplacian = _mm256_sub_epi16(
      _mm256_sub_epi16(
          _mm256_sub_epi16(_mm256_sub_epi16(_mm256_slli_epi16(centre, 2), Widen(up + x)), Widen(down + x)),
          Widen(row + x - 1)),
      Widen(row + x + 1));
  const __m256i sixth = _mm256_sub_epi16(_mm256_mulhi_epi16(laplacian, _mm256_set1_epi16(10923)),
                                         _mm256_srai_epi16(laplacian, 15));
  const __m256i value = _mm256_add_epi16(centre, sixth);
  const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(value), _mm256_extracti128_si256(value, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
}

__attribute__((target("avx2"))) void SharpenRowAvx2(const std::uint8_t* up, const std::uint8_t* row,
                                                    const std::uint8_t* down, std::uint8_t* out, int width) {
  const int inner = width - 2;
  if (inner < 16) return SharpenRowScalar(up, row, down, out, width);
  for (int x = 1; x + 16 <= width - 1; x += 16) SharpenSixteenAvx2(up, row, down, out, x);
  if (inner % 16 != 0) SharpenSixteenAvx2(up, row, down, out, width - 1 - 16);
}
#endif

SharpenRow ChooseSharpenRow() {
#ifdef MIVU_X86_VECTORS
  switch (CurrentVectorLevel()) {
    case VectorLevel::kAvx2:
      return SharpenRowAvx2;
    case VectorLevel::kSsse3:
    case VectorLevel::kSse2:
      return SharpenRowSse2;
    case VectorLevel::kScalar:
      break;
  }
#endif
  return SharpenRowScalar;
}

}  // namespace

void HalvePicture(const std::uint8_t* bgr, int width, int height, std::uint8_t* const halves[3]) {
  // Straight from the decoder's pixels, so that the full-size picture is read once.
  const HalveRows halve_rows = ChooseHalveRows();
  const int half_width = width / 2;
  const int half_height = height / 2;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < half_height; ++y) {
    const std::uint8_t* row0 = bgr + static_cast<std::size_t>(2 * y) * stride;
    const std::size_t out = static_cast<std::size_t>(y) * static_cast<std::size_t>(half_width);
    std::uint8_t* const rows[3] = {halves[0] + out, halves[1] + out, halves[2] + out};
    halve_rows(row0, row0 + stride, half_width, rows);
  }
}

void SharpenPlane(const std::uint8_t* src, int width, int height, std::uint8_t* dst) {
  // Sharpening undoes some of the blur of the averaging. The border keeps the
  // averaged values: it lacks a neighbour on one side.
  const SharpenRow sharpen_row = ChooseSharpenRow();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* b = src + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* a = dst + static_cast<std::ptrdiff_t>(y) * width;
    if (y == 0 || y == height - 1 || width < 3) {
      std::copy(b, b + width, a);
      continue;
    }
    a[0] = b[0];
    sharpen_row(b - width, b, b + width, a, width);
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
#ifdef MIVU_X86_VECTORS
  if (width >= kTile && height >= kTile && CurrentVectorLevel() >= VectorLevel::kSse2) {
    // The last tile of a row or column of tiles is placed flush with the edge:
    // it turns over again some bytes its neighbour did, to the same places.
    for (int y0 = 0; y0 < height; y0 += kTile) {
      const int y = std::min(y0, height - kTile);
      for (int x0 = 0; x0 < width; x0 += kTile) {
        const int x = std::min(x0, width - kTile);
        TransposeTile16(src + static_cast<std::ptrdiff_t>(y) * width + x, width,
                        dst + static_cast<std::ptrdiff_t>(x) * height + y, height);
      }
    }
    return;
  }
#endif
  for (int y0 = 0; y0 < height; y0 += kTile) {
    const int y1 = std::min(y0 + kTile, height);
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(x0 + kTile, width);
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
  auto eight = [&](int x) {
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
  };
  if (width < 8) return BlendRowsScalar(r0, r1, r2, r3, out, width, tap);
  for (int x = 0; x + 8 <= width; x += 8) eight(x);
  // The rest as one more step flush with the end of the row (out is not a source row).
  if (width % 8 != 0) eight(width - 8);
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

// out[x … x + 7].
__attribute__((target("avx2"))) inline void BlendEight(const std::uint8_t* r0, const std::uint8_t* r1,
                                                       const std::uint8_t* r2, const std::uint8_t* r3,
                                                       std::uint8_t* out, int x, __m256d t, __m256d t2,
                                                       __m256d t3) {
  const __m256i s0 = LoadEight(r0 + x), s1 = LoadEight(r1 + x), s2 = LoadEight(r2 + x),
                s3 = LoadEight(r3 + x);
  const __m256i d1 = _mm256_sub_epi32(s2, s0);
  const __m256i d2 =
      _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(s0, s1), 1), s2), s3);
  const __m256i d3 = _mm256_add_epi32(_mm256_sub_epi32(s1, s0), _mm256_sub_epi32(s3, s2));
  const __m128i low = CubicQuad(_mm256_castsi256_si128(s1), _mm256_castsi256_si128(d1),
                                _mm256_castsi256_si128(d2), _mm256_castsi256_si128(d3), t, t2, t3);
  const __m128i high = CubicQuad(_mm256_extracti128_si256(s1, 1), _mm256_extracti128_si256(d1, 1),
                                 _mm256_extracti128_si256(d2, 1), _mm256_extracti128_si256(d3, 1), t, t2, t3);
  const __m128i words = _mm_packs_epi32(low, high);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
}

__attribute__((target("avx2"))) void BlendRowsAvx2(const std::uint8_t* r0, const std::uint8_t* r1,
                                                   const std::uint8_t* r2, const std::uint8_t* r3,
                                                   std::uint8_t* out, int width, const Tap& tap) {
  if (width < 8) return BlendRowsScalar(r0, r1, r2, r3, out, width, tap);
  const __m256d t = _mm256_set1_pd(tap.t), t2 = _mm256_set1_pd(tap.t2), t3 = _mm256_set1_pd(tap.t3);
  for (int x = 0; x + 8 <= width; x += 8) BlendEight(r0, r1, r2, r3, out, x, t, t2, t3);
  if (width % 8 != 0) BlendEight(r0, r1, r2, r3, out, width - 8, t, t2, t3);
}
#endif

BlendRows ChooseBlendRows() {
#ifdef MIVU_X86_VECTORS
  switch (CurrentVectorLevel()) {
    case VectorLevel::kAvx2:
      return BlendRowsAvx2;
    case VectorLevel::kSsse3:
    case VectorLevel::kSse2:
      return BlendRowsSse2;
    case VectorLevel::kScalar:
      break;
  }
#endif
  return BlendRowsScalar;
}

}  // namespace

void ResampleColumns(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_height) {
  // Each output row blends four whole source rows with one set of weights, so the
  // columns are resampled side by side along contiguous rows.
  const BlendRows blend_rows = ChooseBlendRows();
  const std::vector<Tap>& taps = TapsFor(height, new_height);
  for (int j = 0; j < new_height; ++j) {
    const Tap& tap = taps[static_cast<std::size_t>(j)];
    blend_rows(
        src + static_cast<std::ptrdiff_t>(tap.i0) * width, src + static_cast<std::ptrdiff_t>(tap.i1) * width,
        src + static_cast<std::ptrdiff_t>(tap.i2) * width, src + static_cast<std::ptrdiff_t>(tap.i3) * width,
        dst + static_cast<std::ptrdiff_t>(j) * width, width, tap);
  }
}
