#include "thumbs/color_quantizer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kRequestedColors = 256;
constexpr int kPrecision = 6;  // bits kept per component
constexpr double kPopulationFraction = 0.5;

// With 6-bit precision the hash uses every bit, so each bucket holds exactly one
// colour and the bucket index orders colours by component 0, then 1, then 2.
constexpr int kHashBits = std::min(kPrecision, 6);
constexpr int kHashShift = kPrecision - kHashBits;
constexpr std::uint32_t kHashSize = 1u << (3 * kHashBits);

constexpr std::uint32_t kBlocksPerChunk = 2048;
constexpr std::uint32_t kMaxChunks = 2048;  // MAX_CBLOCKS in the message below

// The largest possible distance |Δblue| + |Δgreen| + |Δred|, plus one.
constexpr int kNoDistance = 768;

enum class Failure {
  kNone,
  kPixelSpace,
  kHashLists,
  kTooManyBlocks,
  kBlockChunk,
  kRootBox,
  kPopulationZero,
  kNormZero,
  kNotSplittable,
};

struct ColorBlock {
  std::uint8_t c[3];
  std::uint8_t box;  // position of the box the colour ended in
  std::uint32_t key;
  std::uint32_t count;  // pixels of this colour
};

// A box's colours are the blocks order[begin, end): a split partitions that range
// stably, which is the same as moving blocks to the end of the new box's list.
struct Box {
  std::uint8_t min[3];
  std::uint8_t max[3];
  std::uint32_t begin;
  std::uint32_t end;

  std::uint32_t ColorCount() const { return end - begin; }
  int Extent(int axis) const { return max[axis] - min[axis]; }
  int SquaredDiagonal() const {
    return Extent(0) * Extent(0) + Extent(1) * Extent(1) + Extent(2) * Extent(2);
  }
};

class Quantizer {
 public:
  Failure Run(const win::BITMAPINFOHEADER& header, const unsigned char* source, win::BITMAPINFO256* target,
              unsigned char* indices);

 private:
  Failure CollectColors(const unsigned char* source);
  Failure NewBlock(std::uint32_t* id);
  ColorBlock& Block(std::uint32_t id) { return chunks_[id / kBlocksPerChunk][id % kBlocksPerChunk]; }
  Failure MedianCut();
  int LargestPopulation() const;
  int LargestDiagonal() const;
  static int ChooseAxis(const Box& box);
  void Split(Box& box, int axis);
  void Update(Box& box);
  void WritePalette(win::RGBQUAD* palette, unsigned char* indices);

  std::uint32_t pixel_count_ = 0;
  std::unique_ptr<std::uint32_t[]> pixel_blocks_;  // the colour block of each pixel
  std::unique_ptr<std::unique_ptr<ColorBlock[]>[]> chunks_;
  std::uint32_t block_count_ = 0;
  std::unique_ptr<std::uint32_t[]> order_;    // block ids, boxes as ranges
  std::unique_ptr<std::uint32_t[]> scratch_;  // the blocks leaving a box during a split
  std::unique_ptr<Box[]> boxes_;
  int box_count_ = 0;
  int colors_ = 0;  // palette entries produced
};

Failure Quantizer::Run(const win::BITMAPINFOHEADER& header, const unsigned char* source,
                       win::BITMAPINFO256* target, unsigned char* indices) {
  const long long width = header.biWidth > 0 ? header.biWidth : 0;
  const long long height = header.biHeight > 0 ? header.biHeight : 0;
  const long long pixels = width * height;
  // Pixel indices are 32-bit.
  if (pixels > static_cast<long long>(UINT32_MAX)) return Failure::kPixelSpace;
  pixel_count_ = static_cast<std::uint32_t>(pixels);
  pixel_blocks_.reset(new (std::nothrow) std::uint32_t[pixel_count_ ? pixel_count_ : 1]);
  chunks_.reset(new (std::nothrow) std::unique_ptr<ColorBlock[]>[kMaxChunks]);
  if (!pixel_blocks_ || !chunks_) return Failure::kPixelSpace;

  if (Failure failure = CollectColors(source); failure != Failure::kNone) return failure;
  if (Failure failure = MedianCut(); failure != Failure::kNone) return failure;

  std::memcpy(&target->bmiHeader, &header, sizeof header);
  target->bmiHeader.biPlanes = 1;
  target->bmiHeader.biBitCount = 8;
  target->bmiHeader.biCompression = win::BI_RGB;
  target->bmiHeader.biSizeImage = 0;
  target->bmiHeader.biClrUsed = 256;
  WritePalette(target->bmiColors, indices);
  return Failure::kNone;
}

Failure Quantizer::NewBlock(std::uint32_t* id) {
  const std::uint32_t chunk = block_count_ / kBlocksPerChunk;
  if (block_count_ % kBlocksPerChunk == 0) {
    if (chunk >= kMaxChunks) return Failure::kTooManyBlocks;
    chunks_[chunk].reset(new (std::nothrow) ColorBlock[kBlocksPerChunk]);
    if (!chunks_[chunk]) return Failure::kBlockChunk;
  }
  *id = block_count_++;
  return Failure::kNone;
}

