/*
 * Checks the placement arithmetic of the picture window on plain numbers, without opening a
 * window. Picture size, zoom and frame size give a window rectangle that is compared with a fixed
 * screen: reaching the screen size turns scroll mode on, and a rectangle that had to be moved or
 * cut is marked as not savable. Further tests cover the drawn size, the fit into a tile, quarter
 * turns and the zoom bar's place. Many expected values rely on integer division dropping the
 * fraction.
 */
#include "viewer/image_layout.h"

#include <gtest/gtest.h>

namespace {

// A 1280 × 1024 desktop inset by 4 pixels, and a window frame of a caption and
// a client edge.
constexpr win::RECT kScreen = {4, 4, 1276, 1020};
constexpr win::SIZE kFrame = {8, 30};

bool SameRect(const win::RECT& a, const win::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Only the left and top of the remembered rectangle count here, so its right and bottom can stay
// 0. The size is picture plus frame: 640 + 8 = 648 and 480 + 30 = 510.
TEST(OverlapLayout, FitsAtTheRememberedPlace) {
  OverlapLayout l = ComputeOverlapLayout(100, {640, 480}, kFrame, {300, 120, 0, 0}, kScreen);
  EXPECT_TRUE(SameRect(l.target, {300, 120, 300 + 648, 120 + 510}));
  EXPECT_EQ(l.scroll_mode, 0);
  EXPECT_EQ(l.position_savable, 1);
}

// The screen is 1276 − 4 = 1272 wide. A picture of 1264 makes a window of exactly 1272 and starts
// scroll mode; 1263 makes 1271 and does not.
TEST(OverlapLayout, ScrollModeStartsAtTheScreenWidth) {
  const int screen_width = kScreen.right - kScreen.left;
  struct Case {
    int picture_width;
    int scroll_mode;
  } cases[] = {{screen_width - kFrame.cx, 1}, {screen_width - kFrame.cx - 1, 0}, {4000, 1}};
  for (const Case& c : cases) {
    OverlapLayout l = ComputeOverlapLayout(100, {c.picture_width, 300}, kFrame, {0, 0, 0, 0}, kScreen);
    EXPECT_EQ(l.scroll_mode, c.scroll_mode) << c.picture_width;
    EXPECT_LE(l.target.right - l.target.left, screen_width) << c.picture_width;
    EXPECT_GE(l.target.left, kScreen.left);
    EXPECT_LE(l.target.right, kScreen.right);
    EXPECT_EQ(l.position_savable, 0) << "pulled onto the screen or cut to it";
  }
  // The same holds for the height, at a zoom: 2 × 508 + 30 = the screen height.
  EXPECT_EQ(ComputeOverlapLayout(200, {300, 493}, kFrame, {10, 10, 0, 0}, kScreen).scroll_mode, 1);
  EXPECT_EQ(ComputeOverlapLayout(200, {300, 492}, kFrame, {10, 10, 0, 0}, kScreen).scroll_mode, 0);
}

// The window keeps its full size and is only shifted: 1000 + 648 = 1648 passes the right edge at
// 1276, so the left becomes 1276 − 648 = 628.
TEST(OverlapLayout, APositionPartlyOffTheScreenIsShownOnItButNotSaved) {
  struct Case {
    win::RECT remembered;
    win::LONG left, top;
  } cases[] = {
      {{1000, 120, 0, 0}, kScreen.right - 648, 120},  // past the right edge
      {{300, 900, 0, 0}, 300, kScreen.bottom - 510},  // past the bottom
      {{-50, -20, 0, 0}, kScreen.left, kScreen.top},  // above and left of the screen
  };
  for (const Case& c : cases) {
    OverlapLayout l = ComputeOverlapLayout(100, {640, 480}, kFrame, c.remembered, kScreen);
    EXPECT_EQ(l.target.left, c.left);
    EXPECT_EQ(l.target.top, c.top);
    EXPECT_EQ(l.target.right - l.target.left, 648);
    EXPECT_EQ(l.position_savable, 0);
    EXPECT_EQ(l.scroll_mode, 0);
  }
}

TEST(DrawnPictureSize, DisplayModeAdjustsOnlyOneHundredPercent) {
  struct Case {
    int zoom, mode;
    win::LONG cx, cy;
  } cases[] = {
      {100, kDisplayModeExact, 800, 600},          {100, kDisplayModePlusOnePercent, 808, 606},
      {100, kDisplayModeMinusOnePixel, 799, 599},  {125, kDisplayModePlusOnePercent, 1000, 750},
      {125, kDisplayModeMinusOnePixel, 1000, 750}, {33, kDisplayModeExact, 264, 198},
  };
  for (const Case& c : cases) {
    win::SIZE s = DrawnPictureSize(c.zoom, {800, 600}, c.mode);
    EXPECT_EQ(s.cx, c.cx) << c.zoom << " " << c.mode;
    EXPECT_EQ(s.cy, c.cy) << c.zoom << " " << c.mode;
  }
}

TEST(TileFit, FitsAndCentresInTheShorterDirection) {
  // 600 × 300 / 400 = 450 high, which leaves (600 − 450) / 2 = 75 above and below.
  EXPECT_TRUE(SameRect(TileFitRect({400, 300}, {600, 600}), {0, 75, 600, 525}));
  EXPECT_TRUE(SameRect(TileFitRect({300, 400}, {600, 600}), {75, 0, 525, 600}));
  EXPECT_TRUE(SameRect(TileFitRect({500, 500}, {600, 600}), {0, 0, 600, 600}));
  // Truncated, not rounded: 600 × 2/3 = 399.99…
  EXPECT_TRUE(SameRect(TileFitRect({3, 2}, {600, 599}), {0, 100, 600, 499}));
  // An empty picture has no proportions to divide by and must give an empty rectangle.
  EXPECT_TRUE(SameRect(TileFitRect({0, 0}, {600, 600}), {0, 0, 0, 0}));
}

TEST(OrientedSize, QuarterTurnsSwapWidthAndHeight) {
  // −1 lies below the turns proper and must keep the size, as 0 to 3 do.
  for (int mode = -1; mode <= 7; ++mode) {
    win::SIZE s = OrientedSize({640, 480}, mode);
    const bool quarter = mode >= 4;
    EXPECT_EQ(s.cx, quarter ? 480 : 640) << mode;
    EXPECT_EQ(s.cy, quarter ? 640 : 480) << mode;
  }
}

TEST(CornersOnScreen, RightAndBottomAreExclusive) {
  EXPECT_TRUE(CornersOnScreen({4, 4, 1275, 1019}, kScreen));
  EXPECT_FALSE(CornersOnScreen({4, 4, 1276, 1019}, kScreen));
  EXPECT_FALSE(CornersOnScreen({4, 4, 1275, 1020}, kScreen));
  EXPECT_FALSE(CornersOnScreen({3, 4, 100, 100}, kScreen));
}

TEST(ZoomBarPosition, SitsAtTheRightEndOfTheCaption) {
  // The band above the client area is 330 − 300 = 30 high; the second call below makes it 21.
  win::POINT p = ZoomBarPosition({100, 100, 500, 430}, 300, {87, 16});
  EXPECT_EQ(p.x, 500 - 87 - 4);
  EXPECT_EQ(p.y, 100 + 1 + 3);
  // A band too thin for the bar: the division truncates toward zero (−7 / 2 = −3).
  EXPECT_EQ(ZoomBarPosition({100, 100, 500, 421}, 300, {87, 16}).y, 100 - 3 + 3);
}

}  // namespace
