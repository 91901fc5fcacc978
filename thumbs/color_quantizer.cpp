#include "thumbs/color_quantizer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kRequestedColors = 256;
constexpr int kPrecision = 6;  // bits kept per component
constexpr double kPopulationFraction = 0.5;

// With 6-bit precision the hash uses every bit, so each bucket holds exactly one
// colour and the bucket index orders colours by component 0, then 1, then 2.
constexpr int kHashBits = std::min(kPrecision, 6);
constexpr int kHashShift = kPrecision - kHashBits;
constexpr std::uint32_t kHashSize = 1u << (3 * kHashBits);
constexpr std::uint32_t kHashWords = kHashSize / 64;

// 2,048 chunks of 2,048 colour blocks (MAX_CBLOCKS). One bucket per colour means at
// most 262,144 blocks, so the limit, and its message, cannot be reached.
constexpr std::uint32_t kMaxColorBlocks = 2048 * 2048;
static_assert(kHashSize <= kMaxColorBlocks);

enum class Failure {
  kNone,
  kPixelSpace,
  kHashLists,
  kBlockChunk,
  kRootBox,
  kPopulationZero,
  kNormZero,
  kNotSplittable,
};

// A colour block: one reduced colour and its id, its position in key order, which
// the pixels and the pixel counts refer to. Boxes hold ranges of the colour list,
// so the blocks move with their components at hand and a split walks contiguous
// memory; 8 bytes, so that a vector load takes two blocks.
struct alignas(8) ColorBlock {
  std::uint8_t c[3];
  std::uint8_t unused;
  std::uint32_t id;
};
static_assert(sizeof(ColorBlock) == 8);

// A box's colours are the blocks order[begin, end): a split partitions that range
// stably, which is the same as moving blocks to the end of the new box's list.
struct Box {
  std::uint8_t min[3];
  std::uint8_t max[3];
  std::uint32_t begin;
  std::uint32_t end;
  std::uint32_t ColorCount() const { return end - begin; }
  int Extent(int axis) const { return max[axis] - min[axis]; }
};

// Bits set in x. Written out because the baseline x86-64 target has no popcount
// instruction and the library call costs more than these few operations.
inline std::uint32_t CountBits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<std::uint32_t>((x * 0x0101010101010101ULL) >> 56);
}

// A colour no search takes: three distances from it still fit 16 bits.
constexpr std::int16_t kFarAway = 10'000;

// The first of the 256 entries nearest to color by |Δblue| + |Δgreen| + |Δred|.
int Nearest(const std::int16_t (&left)[3][kRequestedColors], const std::int16_t (&color)[3]) {
  alignas(16) std::int16_t distances[kRequestedColors];
#if defined(__SSE2__)
  // Eight 16-bit distances at a time; |x| is max(x, −x).
  const __m128i zero = _mm_setzero_si128();
  const __m128i blue = _mm_set1_epi16(color[0]), green = _mm_set1_epi16(color[1]), red = _mm_set1_epi16(color[2]);
  __m128i best = _mm_set1_epi16(INT16_MAX);
  auto absolute_difference = [&](const std::int16_t* values, __m128i from) {
    const __m128i d = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(values)), from);
    return _mm_max_epi16(d, _mm_sub_epi16(zero, d));
  };
  for (int b = 0; b < kRequestedColors; b += 8) {
    const __m128i distance = _mm_add_epi16(
        _mm_add_epi16(absolute_difference(left[0] + b, blue), absolute_difference(left[1] + b, green)),
        absolute_difference(left[2] + b, red));
    _mm_store_si128(reinterpret_cast<__m128i*>(distances + b), distance);
    best = _mm_min_epi16(best, distance);
  }
  best = _mm_min_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
  best = _mm_min_epi16(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
  best = _mm_min_epi16(best, _mm_shufflelo_epi16(best, _MM_SHUFFLE(2, 3, 0, 1)));
  best = _mm_shufflelo_epi16(best, 0);
  best = _mm_unpacklo_epi64(best, best);
  for (int b = 0; b < kRequestedColors; b += 8) {
    const int equal = _mm_movemask_epi8(
        _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(distances + b)), best));
    if (equal) return b + __builtin_ctz(static_cast<unsigned>(equal)) / 2;
  }
  return 0;
