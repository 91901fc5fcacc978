#include "thumbs/resample.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/thumbs/thumbnail_reference.h"
#include "tests/thumbs/vector_levels.h"

namespace {

using thumb_reference::AtEveryVectorLevel;
using thumb_reference::Plane;

Plane RandomPlane(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  Plane plane(static_cast<std::size_t>(w * h));
  // Runs of equal values and hard edges make the cubic overshoot both ends.
  for (auto& value : plane)
    value = static_cast<std::uint8_t>(random() % 4 == 0 ? (random() % 2) * 255 : random() % 256);
  return plane;
}

std::string SizesText(const std::vector<win::SIZE>& sizes) {
  std::string text;
  for (const win::SIZE& s : sizes) text += std::to_string(s.cx) + "x" + std::to_string(s.cy) + " ";
  return text;
}

TEST(PlanThumbnailTest, PreReductionAndPassSizes) {
  struct Case {
    int width, height;  // as decoded
    bool pre_reduce;
    const char* passes;
  };
  const Case cases[] = {
      {320, 240, true, "120x120 "},                  // a 640 × 480 JPEG, decoded at 1/2
      {512, 384, true, "179x134 125x120 120x120 "},  // a 1024 × 768 JPEG, decoded at 1/2
      {100, 80, false, "120x120 "},                  // enlarged in one pass
      {300, 200, false, "210x140 147x120 120x120 "},
      {120, 120, false, "120x120 "},  // already the size: still one pass
      {240, 240, true, "120x120 "},
      {239, 1000, false, "167x700 120x490 120x343 120x240 120x168 120x120 "},
      {1, 1, false, "120x120 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const ThumbnailPlan plan = PlanThumbnail(c.width, c.height);
    EXPECT_EQ(plan.pre_reduce, c.pre_reduce);
    EXPECT_EQ(SizesText(plan.passes), c.passes);
  }
  const ThumbnailPlan odd = PlanThumbnail(641, 361);
  EXPECT_EQ(odd.reduced.cx, 320);
  EXPECT_EQ(odd.reduced.cy, 180);
}

// Both passes from length `from` to `to`, over `other` lines of random samples,
// against the one-dimensional rule applied line by line.
void ExpectPassesMatchTheRule(int from, int to, int other, unsigned& seed) {
  const Plane plane = RandomPlane(from, other, seed++);
  Plane rows(static_cast<std::size_t>(to * other));
  Plane scratch(static_cast<std::size_t>((from + to) * other));
  ResampleRows(plane.data(), from, other, rows.data(), to, scratch.data());
  EXPECT_EQ(rows, thumb_reference::ResampleEachRow(plane, from, other, to));

  const Plane tall = RandomPlane(other, from, seed++);
  Plane columns(static_cast<std::size_t>(other * to));
  ResampleColumns(tall.data(), other, from, columns.data(), to);
  EXPECT_EQ(columns, thumb_reference::ResampleEachColumn(tall, other, from, to));
}

TEST(ResampleTest, RowsAndColumnsMatchTheOneDimensionalRule) {
  AtEveryVectorLevel([&] {
    // Lengths below 4 read clamped positions; 120 → 120 is the last pass of most pictures.
    const int lengths[][2] = {{1, 120},   {2, 120},   {3, 120},   {4, 120},    {7, 120},  {120, 120},
                              {171, 120}, {256, 179}, {179, 125}, {1000, 700}, {125, 120}};
    unsigned seed = 1;
    for (const auto& [from, to] : lengths) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      ExpectPassesMatchTheRule(from, to, 37, seed);  // eight samples a vector step, and a tail
    }
  });
}

TEST(ResampleTest, EveryLineLengthAroundTheVectorStepsMatchesTheRule) {
  AtEveryVectorLevel([&] {
    // The other side's length is the row length the blending works along: shorter
    // than one step of eight, exactly one or two, and steps with a remainder; the
    // transposes meet tiles of 16 that fit, fit exactly and overhang.
    const int others[] = {1, 5, 7, 8, 9, 15, 16, 17, 24, 31, 33};
    // One source length to two new ones in turn: the taps of a length are kept.
    const int lengths[][2] = {{4, 120}, {20, 14}, {20, 120}, {171, 120}};
    unsigned seed = 500;
    for (const int other : others) {
      for (const auto& [from, to] : lengths) {
        SCOPED_TRACE(std::to_string(other) + " lines, " + std::to_string(from) + " -> " + std::to_string(to));
        ExpectPassesMatchTheRule(from, to, other, seed);
      }
    }
  });
}

TEST(ResampleTest, FlatPlaneStaysFlatAndEdgesClampInsteadOfWrapping) {
  AtEveryVectorLevel([&] {
    Plane scratch((300 + 210) * 3);
    const Plane flat(300 * 3, 77);
    Plane out(210 * 3);
    ResampleRows(flat.data(), 300, 3, out.data(), 210, scratch.data());
    for (std::uint8_t v : out) ASSERT_EQ(v, 77);

    // Between the two middle samples the cubic of 0 255 255 0 rises above 255 and
    // that of 255 0 0 255 falls below 0: both clamp rather than wrap.
    const Plane peak = {0, 255, 255, 0};
    const Plane dip = {255, 0, 0, 255};
    Plane wide(120);
    ResampleRows(peak.data(), 4, 1, wide.data(), 120, scratch.data());
    EXPECT_EQ(wide, Plane(120, 255));
    ResampleRows(dip.data(), 4, 1, wide.data(), 120, scratch.data());
    EXPECT_EQ(wide, Plane(120, 0));
  });
}

TEST(PreReduceTest, AveragesSharpensAndDropsTheOddLastRowAndColumn) {
  AtEveryVectorLevel([&] {
    const int sizes[][2] = {{240, 240}, {321, 245}, {500, 301}, {6, 6}, {5, 5}};
    unsigned seed = 100;
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      const Plane bgr = RandomPlane(3 * w, h, seed++);
      const int hw = w / 2, hh = h / 2;
      Plane halves[3], sharpened[3];
      for (int c = 0; c < 3; ++c) {
        halves[c].resize(static_cast<std::size_t>(hw * hh));
        sharpened[c].resize(halves[c].size());
      }
      std::uint8_t* const out[3] = {halves[0].data(), halves[1].data(), halves[2].data()};
      HalvePicture(bgr.data(), w, h, out);
      for (int c = 0; c < 3; ++c) {
        SharpenPlane(halves[c].data(), hw, hh, sharpened[c].data());
        Plane component(static_cast<std::size_t>(w * h));
        for (int i = 0; i < w * h; ++i)
          component[static_cast<std::size_t>(i)] = bgr[static_cast<std::size_t>(3 * i + c)];
        int rw = w, rh = h;
        EXPECT_EQ(sharpened[c], thumb_reference::PreReduce(component, rw, rh)) << "component " << c;
      }
    }

    // The last memory row (the picture's top row) and the last column are dropped.
    Plane odd(5 * 5 * 3, 0);
    for (int x = 0; x < 15; ++x) odd[static_cast<std::size_t>(4 * 15 + x)] = 255;
    for (int y = 0; y < 5; ++y)
      for (int c = 0; c < 3; ++c) odd[static_cast<std::size_t>(y * 15 + 12 + c)] = 255;
    Plane halves[3] = {Plane(4), Plane(4), Plane(4)};
    std::uint8_t* const out[3] = {halves[0].data(), halves[1].data(), halves[2].data()};
    HalvePicture(odd.data(), 5, 5, out);
    for (const Plane& half : halves) EXPECT_EQ(half, Plane(4, 0));
  });
}

