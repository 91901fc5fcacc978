/*
 * Checks the arithmetic of the range window, a small overview whose frame marks the visible part
 * of a large picture. Layout derives the frame's size from the visible share and its place from
 * the zoom: the same zoom centres it, a changed zoom keeps its centre. Dragging moves the frame
 * inside the client area, and its position is then scaled back to the part of the picture to draw.
 * The stored width and height are one less than the outline covers, which explains the ones added
 * and taken away throughout.
 */
#include "viewer/region_frame.h"

#include <gtest/gtest.h>

namespace {

bool SameRect(const win::RECT& a, const win::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RegionClientSize, LongSideIs120) {
  EXPECT_EQ(RegionClientSize({4000, 3000}).cx, 120);
  EXPECT_EQ(RegionClientSize({4000, 3000}).cy, 90);
  EXPECT_EQ(RegionClientSize({3000, 4000}).cx, 90);
  EXPECT_EQ(RegionClientSize({3000, 4000}).cy, 120);
  EXPECT_EQ(RegionClientSize({2000, 2000}).cx, 120);
  EXPECT_EQ(RegionClientSize({2000, 2000}).cy, 120);
}

// A 4000 × 3000 picture at 100 % in a 1264 × 986 client area.
constexpr win::SIZE kPicture = {4000, 3000};
// This is what RegionClientSize yields for the picture: 90 = 120 × 3000 / 4000.
constexpr win::SIZE kClient = {120, 90};
constexpr win::SIZE kView = {1264, 986};

TEST(RegionFrame, SizeFollowsTheVisibleShareAndANewPictureIsCentred) {
  RegionFrame f;
  LayoutRegionFrame(f, kClient, kView, kPicture, 100);
  // 120 × 1264 / 4000 is 37 without its fraction, less 1 is 36; the outline then covers the full
  // 37 pixels.
  EXPECT_EQ(f.fw, 120 * 1264 / 4000 - 1);  // 36
  EXPECT_EQ(f.fh, 90 * 986 / 3000 - 1);    // 28
  EXPECT_EQ(f.x, (120 - 36) / 2);
  EXPECT_EQ(f.y, (90 - 28) / 2);
  EXPECT_EQ(f.centre_x, f.x + 18);
  // Dragged aside, then the next picture at the same zoom: centred again.
  DragFrameTo(f, FrameOuterRect(f), 5, 5);
  LayoutRegionFrame(f, kClient, kView, kPicture, 100);
  EXPECT_EQ(f.x, 42);
  EXPECT_EQ(f.y, 31);
}

TEST(RegionFrame, AZoomChangeKeepsTheCentrePulledBackInside) {
  RegionFrame f;
  LayoutRegionFrame(f, kClient, kView, kPicture, 100);
  // The frame lands at 70, 50 with its centre at 88, 64. At 200 % it shrinks to 17 × 13, so its
  // corner moves to 88 − 8 = 80 and 64 − 6 = 58.
  DragFrameTo(f, FrameOuterRect(f), 70, 50);
  const int cx = f.centre_x, cy = f.centre_y;
  LayoutRegionFrame(f, kClient, kView, kPicture, 200);  // a frame half as large, same centre
  EXPECT_EQ(f.fw, 120 * 1264 / 8000 - 1);
  EXPECT_EQ(f.x, cx - f.fw / 2);
  EXPECT_EQ(f.y, cy - f.fh / 2);
  // In the bottom-right corner at 200 %, then back to 100 %: the larger frame is
  // pulled inside, one pixel short of the edge.
  DragFrameTo(f, FrameOuterRect(f), 500, 500);
  LayoutRegionFrame(f, kClient, kView, kPicture, 100);
  // The corner drag left the centre at 110; 110 − 18 = 92 would put the frame past the edge, so it
  // is held at 83.
  EXPECT_EQ(f.x, 120 - f.fw - 1);
  EXPECT_EQ(f.y, 90 - f.fh - 1);
  // In the top-left corner, zooming out: it stops at 0.
  DragFrameTo(f, FrameOuterRect(f), 0, 0);
  LayoutRegionFrame(f, kClient, kView, kPicture, 50);
  // The centre is at 18 and the frame grows to 74 wide, which would start it at 18 − 37 = −19.
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, 0);
}