#else
  int best = INT16_MAX;
  for (int b = 0; b < kRequestedColors; ++b) {
    distances[b] = static_cast<std::int16_t>(std::abs(left[0][b] - color[0]) + std::abs(left[1][b] - color[1]) +
                                             std::abs(left[2][b] - color[2]));
    best = std::min<int>(best, distances[b]);
  }
  int b = 0;
  while (distances[b] != best) ++b;
  return b;
#endif
}

// Turns each pixel's bucket into its block's id (the used buckets before it) and
// counts the pixels of each block.
template <typename PopCount>
inline void NumberPixelsWith(PopCount count_bits, const std::uint64_t* used, const std::uint32_t* used_before,
                             std::uint32_t* pixel_blocks, std::uint32_t pixel_count, std::uint32_t* counts) {
  for (std::uint32_t p = 0; p < pixel_count; ++p) {
    const std::uint32_t bucket = pixel_blocks[p];
    const std::uint64_t below = (std::uint64_t{1} << (bucket % 64)) - 1;
    const std::uint32_t id = used_before[bucket / 64] + count_bits(used[bucket / 64] & below);
    pixel_blocks[p] = id;
    ++counts[id];
  }
}

using NumberPixelsFunction = void (*)(const std::uint64_t*, const std::uint32_t*, std::uint32_t*, std::uint32_t,
                                      std::uint32_t*);

void NumberPixelsPortable(const std::uint64_t* used, const std::uint32_t* used_before, std::uint32_t* pixel_blocks,
                          std::uint32_t pixel_count, std::uint32_t* counts) {
  NumberPixelsWith(CountBits, used, used_before, pixel_blocks, pixel_count, counts);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The processor's own instruction where it has one (nearly every x86-64 made since 2008).
__attribute__((target("popcnt"))) void NumberPixelsPopcnt(const std::uint64_t* used,
                                                          const std::uint32_t* used_before,
                                                          std::uint32_t* pixel_blocks, std::uint32_t pixel_count,
                                                          std::uint32_t* counts) {
  NumberPixelsWith([](std::uint64_t x) { return static_cast<std::uint32_t>(__builtin_popcountll(x)); }, used,
                   used_before, pixel_blocks, pixel_count, counts);
}
#endif

NumberPixelsFunction ChooseNumberPixels() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("popcnt")) return NumberPixelsPopcnt;
#endif
  return NumberPixelsPortable;
}

void NumberPixels(const std::uint64_t* used, const std::uint32_t* used_before, std::uint32_t* pixel_blocks,
                  std::uint32_t pixel_count, std::uint32_t* counts) {
  static const NumberPixelsFunction number = ChooseNumberPixels();
  number(used, used_before, pixel_blocks, pixel_count, counts);
}

// A value for each of the 256 boxes (0 for boxes not made yet) and which box holds
// the largest: a tournament over pairs, where the earlier box wins a tie. Every
// split changes two boxes and asks for the largest, so a change replays only the
// eight rounds above its box instead of a walk over all 256.
class LargestValue {
 public:
  void Clear() {
    std::fill(std::begin(values_), std::end(values_), 0);
    for (int box = 0; box < kRequestedColors; ++box) winners_[kRequestedColors + box] = static_cast<std::uint16_t>(box);
    // With every value 0 each match goes to the first box of its range.
    for (int node = kRequestedColors - 1; node >= 1; --node) winners_[node] = winners_[2 * node];
  }
  void Set(int box, int value) {
    values_[box] = value;
    for (int node = (kRequestedColors + box) / 2; node >= 1; node /= 2) {
      const std::uint16_t left = winners_[2 * node];
      const std::uint16_t right = winners_[2 * node + 1];
      winners_[node] = values_[right] > values_[left] ? right : left;
    }
  }
  // The first box with the largest value, or −1 when every value is 0.
  int FirstLargest() const {
    const int box = winners_[1];
    return values_[box] > 0 ? box : -1;
  }

 private:
  int values_[kRequestedColors];
  // A binary tree in an array: node n plays 2n against 2n + 1, the final is node
  // 1, and the leaves 256 … 511 are the boxes themselves.
  std::uint16_t winners_[2 * kRequestedColors];
};

// An array kept from one run to the next and grown when a run needs more.
template <typename T>
class ReusedArray {
 public:
  bool Reserve(std::size_t count) {
    if (count <= capacity_) return true;
    data_.reset(new (std::nothrow) T[count]);
    capacity_ = data_ ? count : 0;
    return data_ != nullptr;
  }
  // Gives back storage that only a rare large picture needed.
  void ReleaseIfOver(std::size_t bytes) {
    if (capacity_ * sizeof(T) > bytes) {
      data_.reset();
      capacity_ = 0;
    }
  }
  T* get() const { return data_.get(); }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t capacity_ = 0;
};

