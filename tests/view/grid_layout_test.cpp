#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "view/thumb_rotate.h"

namespace {

GridLayout Layout606() { return ComputeLayoutValues(606, 400, 4, 10, 10); }

TEST(GridLayoutTest, Width606WithFourColumns) {
  const GridLayout l = Layout606();
  EXPECT_EQ(l.cell, 150);
  EXPECT_EQ(l.left_margin, 3);
  EXPECT_EQ(l.top_margin, 3);
  EXPECT_EQ(l.c6, 9);
  EXPECT_EQ(l.c7, 10);
  EXPECT_EQ(l.c66, 99);
  EXPECT_EQ(l.c88, 132);
  EXPECT_EQ(l.name_font_height, 11);
  EXPECT_EQ(l.comment_font_height, 11);
  EXPECT_EQ(l.rows, 3);
}

TEST(GridLayoutTest, RowsAndCommentFontEdges) {
  EXPECT_EQ(ComputeLayoutValues(606, 400, 4, 0, 10).rows, 1);  // empty folder: one row
  EXPECT_EQ(ComputeLayoutValues(606, 400, 4, 4, 10).rows, 1);
  EXPECT_EQ(ComputeLayoutValues(606, 400, 4, 5, 10).rows, 2);
  // 15 columns in a narrow window: no names (c88 / 12 <= 5) and no comments.
  const GridLayout narrow = ComputeLayoutValues(500, 400, 15, 30, 10);
  EXPECT_LE(narrow.c88 / 12, 5);
  EXPECT_EQ(narrow.comment_font_height, 0);
  // Below the minimum but above a third of it: raised to the minimum.
  const GridLayout small = ComputeLayoutValues(606, 400, 8, 30, 10);  // cell 75, c88 66, 66/12 = 5
  EXPECT_EQ(small.name_font_height, 5);
  EXPECT_EQ(small.comment_font_height, 10);
}

TEST(GridLayoutTest, PictureRectanglesInA150PixelCell) {
  struct Case {
    const char* what;
    PictureShape shape;
    win::RECT expected;
  };
  const Case cases[] = {
      {"square", {true, 500, 500, 0}, {10, 10, 140, 140}},
      {"4:3 landscape", {true, 640, 480, 0}, {9, 10, 141, 109}},
      {"no thumbnail", {false, 0, 0, 0}, {9, 10, 141, 109}},
      {"2:1 landscape", {true, 800, 400, 0}, {9, 30, 141, 109}},
      {"1:2 portrait", {true, 400, 800, 0}, {36, 10, 114, 140}},
      {"2:1 turned a quarter", {true, 800, 400, 4}, {36, 10, 114, 140}},
      {"size missing in the trailer", {true, 0, 0, 0}, {9, 10, 141, 109}},
  };
  const GridLayout l = Layout606();
  for (const Case& c : cases) {
    const win::RECT r = ThumbRectInCell(l, c.shape);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

TEST(GridLayoutTest, HitTest) {
  const GridLayout l = Layout606();  // cells at x 3 … 603
  struct Case {
    win::POINT point;
    int scroll_y;
    int count;
    int expected;
  };
  const Case cases[] = {
      {{3, 3}, 0, 10, 0},
      {{2, 50}, 0, 10, -1},     // left margin
      {{603, 50}, 0, 10, -1},   // just right of the last column
      {{602, 50}, 0, 10, 3},
      {{153, 153}, 0, 10, 5},   // the gap counts to the cell whose square holds it
      {{10, 320}, 0, 10, 8},
      {{160, 320}, 0, 10, 9},
      {{310, 320}, 0, 10, -1},  // past the last entry
      {{10, 10}, 150, 10, 4},   // scrolled by a row
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitTestGrid(l, c.scroll_y, c.count, c.point), c.expected) << c.point.x << "," << c.point.y;
  EXPECT_EQ(HitTestGrid(GridLayout{}, 0, 10, {10, 10}), -1);  // no layout yet
}

TEST(GridLayoutTest, CellsAndMarginsAtOtherWidthsAndColumnCounts) {
  struct Case {
    int width, columns;
    int cell, left_margin;  // cell = (width - 6) / columns, the rest split on both sides
  };
  const Case cases[] = {
      {606, 4, 150, 3}, {612, 4, 151, 4}, {500, 7, 70, 5},  {1024, 5, 203, 4},
      {1024, 15, 67, 9}, {100, 15, 6, 5}, {300, 1, 294, 3}, {301, 2, 147, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.columns) + " columns");
    const GridLayout l = ComputeLayoutValues(c.width, 400, c.columns, 100, 10);
    EXPECT_EQ(l.cell, c.cell);
    EXPECT_EQ(l.left_margin, c.left_margin);
    for (int column = 0; column < c.columns; ++column) {
      // The second row's cells: their corners, what a click there hits, and the
      // margins on both sides of the row, which hit nothing.
      const int index = c.columns + column;
      const win::POINT origin = CellOrigin(l, index, {0, 0});
      EXPECT_EQ(origin.x, c.left_margin + column * c.cell) << column;
      EXPECT_EQ(origin.y, kGridTopMargin + c.cell) << column;
      EXPECT_EQ(HitTestGrid(l, 0, 100, origin), index) << column;
      EXPECT_EQ(HitTestGrid(l, 0, 100, {origin.x + c.cell - 1, origin.y + c.cell - 1}), index) << column;
    }
    EXPECT_EQ(HitTestGrid(l, 0, 100, {c.left_margin - 1, kGridTopMargin + 1}), -1);
    EXPECT_EQ(HitTestGrid(l, 0, 100, {c.left_margin + c.columns * c.cell, kGridTopMargin + 1}), -1);
  }
}

TEST(GridLayoutTest, EveryQuarterTurnSwapsThePicturesSides) {
  // Rotation × 4 + mirror × 2 + upside-down: rotations 1 and 3 are the quarter
  // turns (codes 4 … 7 and 12 … 15); the flips and the half turn keep the shape.
  const GridLayout l = Layout606();
  const win::RECT landscape = ThumbRectInCell(l, {true, 800, 400, 0});
  const win::RECT portrait = ThumbRectInCell(l, {true, 400, 800, 0});
  for (int code = -1; code < 16; ++code) {
    const bool quarter_turn = code >= 0 && (code / 4) % 2 == 1;
    const win::RECT r = ThumbRectInCell(l, {true, 800, 400, code});
    const win::RECT& expected = quarter_turn ? portrait : landscape;
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{expected.left, expected.top, expected.right, expected.bottom}))
        << "code " << code;
  }
}

