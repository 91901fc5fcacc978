#include "viewer/zoom_steps.h"

#include <gtest/gtest.h>

#include "platform/gui/controls.h"

namespace {

TEST(ZoomSteps, StepsStopAtTheEndsOfTheTable) {
  EXPECT_EQ(ZoomPercent(kZoomResetStep), 100);
  EXPECT_EQ(ZoomPercent(0), 25);
  EXPECT_EQ(ZoomPercent(kZoomLastStep), 500);
  EXPECT_EQ(ZoomInStep(kZoomLastStep), kZoomLastStep);
  EXPECT_EQ(ZoomOutStep(0), 0);
  EXPECT_EQ(ZoomInStep(kZoomResetStep), 6);
  EXPECT_EQ(ZoomOutStep(kZoomResetStep), 4);
  // Walking the whole table in one direction meets every percentage once.
  int step = 0;
  int previous = 0;
  for (int i = 0; i < kZoomStepCount + 3; ++i, step = ZoomInStep(step)) {
    EXPECT_GE(ZoomPercent(step), previous);
    previous = ZoomPercent(step);
  }
  EXPECT_EQ(step, kZoomLastStep);
}

TEST(ZoomSteps, CaptionPadsToThreePlaces) {
  EXPECT_EQ(ZoomCaption(25), " 25%");
  EXPECT_EQ(ZoomCaption(100), "100%");
  EXPECT_EQ(ZoomCaption(500), "500%");
}

TEST(ZoomTrackbar, DraggingTheThumbOnlyChangesTheCaptionUntilRelease) {
  ZoomTrackState state;
  for (int position = 6; position <= 11; ++position) {
    ZoomTrackAction a = HandleZoomTrackbar(state, win::TB_THUMBTRACK, position, position);
    EXPECT_TRUE(a.track_caption);
    EXPECT_EQ(a.caption_percent, kZoomPercents[position]);
    EXPECT_FALSE(a.apply);
  }
  ZoomTrackAction released = HandleZoomTrackbar(state, win::TB_THUMBPOSITION, 11, 11);
  EXPECT_TRUE(released.apply);
  EXPECT_EQ(state.index, 11);
  EXPECT_EQ(ZoomPercent(state.index), 300);
  state.applied = state.index;
  EXPECT_FALSE(HandleZoomTrackbar(state, win::TB_ENDTRACK, 11, 0).apply);
}

TEST(ZoomTrackbar, AHeldPageStepMovesOneStepOnly) {
  ZoomTrackState state;
  // The trackbar has already moved one page when it tells.
  ZoomTrackAction first = HandleZoomTrackbar(state, win::TB_PAGEDOWN, 6, 0);
  EXPECT_TRUE(first.apply);
  EXPECT_TRUE(first.move_back);
  state.applied = state.index;
  // Repeats while the button is held: ignored, and the trackbar is put back.
  for (int position = 7; position <= 9; ++position) {
    ZoomTrackAction repeat = HandleZoomTrackbar(state, win::TB_PAGEDOWN, position, 0);
    EXPECT_FALSE(repeat.apply);
    EXPECT_TRUE(repeat.move_back);
    EXPECT_EQ(state.index, 6);
  }
  ZoomTrackAction up = HandleZoomTrackbar(state, win::TB_ENDTRACK, 6, 0);
  EXPECT_FALSE(up.move_back);
  // The next press steps again, this time backwards.
  EXPECT_TRUE(HandleZoomTrackbar(state, win::TB_PAGEUP, 5, 0).apply);
  EXPECT_EQ(state.index, 5);
}

TEST(ZoomTrackbar, LineStepsAndJumpsAreNotActedOn) {
  for (win::UINT code : {win::TB_LINEUP, win::TB_LINEDOWN, win::TB_TOP, win::TB_BOTTOM}) {
    ZoomTrackState state;
    ZoomTrackAction a = HandleZoomTrackbar(state, code, 9, 9);
    EXPECT_FALSE(a.apply) << code;
    EXPECT_EQ(state.index, kZoomResetStep) << code;
  }
}

}  // namespace