TEST(PreReduceTest, EveryWidthAroundTheVectorStepsMatchesTheRule) {
  AtEveryVectorLevel([&] {
    // Halved widths below one step of 16 outputs, between 16 and 32, exact
    // multiples and remainders; the sharpened inner widths (two fewer) likewise.
    const int half_widths[] = {1, 2, 3, 15, 16, 17, 18, 19, 31, 32, 33, 34, 35, 47, 48, 49, 50, 64, 65, 97};
    unsigned seed = 300;
    for (const int hw : half_widths) {
      for (const int w : {2 * hw, 2 * hw + 1}) {
        const int h = 7;  // an odd last row, and five sharpened rows
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Plane bgr = RandomPlane(3 * w, h, seed++);
        Plane halves[3], sharpened[3];
        for (int c = 0; c < 3; ++c) {
          halves[c].resize(static_cast<std::size_t>(hw * (h / 2)));
          sharpened[c].resize(halves[c].size());
        }
        std::uint8_t* const out[3] = {halves[0].data(), halves[1].data(), halves[2].data()};
        HalvePicture(bgr.data(), w, h, out);
        for (int c = 0; c < 3; ++c) {
          SharpenPlane(halves[c].data(), hw, h / 2, sharpened[c].data());
          Plane component(static_cast<std::size_t>(w * h));
          for (int i = 0; i < w * h; ++i)
            component[static_cast<std::size_t>(i)] = bgr[static_cast<std::size_t>(3 * i + c)];
          int rw = w, rh = h;
          ASSERT_EQ(sharpened[c], thumb_reference::PreReduce(component, rw, rh)) << "component " << c;
        }
      }
    }
  });
}

TEST(PlanesTest, SplitAndMergeEveryLengthAroundTheVectorSteps) {
  AtEveryVectorLevel([&] {
    unsigned seed = 700;
    for (const int pixels : {1, 15, 16, 17, 31, 32, 33, 14400}) {
      SCOPED_TRACE(pixels);
      const Plane bgr = RandomPlane(3 * pixels, 1, seed++);
      Plane planes[3] = {Plane(static_cast<std::size_t>(pixels)), Plane(static_cast<std::size_t>(pixels)),
                         Plane(static_cast<std::size_t>(pixels))};
      std::uint8_t* const out[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
      SplitPlanes(bgr.data(), static_cast<std::size_t>(pixels), out);
      for (int i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(planes[c][static_cast<std::size_t>(i)], bgr[static_cast<std::size_t>(3 * i + c)]) << i;
      }
      Plane merged(bgr.size());
      MergePlanes(out, static_cast<std::size_t>(pixels), merged.data());
      EXPECT_EQ(merged, bgr);
    }
  });
}

TEST(PlanesTest, SplitAndMergeKeepTheComponentOrder) {
  const Plane bgr = {1, 2, 3, 4, 5, 6};
  Plane planes[3] = {Plane(2), Plane(2), Plane(2)};
  std::uint8_t* const out[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
  SplitPlanes(bgr.data(), 2, out);
  EXPECT_EQ(planes[0], Plane({1, 4}));
  EXPECT_EQ(planes[2], Plane({3, 6}));
  Plane merged(6);
  MergePlanes(out, 2, merged.data());
  EXPECT_EQ(merged, bgr);
}

TEST(VectorLevelTest, ALevelAboveTheProcessorsIsHeldToIt) {
  EXPECT_EQ(LimitVectorLevel(VectorLevel::kAvx2), ProcessorVectorLevel());
  EXPECT_EQ(LimitVectorLevel(VectorLevel::kScalar), VectorLevel::kScalar);
  EXPECT_EQ(CurrentVectorLevel(), VectorLevel::kScalar);
  LimitVectorLevel(ProcessorVectorLevel());
}

}  // namespace
