/*
 * Checks QuantizeColors, which turns a 24-bit picture into a 256-entry palette and one index per
 * pixel, against hand-computed results and against a slow median cut written out here. Quantize
 * runs the real function on buffers filled with junk, so that anything left unwritten shows.
 * ReferenceQuantize works from the same bytes, and ExpectMatchesReference demands that palette
 * order and indices agree exactly, which makes tie-breaking part of what is tested. The last two
 * tests run in child processes, because a picture too large to allocate ends the process.
 */
#include "thumbs/color_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Quantized {
  win::BITMAPINFO256 target;
  std::vector<unsigned char> indices;
};

win::BITMAPINFOHEADER Header24(int width, int height) {
  win::BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  // The product is taken in long long because 100,000 × 100,000 overflows int; the cast to DWORD
  // then wraps, which is well defined for an unsigned type.
  header.biSizeImage = static_cast<win::DWORD>(static_cast<long long>(width) * height * 3);
  header.biXPelsPerMeter = 2835;
  return header;
}

// The widths used in these tests are multiples of four, so a 24-bit row already ends on a DIB's
// four-byte boundary and bgr needs no row padding. The reference relies on this too when it reads
// pixel p at p * 3.
Quantized Quantize(int width, int height, const std::vector<unsigned char>& bgr) {
  Quantized out;
  std::memset(&out.target, 0xCD, sizeof out.target);  // stale bytes must not survive
  out.indices.assign(static_cast<std::size_t>(width) * height, 0xEE);
  const win::BITMAPINFOHEADER header = Header24(width, height);
  QuantizeColors(&header, bgr.data(), &out.target, out.indices.data());
  return out;
}

std::vector<int> Entry(const Quantized& q, int index) {
  const win::RGBQUAD& c = q.target.bmiColors[index];
  return {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved};
}

// A literal reading of the median cut: colour lists ordered by key, boxes in a
// vector, pixel lists per colour. Slow and plain, to compare the real one against.
struct Reference {
  std::vector<std::vector<int>> palette;  // final order, blue green red
  std::vector<int> indices;
};