// What a 120 × 120 thumbnail needs stays between runs; more is given back.
constexpr std::size_t kKeptArrayBytes = 1 << 20;

// The working storage lives from one run to the next in its thread: thumbnails are
// quantized one after another, and storage freed after each run goes back to the
// system only to be faulted in again, page by page, on the next.
class Quantizer {
 public:
  Failure Run(const win::BITMAPINFOHEADER& header, const unsigned char* source, win::BITMAPINFO256* target,
              unsigned char* indices);

 private:
  Failure CollectColors(const unsigned char* source);
  Failure MedianCut();
  int LargestPopulation() const;
  int LargestDiagonal() const;
  static int ChooseAxis(const Box& box);
  void Split(int chosen, int axis);
  void Update(int b);
#if defined(__SSE2__)
  void SetBounds(int b, __m128i lowest, __m128i highest);
#endif
  void WritePalette(win::RGBQUAD* palette, unsigned char* indices);
  void ReleaseLargeStorage();

  std::uint32_t pixel_count_ = 0;
  std::uint32_t block_count_ = 0;
  int box_count_ = 0;
  int colors_ = 0;                            // palette entries produced
  ReusedArray<std::uint32_t> pixel_blocks_;   // the colour block (id) of each pixel
  ReusedArray<std::uint64_t> used_;           // the colour hash: a bit per bucket
  ReusedArray<std::uint32_t> used_before_;    // used buckets before each word of bits
  ReusedArray<ColorBlock> order_;             // the colour list, boxes as ranges
  ReusedArray<ColorBlock> scratch_;           // the blocks leaving a box during a split
  ReusedArray<std::uint32_t> block_counts_;   // the pixels of each block id
  ReusedArray<std::uint8_t> palette_index_;   // the final palette index of each block id
  ReusedArray<Box> boxes_;
  LargestValue color_counts_;  // of each box (at most 262,144)
  LargestValue diagonals_;     // squared, of each box
};

Failure Quantizer::Run(const win::BITMAPINFOHEADER& header, const unsigned char* source,
                       win::BITMAPINFO256* target, unsigned char* indices) {
  const long long width = header.biWidth > 0 ? header.biWidth : 0;
  const long long height = header.biHeight > 0 ? header.biHeight : 0;
  const long long pixels = width * height;
  // Pixel indices are 32-bit.
  if (pixels > static_cast<long long>(UINT32_MAX)) return Failure::kPixelSpace;
  pixel_count_ = static_cast<std::uint32_t>(pixels);
  block_count_ = 0;
  box_count_ = 0;
  colors_ = 0;
  color_counts_.Clear();
  diagonals_.Clear();
  if (!pixel_blocks_.Reserve(pixel_count_)) return Failure::kPixelSpace;

  Failure failure = CollectColors(source);
  if (failure == Failure::kNone) failure = MedianCut();
  if (failure == Failure::kNone) {
    std::memcpy(&target->bmiHeader, &header, sizeof header);
    target->bmiHeader.biPlanes = 1;
    target->bmiHeader.biBitCount = 8;
    target->bmiHeader.biCompression = win::BI_RGB;
    target->bmiHeader.biSizeImage = 0;
    target->bmiHeader.biClrUsed = 256;
    WritePalette(target->bmiColors, indices);
  }
  ReleaseLargeStorage();
  return failure;
}

void Quantizer::ReleaseLargeStorage() {
  pixel_blocks_.ReleaseIfOver(kKeptArrayBytes);
  order_.ReleaseIfOver(kKeptArrayBytes);
  scratch_.ReleaseIfOver(kKeptArrayBytes);
}