Failure Quantizer::CollectColors(const unsigned char* source) {
  // Bucket heads, and a bit per bucket saying whether it is in use: only the bits
  // need clearing, and walking them chains the colours in bucket order.
  std::unique_ptr<std::uint32_t[]> heads(new (std::nothrow) std::uint32_t[kHashSize]);
  std::unique_ptr<std::uint64_t[]> used(new (std::nothrow) std::uint64_t[kHashSize / 64]());
  if (!heads || !used) return Failure::kHashLists;

  for (std::uint32_t p = 0; p < pixel_count_; ++p, source += 3) {
    const std::uint8_t c0 = source[0] >> (8 - kPrecision);
    const std::uint8_t c1 = source[1] >> (8 - kPrecision);
    const std::uint8_t c2 = source[2] >> (8 - kPrecision);
    const std::uint32_t bucket = static_cast<std::uint32_t>(c0 >> kHashShift) << (2 * kHashBits) |
                                 static_cast<std::uint32_t>(c1 >> kHashShift) << kHashBits |
                                 static_cast<std::uint32_t>(c2 >> kHashShift);
    std::uint64_t& word = used[bucket / 64];
    const std::uint64_t bit = std::uint64_t{1} << (bucket % 64);
    std::uint32_t id;
    if (word & bit) {
      id = heads[bucket];
      ++Block(id).count;
    } else {
      if (Failure failure = NewBlock(&id); failure != Failure::kNone) return failure;
      ColorBlock& block = Block(id);
      block.c[0] = c0;
      block.c[1] = c1;
      block.c[2] = c2;
      block.box = 0;
      block.key = static_cast<std::uint32_t>(c0) * 65536 + static_cast<std::uint32_t>(c1) * 256 + c2;
      block.count = 1;
      heads[bucket] = id;
      word |= bit;
    }
    pixel_blocks_[p] = id;
  }

  order_.reset(new (std::nothrow) std::uint32_t[block_count_ ? block_count_ : 1]);
  scratch_.reset(new (std::nothrow) std::uint32_t[block_count_ ? block_count_ : 1]);
  if (!order_ || !scratch_) return Failure::kBlockChunk;
  std::uint32_t next = 0;
  for (std::uint32_t w = 0; w < kHashSize / 64; ++w) {
    for (std::uint64_t bits = used[w]; bits; bits &= bits - 1) {
      order_[next++] = heads[w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits))];
    }
  }
  return Failure::kNone;
}

int Quantizer::LargestPopulation() const {
  int best = -1;
  std::uint32_t largest = 0;
  for (int b = 0; b < box_count_; ++b) {
    if (boxes_[b].ColorCount() > largest) {
      largest = boxes_[b].ColorCount();
      best = b;
    }
  }
  return best;
}

int Quantizer::LargestDiagonal() const {
  int best = -1;
  int largest = 0;
  for (int b = 0; b < box_count_; ++b) {
    if (boxes_[b].SquaredDiagonal() > largest) {
      largest = boxes_[b].SquaredDiagonal();
      best = b;
    }
  }
  return best;
}

// On equal extents component 2 wins over 1 and 0, and 1 over 0.
int Quantizer::ChooseAxis(const Box& box) {
  int axis = 2;
  if (box.Extent(1) > box.Extent(axis)) axis = 1;
  if (box.Extent(0) > box.Extent(axis)) axis = 0;
  return axis;
}

void Quantizer::Update(Box& box) {
  box.min[0] = box.min[1] = box.min[2] = 255;
  box.max[0] = box.max[1] = box.max[2] = 0;
  for (std::uint32_t i = box.begin; i < box.end; ++i) {
    const ColorBlock& block = Block(order_[i]);
    for (int k = 0; k < 3; ++k) {
      box.min[k] = std::min(box.min[k], block.c[k]);
      box.max[k] = std::max(box.max[k], block.c[k]);
    }
  }
}

void Quantizer::Split(Box& box, int axis) {
  Box& added = boxes_[box_count_++];
  const int half = box.Extent(axis) >> 1;
  added = box;
  box.max[axis] = static_cast<std::uint8_t>(box.min[axis] + half);
  added.min[axis] = static_cast<std::uint8_t>(added.max[axis] - half);

  std::uint32_t kept = box.begin;
  std::uint32_t moved = 0;
  for (std::uint32_t i = box.begin; i < box.end; ++i) {
    const std::uint32_t id = order_[i];
    if (Block(id).c[axis] > box.max[axis]) {
      scratch_[moved++] = id;
    } else {
      order_[kept++] = id;
    }
  }
  std::copy(scratch_.get(), scratch_.get() + moved, order_.get() + kept);
  box.end = kept;
  added.begin = kept;
  Update(box);
  Update(added);
}