// Works in four passes: reduce pixels to 6 bits a channel and group them, split boxes until there
// are n, average each box, then renumber the boxes as a chain of near colours. Until that last
// pass a box's position in the vector is its index. The picture needs at least one pixel, since
// the renumbering starts from an existing box.
Reference ReferenceQuantize(int width, int height, const std::vector<unsigned char>& bgr) {
  struct Color {
    int c[3];
    int count = 0;
    std::vector<int> pixels;
  };
  std::map<int, Color> by_key;
  const int pixels = width * height;
  for (int p = 0; p < pixels; ++p) {
    const int c0 = bgr[p * 3] >> 2, c1 = bgr[p * 3 + 1] >> 2, c2 = bgr[p * 3 + 2] >> 2;
    // Blue weighs most in the key, so the map hands out colours by blue, then green, then red.
    // Bytes 10, 21, 30 reduce to 2, 5, 7 and give key 132359.
    Color& color = by_key[c0 * 65536 + c1 * 256 + c2];
    color.c[0] = c0;
    color.c[1] = c1;
    color.c[2] = c2;
    ++color.count;
    color.pixels.push_back(p);
  }
  std::vector<Color> colors;
  for (auto& [key, color] : by_key) colors.push_back(color);

  struct Box {
    int min[3], max[3];
    std::vector<int> colors;
  };
  auto update = [&](Box& box) {
    for (int k = 0; k < 3; ++k) {
      box.min[k] = 255;
      box.max[k] = 0;
    }
    for (int id : box.colors) {
      for (int k = 0; k < 3; ++k) {
        box.min[k] = std::min(box.min[k], colors[id].c[k]);
        box.max[k] = std::max(box.max[k], colors[id].c[k]);
      }
    }
  };
  auto extent = [](const Box& box, int k) { return box.max[k] - box.min[k]; };
  // Red is the starting choice and another channel must be strictly longer to replace it, so ties
  // favour red, then green, then blue.
  auto axis_of = [&](const Box& box) {
    int axis = 2;
    if (extent(box, 1) > extent(box, axis)) axis = 1;
    if (extent(box, 0) > extent(box, axis)) axis = 0;
    return axis;
  };
  // Compares squared box diagonals. A box with a single colour scores 0 and is never chosen, and
  // the earliest box wins a tie. While there are fewer boxes than colours, some box holds two
  // colours, so the result is not -1.
  auto by_diagonal = [&](const std::vector<Box>& boxes) {
    int best = -1, largest = 0;
    for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += extent(boxes[b], k) * extent(boxes[b], k);
      if (d > largest) largest = d, best = b;
    }
    return best;
  };

  const int n = std::min<int>(256, static_cast<int>(colors.size()));
  std::vector<Box> boxes(1);
  for (int id = 0; id < static_cast<int>(colors.size()); ++id) boxes[0].colors.push_back(id);
  update(boxes[0]);
  bool population = true;
  for (int i = 0; i < n - 1; ++i) {
    int chosen = -1, axis = 0;
    // At most the first half of the splits go by colour count, the rest by diagonal: with n = 256,
    // splits 0 to 127 may count and 128 to 254 do not.
    bool counting = population && i < n * 0.5;
    if (counting) {
      int largest = 0;
      for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
        // Counts distinct reduced colours, not pixels.
        if (static_cast<int>(boxes[b].colors.size()) > largest) largest = boxes[b].colors.size(), chosen = b;
      }
      axis = axis_of(boxes[chosen]);
      // When even the longest side of the fullest box spans only two adjacent levels, counting is
      // dropped for good, and this same split is chosen again by diagonal.
      if (extent(boxes[chosen], axis) < 2) population = counting = false;
    }
    if (!counting) {
      chosen = by_diagonal(boxes);
      axis = axis_of(boxes[chosen]);
    }
    Box added = boxes[chosen];
    // Levels 2 and 50 give half = 24 and a cut at 26: up to 26 stays, above it moves to the new
    // box. As the extent is at least 1, the cut lies below the old maximum and neither box ends up
    // empty.
    const int half = extent(boxes[chosen], axis) >> 1;
    boxes[chosen].max[axis] = boxes[chosen].min[axis] + half;
    std::vector<int> kept;
    added.colors.clear();
    for (int id : boxes[chosen].colors) {
      (colors[id].c[axis] > boxes[chosen].max[axis] ? added.colors : kept).push_back(id);
    }
    boxes[chosen].colors = kept;
    update(boxes[chosen]);
    update(added);
    boxes.push_back(added);
  }

  Reference result;
  result.indices.assign(pixels, -1);
  std::vector<std::vector<int>> provisional;
  for (int b = 0; b < static_cast<int>(boxes.size()) && n > 0; ++b) {
    long long sums[3] = {0, 0, 0}, total = 0;
    for (int id : boxes[b].colors) {
      for (int p : colors[id].pixels) result.indices[p] = b;
      for (int k = 0; k < 3; ++k) sums[k] += colors[id].c[k] * colors[id].count;
      total += colors[id].count;
    }
    // Divides before multiplying, so the mean is cut to a whole 6-bit level: a sum of 7 over 2
    // pixels gives 3 and then 12, not 14.
    provisional.push_back({static_cast<int>(sums[0] / total * 4), static_cast<int>(sums[1] / total * 4),
                           static_cast<int>(sums[2] / total * 4)});
  }
  std::vector<int> new_index(n, -1);
  int last = 0;
  for (int b = 1; b < n; ++b) {
    auto sum = [&](int e) { return provisional[e][0] + provisional[e][1] + provisional[e][2]; };
    if (sum(b) < sum(last)) last = b;
  }
  new_index[last] = 0;
  result.palette.push_back(provisional[last]);
  for (int next = 1; next < n; ++next) {
    // Entries are at most 252 a channel, so a distance is at most 756 and the first free box beats
    // 768.
    int nearest = -1, best = 768;
    for (int b = 0; b < n; ++b) {
      if (new_index[b] >= 0) continue;
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(provisional[b][k] - provisional[last][k]);
      if (d < best) best = d, nearest = b;
    }
    new_index[nearest] = next;
    result.palette.push_back(provisional[nearest]);
    last = nearest;
  }
  for (int& index : result.indices) index = new_index[index];
  return result;
}

// Entries past the reference's palette must be zero, which also proves that the junk fill was
// overwritten. The ASSERT macros leave only this function, at the first mismatch; the calling test
// goes on.
void ExpectMatchesReference(int width, int height, const std::vector<unsigned char>& bgr) {
  const Quantized q = Quantize(width, height, bgr);
  const Reference expected = ReferenceQuantize(width, height, bgr);
  for (int e = 0; e < 256; ++e) {
    const std::vector<int> want = e < static_cast<int>(expected.palette.size())
                                      ? std::vector<int>{expected.palette[e][0], expected.palette[e][1],
                                                         expected.palette[e][2], 0}
                                      : std::vector<int>{0, 0, 0, 0};
    ASSERT_EQ(Entry(q, e), want) << "palette entry " << e;
  }
  for (int p = 0; p < width * height; ++p) ASSERT_EQ(q.indices[p], expected.indices[p]) << "pixel " << p;
}