TEST(GridLayoutTest, KeyMovesAtTheEdges) {
  struct Case {
    GridKey key;
    int current, columns, count;
    GridMove expected;
  };
  const Case cases[] = {
      {GridKey::kLeft, 0, 4, 10, {9, true}},    // first -> last
      {GridKey::kLeft, 5, 4, 10, {4, true}},
      {GridKey::kRight, 9, 4, 10, {0, true}},   // last -> first
      {GridKey::kRight, 2, 4, 10, {3, true}},
      {GridKey::kUp, 3, 4, 10, {3, false}},     // first row: nothing, swallowed
      {GridKey::kUp, 6, 4, 10, {2, true}},
      {GridKey::kDown, 8, 4, 10, {8, false}},   // last row: nothing, swallowed
      {GridKey::kDown, 7, 4, 10, {9, true}},    // into the shorter last row: the last entry
      {GridKey::kDown, 1, 4, 10, {5, true}},
      {GridKey::kDown, 0, 4, 0, {0, false}},    // empty folder
  };
  for (const Case& c : cases) {
    const GridMove m = MoveInGrid(c.key, c.current, c.columns, c.count);
    EXPECT_EQ(m.target, c.expected.target) << static_cast<int>(c.key) << " from " << c.current;
    EXPECT_EQ(m.pass_to_default, c.expected.pass_to_default) << static_cast<int>(c.key) << " from " << c.current;
  }
}

TEST(ThumbRotateTest, OrientationModes) {
  const int expected[4][4] = {{0, 1, 2, 3}, {7, 5, 6, 4}, {3, 2, 1, 0}, {4, 6, 5, 7}};
  for (int r = 0; r < 4; ++r)
    for (int flips = 0; flips < 4; ++flips) {
      const int m = flips / 2, u = flips % 2;
      EXPECT_EQ(OrientationModeFromCode(r * 4 + m * 2 + u), expected[r][flips]) << r << " " << flips;
    }
  EXPECT_EQ(OrientationModeFromCode(-1), -1);
}

// One marked pixel per case, in picture coordinates (x from the left, y from the
// top; the block itself is bottom-up as in the file).
TEST(ThumbRotateTest, TurnsAndFlipsMoveAPixelWhereThePictureGoes) {
  struct Case {
    const char* what;
    int code;
    int x, y;                    // marked pixel
    int expected_x, expected_y;  // where the oriented thumbnail shows it
  };
  const Case cases[] = {
      {"mirror", 2, 10, 20, 109, 20},
      {"upside down", 1, 10, 20, 10, 99},
      {"half turn", 8, 10, 20, 109, 99},
      {"quarter turn clockwise", 4, 10, 20, 99, 10},
      {"quarter turn counter-clockwise", 12, 10, 20, 20, 109},
      {"failed placeholder stays", -1, 10, 20, 10, 20},
  };
  const int n = kThumbPixels;
  for (const Case& c : cases) {
    std::vector<unsigned char> file(kThumbBlockBytes + 320, 0);
    file[static_cast<size_t>((n - 1 - c.y) * n + c.x)] = 200;
    unsigned char* trailer = file.data() + kThumbBlockBytes;
    const std::int32_t code = c.code;
    std::memcpy(trailer + 16, &code, 4);
    RotateThumbnail(trailer);
    EXPECT_EQ(file[static_cast<size_t>((n - 1 - c.expected_y) * n + c.expected_x)], 200) << c.what;
    int marked = 0;
    for (int i = 0; i < kThumbBlockBytes; ++i) marked += file[static_cast<size_t>(i)] == 200;
    EXPECT_EQ(marked, 1) << c.what;
  }
}

}  // namespace