Failure Quantizer::CollectColors(const unsigned char* source) {
  // Each bucket holds one colour, so the hash is a bit per bucket saying whether
  // the colour occurs, and a colour's block is numbered by the used buckets before
  // it: the blocks come out in bucket order, which is the order of the colour list.
  // 48 KB instead of a 1 MB table of list heads keeps the whole walk in the cache.
  if (!used_.Reserve(kHashWords) || !used_before_.Reserve(kHashWords)) return Failure::kHashLists;
  std::uint64_t* const used = used_.get();
  std::uint32_t* const used_before = used_before_.get();
  std::uint32_t* const pixel_blocks = pixel_blocks_.get();
  const std::uint32_t pixel_count = pixel_count_;
  std::memset(used, 0, kHashWords * sizeof(std::uint64_t));

  for (std::uint32_t p = 0; p < pixel_count; ++p, source += 3) {
    const std::uint32_t c0 = source[0] >> (8 - kPrecision);
    const std::uint32_t c1 = source[1] >> (8 - kPrecision);
    const std::uint32_t c2 = source[2] >> (8 - kPrecision);
    const std::uint32_t bucket =
        (c0 >> kHashShift) << (2 * kHashBits) | (c1 >> kHashShift) << kHashBits | (c2 >> kHashShift);
    used[bucket / 64] |= std::uint64_t{1} << (bucket % 64);
    pixel_blocks[p] = bucket;
  }
  std::uint32_t colors = 0;
  for (std::uint32_t w = 0; w < kHashWords; ++w) {
    used_before[w] = colors;
    colors += CountBits(used[w]);
  }
  block_count_ = colors;

  if (!order_.Reserve(colors) || !scratch_.Reserve(colors) || !palette_index_.Reserve(colors) ||
      !block_counts_.Reserve(colors)) {
    return Failure::kBlockChunk;
  }
  ColorBlock* const blocks = order_.get();
  for (std::uint32_t w = 0, id = 0; w < kHashWords; ++w) {
    for (std::uint64_t bits = used[w]; bits; bits &= bits - 1, ++id) {
      const std::uint32_t bucket = w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits));
      constexpr std::uint32_t kMask = (1u << kHashBits) - 1;
      blocks[id] = ColorBlock{{static_cast<std::uint8_t>(bucket >> (2 * kHashBits)),
                               static_cast<std::uint8_t>((bucket >> kHashBits) & kMask),
                               static_cast<std::uint8_t>(bucket & kMask)},
                              0, id};
    }
  }
  std::uint32_t* const counts = block_counts_.get();
  std::fill(counts, counts + colors, 0u);
  NumberPixels(used, used_before, pixel_blocks, pixel_count, counts);
  return Failure::kNone;
}

int Quantizer::LargestPopulation() const { return color_counts_.FirstLargest(); }

int Quantizer::LargestDiagonal() const { return diagonals_.FirstLargest(); }

// On equal extents component 2 wins over 1 and 0, and 1 over 0.
int Quantizer::ChooseAxis(const Box& box) {
  int axis = 2;
  if (box.Extent(1) > box.Extent(axis)) axis = 1;
  if (box.Extent(0) > box.Extent(axis)) axis = 0;
  return axis;
}

#if defined(__SSE2__)
// Bytewise minima and maxima over whole blocks: only the first three bytes, the
// components, are kept.
void Quantizer::SetBounds(int b, __m128i lowest, __m128i highest) {
  Box& box = boxes_.get()[b];
  // Taken out through general registers: stored to memory, the vectors would be
  // kept there all through the caller's loop.
  const std::uint32_t low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(lowest));
  const std::uint32_t high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(highest));
  for (int k = 0; k < 3; ++k) {
    box.min[k] = static_cast<std::uint8_t>(low >> (8 * k));
    box.max[k] = static_cast<std::uint8_t>(high >> (8 * k));
  }
  color_counts_.Set(b, static_cast<int>(box.ColorCount()));
  diagonals_.Set(b, box.Extent(0) * box.Extent(0) + box.Extent(1) * box.Extent(1) + box.Extent(2) * box.Extent(2));
}
#endif

void Quantizer::Update(int b) {
  Box& box = boxes_.get()[b];
  const ColorBlock* const blocks = order_.get();
#if defined(__SSE2__)
  // Two blocks a load, and two loads a step into separate bounds, which halves the
  // wait of each step for the one before.
  __m128i lowest[2] = {_mm_set1_epi8(static_cast<char>(0xFF)), _mm_set1_epi8(static_cast<char>(0xFF))};
  __m128i highest[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  std::uint32_t i = box.begin;
  for (; i + 4 <= box.end; i += 4) {
    for (int k = 0; k < 2; ++k) {
      const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + i + 2 * k));
      lowest[k] = _mm_min_epu8(lowest[k], pair);
      highest[k] = _mm_max_epu8(highest[k], pair);
    }
  }
  for (; i < box.end; ++i) {
    const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blocks + i));
    lowest[0] = _mm_min_epu8(lowest[0], _mm_unpacklo_epi64(block, block));
    highest[0] = _mm_max_epu8(highest[0], block);
  }
  __m128i low = _mm_min_epu8(lowest[0], lowest[1]);
  __m128i high = _mm_max_epu8(highest[0], highest[1]);
  SetBounds(b, _mm_min_epu8(low, _mm_unpackhi_epi64(low, low)), _mm_max_epu8(high, _mm_unpackhi_epi64(high, high)));