// Blue, green, red bytes of a list of pixels.
std::vector<unsigned char> Pixels(std::initializer_list<std::array<int, 3>> list) {
  std::vector<unsigned char> bgr;
  for (const auto& p : list) {
    for (int v : p) bgr.push_back(static_cast<unsigned char>(v));
  }
  return bgr;
}

// A photograph-like picture: smooth gradients, a few shapes, sensor noise.
std::vector<unsigned char> Photographic(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 6);
  std::vector<unsigned char> bgr(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool disc = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < width * width / 16;
      const double base[3] = {disc ? 40.0 + y : 180.0 - y, disc ? 90.0 + x / 2.0 : 120.0 + x / 3.0,
                              disc ? 200.0 - x / 2.0 : 60.0 + (x + y) / 3.0};
      for (int k = 0; k < 3; ++k) {
        // Converting a double outside the range of unsigned char is undefined, hence the clamp.
        bgr[(static_cast<std::size_t>(y) * width + x) * 3 + k] =
            static_cast<unsigned char>(std::clamp(base[k] + noise(random), 0.0, 255.0));
      }
    }
  }
  return bgr;
}

TEST(ColorQuantizerTest, TargetHeaderIsTheSourceHeaderMadeEightBit) {
  const Quantized q = Quantize(4, 1, Pixels({{10, 20, 30}, {10, 20, 30}, {10, 20, 30}, {10, 20, 30}}));
  const win::BITMAPINFOHEADER& h = q.target.bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 4);
  EXPECT_EQ(h.biHeight, 1);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, win::BI_RGB);
  EXPECT_EQ(h.biSizeImage, 0u);
  EXPECT_EQ(h.biXPelsPerMeter, 2835);  // copied from the source
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biClrImportant, 0u);
}

TEST(ColorQuantizerTest, SingleColourGivesOneEntryAndZeroIndices) {
  const Quantized q = Quantize(4, 1, Pixels({{10, 21, 30}, {10, 21, 30}, {10, 21, 30}, {10, 21, 30}}));
  EXPECT_EQ(Entry(q, 0), (std::vector<int>{8, 20, 28, 0}));
  for (int e = 1; e < 256; ++e) EXPECT_EQ(Entry(q, e), (std::vector<int>{0, 0, 0, 0})) << e;
  EXPECT_EQ(q.indices, std::vector<unsigned char>(4, 0));
  EXPECT_EQ(q.target.bmiHeader.biClrUsed, 256u);
}

