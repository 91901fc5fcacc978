#include "viewer/zoom_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/controls.h"

namespace {

TEST(ZoomSteps, StepsStopAtTheEndsOfTheTable) {
  EXPECT_EQ(ZoomPercent(kZoomResetStep), 100);
  EXPECT_EQ(ZoomPercent(1), 25);
  EXPECT_EQ(ZoomPercent(kZoomLastStep), 500);
  EXPECT_EQ(ZoomInStep(kZoomLastStep), kZoomLastStep);
  EXPECT_EQ(ZoomInStep(kZoomResetStep), 7);
  EXPECT_EQ(ZoomOutStep(kZoomResetStep), 5);
  EXPECT_EQ(ZoomOutStep(kZoomFitStep, 12), kZoomFitStep);  // the fit step is the smallest
  EXPECT_EQ(ZoomOutStep(1, 12), kZoomFitStep);
}

TEST(ZoomSteps, TheFitStepIsTheZoomItComputes) {
  EXPECT_EQ(ZoomPercent(kZoomFitStep, 12), 12);
  EXPECT_EQ(ZoomPercent(kZoomFitStep, 100), 100);
  ZoomTrackState state;
  EXPECT_EQ(HandleZoomTrackbar(state, win::TB_THUMBTRACK, 0, 0, 37).caption_percent, 25);
  EXPECT_EQ(HandleZoomTrackbar(state, win::TB_THUMBTRACK, 0, 2, 37).caption_percent, 37);
}

// Wherever the fit step's percentage falls, the steps walked one way meet every
// position once, and each step in changes the percentage upwards, each step out
// downwards: a picture smaller than the screen (fit 100 %) at 25 % stays there,
// one that fits at 26 % goes 33, 26, 25.
TEST(ZoomSteps, TheFitStepStandsAmongTheOthersByItsPercentage) {
  struct Case {
    int fit;
    int fit_position;
  } cases[] = {{1, 0}, {12, 0}, {25, 0}, {26, 1}, {60, 3}, {99, 5}, {100, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit);
    EXPECT_EQ(ZoomPositionOfStep(kZoomFitStep, c.fit), c.fit_position);
    for (int position = 0; position <= kZoomLastStep; ++position)
      EXPECT_EQ(ZoomPositionOfStep(ZoomStepAtPosition(position, c.fit), c.fit), position);
    int step = ZoomStepAtPosition(0, c.fit);
    for (int i = 0; i < kZoomStepCount + 2; ++i) {
      const int next = ZoomInStep(step, c.fit);
      if (next == step) break;
      EXPECT_GT(ZoomPercent(next, c.fit), ZoomPercent(step, c.fit)) << step;
      step = next;
    }
    EXPECT_EQ(step, kZoomLastStep);
    for (int i = 0; i < kZoomStepCount + 2; ++i) {
      const int next = ZoomOutStep(step, c.fit);
      if (next == step) break;
      EXPECT_LT(ZoomPercent(next, c.fit), ZoomPercent(step, c.fit)) << step;
      step = next;
    }
    EXPECT_EQ(ZoomPercent(step, c.fit), std::min(c.fit, 25));
  }
  EXPECT_EQ(ZoomOutStep(1, 100), 1);
  EXPECT_EQ(ZoomInStep(kZoomFitStep, 100), 7);  // past the 100 % step it equals
  EXPECT_EQ(ZoomOutStep(2, 26), kZoomFitStep);
  EXPECT_EQ(ZoomOutStep(kZoomFitStep, 26), 1);
  EXPECT_EQ(ZoomInStep(kZoomFitStep, 26), 2);
}

TEST(ZoomSteps, CaptionPadsToThreePlaces) {
  EXPECT_EQ(ZoomCaption(25), " 25%");
  EXPECT_EQ(ZoomCaption(100), "100%");
  EXPECT_EQ(ZoomCaption(500), "500%");
}

TEST(ZoomTrackbar, DraggingTheThumbOnlyChangesTheCaptionUntilRelease) {
  ZoomTrackState state;
  for (int position = 7; position <= 12; ++position) {
    ZoomTrackAction a = HandleZoomTrackbar(state, win::TB_THUMBTRACK, position, position);
    EXPECT_TRUE(a.track_caption);
    EXPECT_EQ(a.caption_percent, kZoomPercents[position]);
    EXPECT_FALSE(a.apply);
  }
  ZoomTrackAction released = HandleZoomTrackbar(state, win::TB_THUMBPOSITION, 12, 12);
  EXPECT_TRUE(released.apply);
  EXPECT_EQ(state.index, 12);
  EXPECT_EQ(ZoomPercent(state.index), 300);
  // With applied equal to index, the end of tracking finds nothing left to do; the release has
  // already asked for the zoom once.
  state.applied = state.index;
  EXPECT_FALSE(HandleZoomTrackbar(state, win::TB_ENDTRACK, 12, 0).apply);
}

TEST(ZoomTrackbar, AHeldPageStepMovesOneStepOnly) {
  ZoomTrackState state;
  // The trackbar has already moved one page when it tells.
  ZoomTrackAction first = HandleZoomTrackbar(state, win::TB_PAGEDOWN, 7, 0);
  EXPECT_TRUE(first.apply);
  EXPECT_TRUE(first.move_back);
  state.applied = state.index;
  // Repeats while the button is held: ignored, and the trackbar is put back.
  for (int position = 8; position <= 10; ++position) {
    ZoomTrackAction repeat = HandleZoomTrackbar(state, win::TB_PAGEDOWN, position, 0);
    EXPECT_FALSE(repeat.apply);
    EXPECT_TRUE(repeat.move_back);
    // The index stays at 7 although the reported position runs on to 10, so a long press cannot
    // build up steps.
    EXPECT_EQ(state.index, 7);
  }
  // Letting go ends the hold, which is what allows the next page notification to be acted on.
  ZoomTrackAction up = HandleZoomTrackbar(state, win::TB_ENDTRACK, 7, 0);
  EXPECT_FALSE(up.move_back);
  // The next press steps again, this time backwards.
  EXPECT_TRUE(HandleZoomTrackbar(state, win::TB_PAGEUP, 6, 0).apply);
  EXPECT_EQ(state.index, 6);
}

TEST(ZoomTrackbar, LineStepsAndJumpsAreNotActedOn) {
  for (win::UINT code : {win::TB_LINEUP, win::TB_LINEDOWN, win::TB_TOP, win::TB_BOTTOM}) {
    // A fresh state for each code keeps one notification from affecting the next. Position 9
    // differs from the starting step, so an index that followed the thumb would show.
    ZoomTrackState state;
    ZoomTrackAction a = HandleZoomTrackbar(state, code, 9, 9);
    EXPECT_FALSE(a.apply) << code;
    EXPECT_EQ(state.index, kZoomResetStep) << code;
  }
}

}  // namespace