Failure Quantizer::MedianCut() {
  colors_ = static_cast<int>(std::min<std::uint32_t>(kRequestedColors, block_count_));
  // Every box comes from this one allocation, so only the root can fail.
  boxes_.reset(new (std::nothrow) Box[colors_ ? colors_ : 1]);
  if (!boxes_) return Failure::kRootBox;
  if (colors_ == 0) return Failure::kNone;
  boxes_[0].begin = 0;
  boxes_[0].end = block_count_;
  box_count_ = 1;
  Update(boxes_[0]);

  bool population_mode = true;
  for (int i = 0; i < colors_ - 1; ++i) {
    bool by_population = population_mode && i < colors_ * (1 - kPopulationFraction);
    int chosen = -1;
    int axis = 0;
    if (by_population) {
      chosen = LargestPopulation();
      if (chosen < 0) return Failure::kPopulationZero;
      axis = ChooseAxis(boxes_[chosen]);
      if (boxes_[chosen].Extent(axis) < 2) population_mode = by_population = false;
    }
    if (!by_population) {
      chosen = LargestDiagonal();
      if (chosen < 0) return Failure::kNormZero;
      axis = ChooseAxis(boxes_[chosen]);
      if (boxes_[chosen].Extent(axis) == 0) return Failure::kNotSplittable;
    }
    Split(boxes_[chosen], axis);
  }
  return Failure::kNone;
}

void Quantizer::WritePalette(win::RGBQUAD* palette, unsigned char* indices) {
  std::memset(palette, 0, 256 * sizeof(win::RGBQUAD));
  if (colors_ == 0) return;

  // Pixel-weighted mean of the reduced components, expanded back to 8 bits.
  std::uint8_t entries[kRequestedColors][3];
  for (int b = 0; b < colors_; ++b) {
    std::uint64_t sums[3] = {0, 0, 0};
    std::uint64_t total = 0;
    for (std::uint32_t i = boxes_[b].begin; i < boxes_[b].end; ++i) {
      ColorBlock& block = Block(order_[i]);
      block.box = static_cast<std::uint8_t>(b);
      for (int k = 0; k < 3; ++k) sums[k] += static_cast<std::uint64_t>(block.c[k]) * block.count;
      total += block.count;
    }
    for (int k = 0; k < 3; ++k) {
      entries[b][k] = static_cast<std::uint8_t>((sums[k] / total) << (8 - kPrecision));
    }
  }

  // Renumber as a chain of similar colours from the darkest; ties go to the lowest
  // provisional index.
  std::uint8_t new_index[kRequestedColors];
  bool placed[kRequestedColors] = {};
  int last = 0;
  for (int b = 1; b < colors_; ++b) {
    const int sum = entries[b][0] + entries[b][1] + entries[b][2];
    if (sum < entries[last][0] + entries[last][1] + entries[last][2]) last = b;
  }
  new_index[last] = 0;
  placed[last] = true;
  for (int next = 1; next < colors_; ++next) {
    int nearest = -1;
    int best = kNoDistance;
    for (int b = 0; b < colors_; ++b) {
      if (placed[b]) continue;
      const int distance = std::abs(entries[b][0] - entries[last][0]) + std::abs(entries[b][1] - entries[last][1]) +
                           std::abs(entries[b][2] - entries[last][2]);
      if (distance < best) {
        best = distance;
        nearest = b;
      }
    }
    new_index[nearest] = static_cast<std::uint8_t>(next);
    placed[nearest] = true;
    last = nearest;
  }

  for (int b = 0; b < colors_; ++b) {
    win::RGBQUAD& quad = palette[new_index[b]];
    quad.rgbBlue = entries[b][0];
    quad.rgbGreen = entries[b][1];
    quad.rgbRed = entries[b][2];
    quad.rgbReserved = 0;
  }
  for (std::uint32_t p = 0; p < pixel_count_; ++p) indices[p] = new_index[Block(pixel_blocks_[p]).box];
}

// The program cannot go on without a palette. Exit status 1 throughout: an
// allocation failure is never reported to the parent as success.
[[noreturn]] void ExitWithMessage(Failure failure) {
  const char* message = "";
  switch (failure) {
    case Failure::kPixelSpace: message = "lvgamut: cannot allocate pixel space!\n"; break;
    case Failure::kHashLists: message = "lvgamut: Unable to allocate hash lists!\n"; break;
    case Failure::kTooManyBlocks:
      message = "lvgamut: too many color blocks!\n        recompile with larger MAX_CBLOCKS";
      break;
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
  std::exit(1);
}

}  // namespace

void QuantizeColors(const win::BITMAPINFOHEADER* source_header, const unsigned char* source_pixels,
                    win::BITMAPINFO256* target, unsigned char* target_pixels) {
  Failure failure;
  {
    // All working storage is freed before a failure ends the process.
    Quantizer quantizer;
    failure = quantizer.Run(*source_header, source_pixels, target, target_pixels);
  }
  if (failure != Failure::kNone) ExitWithMessage(failure);
}