TEST(ColorQuantizerTest, TwoColoursGiveTheDarkerIndexZero) {
  const Quantized q = Quantize(4, 1, Pixels({{200, 100, 50}, {10, 20, 30}, {201, 102, 51}, {11, 22, 31}}));
  EXPECT_EQ(Entry(q, 0), (std::vector<int>{8, 20, 28, 0}));
  EXPECT_EQ(Entry(q, 1), (std::vector<int>{200, 100, 48, 0}));
  EXPECT_EQ(Entry(q, 2), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(q.indices, (std::vector<unsigned char>{1, 0, 1, 0}));
}

TEST(ColorQuantizerTest, LowestTwoBitsDoNotMakeNewColours) {
  // All values from 252 to 255 reduce to 63, so white comes back as 252.
  const Quantized q = Quantize(4, 1, Pixels({{255, 255, 255}, {254, 254, 254}, {253, 252, 253}, {252, 253, 254}}));
  EXPECT_EQ(Entry(q, 0), (std::vector<int>{252, 252, 252, 0}));
  EXPECT_EQ(Entry(q, 1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(q.indices, std::vector<unsigned char>(4, 0));
}

TEST(ColorQuantizerTest, PaletteIsAChainOfNearestColoursFromTheDarkest) {
  // Sums 300, 92, 600, 332: the darkest first, then always the nearest left.
  const Quantized q = Quantize(4, 1, Pixels({{100, 100, 100}, {28, 32, 32}, {200, 200, 200}, {100, 116, 116}}));
  // From the darkest, the distances are 208, 240 and 508; from entry 1 they are 32 and 300.
  EXPECT_EQ(Entry(q, 0), (std::vector<int>{28, 32, 32, 0}));
  EXPECT_EQ(Entry(q, 1), (std::vector<int>{100, 100, 100, 0}));
  EXPECT_EQ(Entry(q, 2), (std::vector<int>{100, 116, 116, 0}));
  EXPECT_EQ(Entry(q, 3), (std::vector<int>{200, 200, 200, 0}));
  EXPECT_EQ(q.indices, (std::vector<unsigned char>{1, 0, 3, 2}));
}

TEST(ColorQuantizerTest, ManyColoursGiveExactly256PixelWeightedEntries) {
  // 1,024 distinct reduced colours, some pixels repeated so that weights differ.
  constexpr int kWidth = 64, kHeight = 20;
  std::vector<unsigned char> bgr;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int level = (y < 16) ? y : (y - 16) * 3;  // rows 16 … 19 repeat rows 0, 3, 6, 9
      // Adding x % 4 only fills the two bits that reduction drops, so blue reduces to x and the 64
      // columns stay distinct.
      bgr.insert(bgr.end(), {static_cast<unsigned char>(x * 4 + (x % 4)), static_cast<unsigned char>(level * 16),
                             static_cast<unsigned char>(255 - level * 8)});
    }
  }
  const Quantized q = Quantize(kWidth, kHeight, bgr);
  std::set<int> used(q.indices.begin(), q.indices.end());
  EXPECT_EQ(used.size(), 256u);

  // Each entry is 4 × the truncated pixel-weighted mean of the reduced colours mapped to it.
  std::map<int, std::array<long long, 4>> sums;
  // Rebuilds the means from the indices the quantizer returned, so this check needs no reference;
  // s[3] counts the pixels.
  for (int p = 0; p < kWidth * kHeight; ++p) {
    auto& s = sums[q.indices[p]];
    for (int k = 0; k < 3; ++k) s[k] += bgr[p * 3 + k] >> 2;
    ++s[3];
  }
  for (const auto& [index, s] : sums) {
    EXPECT_EQ(Entry(q, index), (std::vector<int>{static_cast<int>(s[0] / s[3] * 4), static_cast<int>(s[1] / s[3] * 4),
                                                 static_cast<int>(s[2] / s[3] * 4), 0}))
        << "entry " << index;
  }
  ExpectMatchesReference(kWidth, kHeight, bgr);
}

TEST(ColorQuantizerTest, PhotographicPicturesMatchTheReference) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ExpectMatchesReference(120, 120, Photographic(120, 120, seed));
  }
}

TEST(ColorQuantizerTest, EmptyPictureGivesAnEmptyPalette) {
  const Quantized q = Quantize(0, 0, {});
  EXPECT_EQ(q.target.bmiHeader.biBitCount, 8);
  EXPECT_EQ(q.target.bmiHeader.biClrUsed, 256u);
  for (int e = 0; e < 256; ++e) EXPECT_EQ(Entry(q, e), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ColorQuantizerDeathTest, UnallocatablePixelSpaceEndsTheProcessWithFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const win::BITMAPINFOHEADER header = Header24(100'000, 100'000);
  win::BITMAPINFO256 target;
  // One byte serves as both source and index buffer, so the process must end before it works on
  // the 10,000,000,000 pixels the header declares.
  unsigned char pixel = 0;
  EXPECT_EXIT(QuantizeColors(&header, &pixel, &target, &pixel), ::testing::ExitedWithCode(1),
              "^lvgamut: cannot allocate pixel space!\n$");
}

// A worker thread's failure must not run the exit handlers and static destructors
// while the other threads still use what they tear down.
TEST(ColorQuantizerDeathTest, FailureOnAWorkerThreadRunsNoExitHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto quantize_on_a_worker = [] {
    // Registered inside the child only. The expected pattern is anchored at both ends, so this
    // extra line on stderr would make the match fail.
    std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
    std::thread worker([] {
      const win::BITMAPINFOHEADER header = Header24(100'000, 100'000);
      win::BITMAPINFO256 target;
      unsigned char pixel = 0;
      QuantizeColors(&header, &pixel, &target, &pixel);
    });
    worker.join();
  };
  EXPECT_EXIT(quantize_on_a_worker(), ::testing::ExitedWithCode(1), "^lvgamut: cannot allocate pixel space!\n$");
}

}  // namespace