TEST(RegionFrame, APictureTooLargeOneWayOnlyCannotMoveTheOtherWay) {
  // 4000 × 600: the window is as high as the picture.
  RegionFrame f;
  const win::SIZE client = RegionClientSize({4000, 600});  // 120 × 18
  LayoutRegionFrame(f, client, {1264, 600}, {4000, 600}, 100);
  // The full height is visible, so the outline takes all 18 rows and a drag downwards has no room
  // left.
  EXPECT_EQ(f.fh, client.cy - 1);
  EXPECT_EQ(FrameOuterRect(f).bottom - FrameOuterRect(f).top, client.cy);
  DragFrameTo(f, FrameOuterRect(f), 30, 7);
  EXPECT_EQ(f.x, 30);
  EXPECT_EQ(f.y, 0);
}

TEST(RegionFrame, DragClampsToTheClientArea) {
  RegionFrame f;
  LayoutRegionFrame(f, kClient, kView, kPicture, 100);
  // Taken once, before the frame moves: the target position comes from the arguments, so the
  // outline stays usable for each case.
  const win::RECT outer = FrameOuterRect(f);
  struct Case {
    int x, y, want_x, want_y;
  } cases[] = {{-5, -9, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {500, 500, 120 - 37, 90 - 29}, {40, 30, 40, 30}};
  for (const Case& c : cases) {
    DragFrameTo(f, outer, c.x, c.y);
    EXPECT_EQ(f.x, c.want_x) << c.x;
    EXPECT_EQ(f.y, c.want_y) << c.y;
    EXPECT_EQ(f.centre_x, f.x + f.fw / 2);
  }
}

TEST(RegionFrame, OutlinesAndClicks) {
  RegionFrame f;
  f.x = 10, f.y = 20, f.fw = 30, f.fh = 40, f.cw = 120, f.ch = 90;
  EXPECT_TRUE(SameRect(FrameOuterRect(f), {10, 20, 41, 61}));
  EXPECT_TRUE(SameRect(FrameInnerRect(f), {11, 21, 40, 60}));
  EXPECT_TRUE(FrameContains(f, {10, 20}));
  // Clicks count from x up to but not including x + fw: 39 is inside, while 40 is outside although
  // the outline still covers it.
  EXPECT_TRUE(FrameContains(f, {39, 59}));
  EXPECT_FALSE(FrameContains(f, {40, 30}));
  EXPECT_FALSE(FrameContains(f, {9, 30}));
}

TEST(RegionFrame, VisiblePartAndEraseStrips) {
  RegionFrame f;
  f.x = 12, f.y = 9, f.fw = 35, f.fh = 26, f.cw = 120, f.ch = 90;
  const win::RECT src = VisiblePartSource(f, {4000, 3000});
  // The right edge includes the outline's extra pixel: 12 + 35 + 1 = 48, and 4000 × 48 / 120 =
  // 1600.
  EXPECT_TRUE(SameRect(src, {12 * 4000 / 120, 9 * 3000 / 90, 4000 * 48 / 120, 3000 * 36 / 90}));
  // Four strips, two pixels thick, follow the inside of the outline's edges and overlap at the
  // corners.
  const auto strips = FrameEraseStrips({10, 20, 41, 61});
  EXPECT_TRUE(SameRect(strips[0], {10, 20, 12, 61}));
  EXPECT_TRUE(SameRect(strips[1], {10, 20, 41, 22}));
  EXPECT_TRUE(SameRect(strips[2], {39, 20, 41, 61}));
  EXPECT_TRUE(SameRect(strips[3], {10, 59, 41, 61}));
  // The thumbnail is 120 square under a 120 × 90 client area.
  EXPECT_TRUE(SameRect(ThumbSourceRect({10, 30, 12, 60}, 120, 90), {10, 40, 12, 80}));
}

}  // namespace
