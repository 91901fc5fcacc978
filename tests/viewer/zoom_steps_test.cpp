/*
 * Checks the zoom table and the trackbar logic without a window. HandleZoomTrackbar takes a
 * notification and the thumb position, updates the index in ZoomTrackState and returns what the
 * caller has to do. The caller records an applied step by setting applied to index, which these
 * tests do themselves between calls.
 */
#include "viewer/zoom_steps.h"

#include <gtest/gtest.h>

#include "platform/gui/controls.h"

namespace {

TEST(ZoomSteps, StepsStopAtTheEndsOfTheTable) {
  EXPECT_EQ(ZoomPercent(kZoomResetStep), 100);
  EXPECT_EQ(ZoomPercent(1), 25);
  EXPECT_EQ(ZoomPercent(kZoomLastStep), 500);
  EXPECT_EQ(ZoomInStep(kZoomLastStep), kZoomLastStep);
  EXPECT_EQ(ZoomOutStep(kZoomFitStep), kZoomFitStep);
  EXPECT_EQ(ZoomOutStep(1), kZoomFitStep);  // below 25 %, the fit step
  EXPECT_EQ(ZoomInStep(kZoomResetStep), 7);
  EXPECT_EQ(ZoomOutStep(kZoomResetStep), 5);
  // Walking the whole table in one direction meets every percentage once.
  int step = 1;
  int previous = 0;
  // The loop runs past the end of the table, where the step stays on the last one, so the
  // percentages may repeat and the check is "not less" instead of "greater".
  for (int i = 0; i < kZoomStepCount + 3; ++i, step = ZoomInStep(step)) {
    EXPECT_GE(ZoomPercent(step), previous);
    previous = ZoomPercent(step);
  }
  EXPECT_EQ(step, kZoomLastStep);
}

TEST(ZoomSteps, TheFitStepIsTheZoomItComputes) {
  EXPECT_EQ(ZoomPercent(kZoomFitStep, 12), 12);
  EXPECT_EQ(ZoomPercent(kZoomFitStep, 100), 100);
  // Zooming in from it always enlarges: the first step above the fitted zoom.
  EXPECT_EQ(ZoomPercent(ZoomInStep(kZoomFitStep, 12)), 25);
  // A fitted zoom equal to a table entry skips that entry: from 25 the next step is 33, since 25
  // would enlarge nothing.
  EXPECT_EQ(ZoomPercent(ZoomInStep(kZoomFitStep, 25)), 33);
  EXPECT_EQ(ZoomPercent(ZoomInStep(kZoomFitStep, 60)), 67);
  EXPECT_EQ(ZoomPercent(ZoomInStep(kZoomFitStep, 100)), 125);
  ZoomTrackState state;
  // At the fit position the caption shows the fitted percentage passed in, here 37, as the table
  // has no fixed value for it.
  EXPECT_EQ(HandleZoomTrackbar(state, win::TB_THUMBTRACK, 0, kZoomFitStep, 37).caption_percent, 37);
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