#else
  std::uint8_t low[3], high[3];
  std::fill(low, low + 3, 255);
  std::fill(high, high + 3, 0);
  for (std::uint32_t i = box.begin; i < box.end; ++i) {
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], blocks[i].c[k]);
      high[k] = std::max(high[k], blocks[i].c[k]);
    }
  }
  std::memcpy(box.min, low, 3);
  std::memcpy(box.max, high, 3);
  color_counts_.Set(b, static_cast<int>(box.ColorCount()));
  diagonals_.Set(b, box.Extent(0) * box.Extent(0) + box.Extent(1) * box.Extent(1) + box.Extent(2) * box.Extent(2));
#endif
}

void Quantizer::Split(int chosen, int axis) {
  Box& box = boxes_.get()[chosen];
  const int added_index = box_count_++;
  Box& added = boxes_.get()[added_index];
  const int half = box.Extent(axis) >> 1;
  added = box;
  box.max[axis] = static_cast<std::uint8_t>(box.min[axis] + half);
  added.min[axis] = static_cast<std::uint8_t>(added.max[axis] - half);

  // A stable partition without branches on the colours, which follow no pattern.
  // The list of a box stays in bucket order (component 0 first), so a split on
  // component 0 moves nothing: the blocks above the limit already lie at the end.
  ColorBlock* const blocks = order_.get();
  const unsigned limit = box.max[axis];
  const std::uint32_t end = box.end;
  std::uint32_t kept = box.begin;
  if (axis == 0) {
    kept = static_cast<std::uint32_t>(
        std::partition_point(blocks + box.begin, blocks + end,
                             [limit](const ColorBlock& block) { return block.c[0] <= limit; }) -
        blocks);
  } else {
    ColorBlock* const leaving = scratch_.get();
    std::uint32_t moved = 0;
    for (std::uint32_t i = box.begin; i < end; ++i) {
      const ColorBlock block = blocks[i];
      const std::uint32_t moves = block.c[axis] > limit;
      blocks[kept] = block;
      leaving[moved] = block;
      kept += 1 - moves;
      moved += moves;
    }
    std::copy(leaving, leaving + moved, blocks + kept);
  }
  box.end = kept;
  added.begin = kept;
  Update(chosen);
  Update(added_index);
}

Failure Quantizer::MedianCut() {
  colors_ = static_cast<int>(std::min<std::uint32_t>(kRequestedColors, block_count_));
  // Every box comes from this one allocation, so only the root can fail.
  if (!boxes_.Reserve(kRequestedColors)) return Failure::kRootBox;
  if (colors_ == 0) return Failure::kNone;
  Box* const boxes = boxes_.get();
  boxes[0].begin = 0;
  boxes[0].end = block_count_;
  box_count_ = 1;
  Update(0);

  bool population_mode = true;
  for (int i = 0; i < colors_ - 1; ++i) {
    bool by_population = population_mode && i < colors_ * (1 - kPopulationFraction);
    int chosen = -1;
    int axis = 0;
    if (by_population) {
      chosen = LargestPopulation();
      if (chosen < 0) return Failure::kPopulationZero;
      axis = ChooseAxis(boxes[chosen]);
      if (boxes[chosen].Extent(axis) < 2) population_mode = by_population = false;
    }
    if (!by_population) {
      chosen = LargestDiagonal();
      if (chosen < 0) return Failure::kNormZero;
      axis = ChooseAxis(boxes[chosen]);
      if (boxes[chosen].Extent(axis) == 0) return Failure::kNotSplittable;
    }
    Split(chosen, axis);
  }
  return Failure::kNone;
}

void Quantizer::WritePalette(win::RGBQUAD* palette, unsigned char* indices) {
  std::memset(palette, 0, 256 * sizeof(win::RGBQUAD));
  if (colors_ == 0) return;
  const ColorBlock* const blocks = order_.get();
  const std::uint32_t* const counts = block_counts_.get();
  const Box* const boxes = boxes_.get();

  // Pixel-weighted mean of the reduced components, expanded back to 8 bits.
  int entries[3][kRequestedColors];
  for (int b = 0; b < colors_; ++b) {
    std::uint64_t sum0 = 0, sum1 = 0, sum2 = 0, total = 0;
    for (std::uint32_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      const std::uint64_t count = counts[blocks[i].id];
      sum0 += blocks[i].c[0] * count;
      sum1 += blocks[i].c[1] * count;
      sum2 += blocks[i].c[2] * count;
      total += count;
    }
    entries[0][b] = static_cast<int>(sum0 / total) << (8 - kPrecision);
    entries[1][b] = static_cast<int>(sum1 / total) << (8 - kPrecision);
    entries[2][b] = static_cast<int>(sum2 / total) << (8 - kPrecision);
  }

  // Renumber as a chain of similar colours from the darkest. Every search runs over
  // all 256 provisional entries in order, so ties go to the lowest index; entries
  // placed or never made hold a far-away colour that no search takes.
  int darkest = 0;
  for (int b = 1; b < colors_; ++b) {
    if (entries[0][b] + entries[1][b] + entries[2][b] < entries[0][darkest] + entries[1][darkest] + entries[2][darkest]) {
      darkest = b;
    }
  }
  alignas(16) std::int16_t left[3][kRequestedColors];
  for (int k = 0; k < 3; ++k) {
    for (int b = 0; b < kRequestedColors; ++b) {
      left[k][b] = static_cast<std::int16_t>(b < colors_ ? entries[k][b] : kFarAway);
    }
  }
  std::uint8_t new_index[kRequestedColors];
  int last = darkest;
  new_index[last] = 0;
  for (int next = 1; next < colors_; ++next) {
    const std::int16_t last_color[3] = {left[0][last], left[1][last], left[2][last]};
    for (int k = 0; k < 3; ++k) left[k][last] = kFarAway;
    last = Nearest(left, last_color);
    new_index[last] = static_cast<std::uint8_t>(next);
  }

  // Each pixel takes the new index of the box its colour fell into.
  std::uint8_t* const palette_index = palette_index_.get();
  for (int b = 0; b < colors_; ++b) {
    win::RGBQUAD& quad = palette[new_index[b]];
    quad.rgbBlue = static_cast<std::uint8_t>(entries[0][b]);
    quad.rgbGreen = static_cast<std::uint8_t>(entries[1][b]);
    quad.rgbRed = static_cast<std::uint8_t>(entries[2][b]);
    quad.rgbReserved = 0;
    for (std::uint32_t i = boxes[b].begin; i < boxes[b].end; ++i) palette_index[blocks[i].id] = new_index[b];
  }
  const std::uint32_t* const pixel_blocks = pixel_blocks_.get();
  for (std::uint32_t p = 0; p < pixel_count_; ++p) indices[p] = palette_index[pixel_blocks[p]];
}

// The program cannot go on without a palette. Exit status 1 throughout: an
// allocation failure is never reported to the parent as success.
[[noreturn]] void ExitWithMessage(Failure failure) {
  const char* message = "";
  switch (failure) {
    case Failure::kPixelSpace: message = "lvgamut: cannot allocate pixel space!\n"; break;
    case Failure::kHashLists: message = "lvgamut: Unable to allocate hash lists!\n"; break;
    case Failure::kBlockChunk: message = "lvgamut: unable to allocate color block!"; break;
    case Failure::kRootBox: message = "lvgamut: Not enough memory for root box!\n"; break;
    case Failure::kPopulationZero: message = "lvgamut: Largest box population was 0!\n"; break;
    case Failure::kNormZero: message = "lvgamut: Largest box 2-norm was 0!\n"; break;
    case Failure::kNotSplittable:
      message =
          "lvgamut: Couldn't find a splittable color subspace!\n"
          "         Use more precision, or request less colors.\n";
      break;
    case Failure::kNone: break;
  }
  std::fputs(message, stderr);
  // Other threads may be making thumbnails: exit handlers and static destructors
  // would free what they still use, so the process ends without running them.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void QuantizeColors(const win::BITMAPINFOHEADER* source_header, const unsigned char* source_pixels,
                    win::BITMAPINFO256* target, unsigned char* target_pixels) {
  thread_local Quantizer quantizer;
  const Failure failure = quantizer.Run(*source_header, source_pixels, target, target_pixels);
  if (failure != Failure::kNone) ExitWithMessage(failure);
}
