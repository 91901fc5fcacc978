#pragma once
// The zoom bar's steps and its trackbar handling, apart from the window so that
// the rules (limits, the page-step latch, thumb tracking) stand alone. Step 0
// fits the picture to the screen: its percentage depends on the picture, and so
// does its place among the others, which go by percentage.
#include <string>

#include "platform/wintypes.h"

constexpr int kZoomStepCount = 15;
constexpr int kZoomLastStep = kZoomStepCount - 1;
constexpr int kZoomFitStep = 0;    // the whole picture on the screen, never above 100 %
constexpr int kZoomResetStep = 6;  // 100 %
// 0 stands for the fit step's percentage, which the image window computes.
constexpr int kZoomPercents[kZoomStepCount] = {0,   25,  33,  50,  67,  80,  100, 125,
                                               150, 175, 200, 250, 300, 400, 500};

// The percentage of a step (fit_percent for the fit step); steps outside the
// table are taken at its nearer end.
int ZoomPercent(int step, int fit_percent = 100);
// Trackbar positions run 0 … kZoomLastStep in the order of the percentages: the
// fit step stands before the first fixed step that is not smaller than it.
int ZoomPositionOfStep(int step, int fit_percent = 100);
int ZoomStepAtPosition(int position, int fit_percent = 100);
// The step after zooming in or out once: the nearest in that direction whose
// percentage differs, so that zooming in never shrinks the picture and zooming
// out never enlarges it; the ends stay where they are.
int ZoomInStep(int step, int fit_percent = 100);
int ZoomOutStep(int step, int fit_percent = 100);
// The button caption: the percentage padded to three places, "%3d%%".
std::string ZoomCaption(int percent);

// The state of the bar's trackbar between notifications.
struct ZoomTrackState {
  int index = kZoomResetStep;    // the step being chosen
  int applied = kZoomResetStep;  // the step last handed to the image window
  int latch = 0;  // a page step was taken; more page steps are ignored until the button goes up
};

// What the bar does after one WM_HSCROLL notification of its trackbar.
struct ZoomTrackAction {
  bool apply = false;          // hand index to the image window
  bool move_back = false;      // put the trackbar back at index
  bool track_caption = false;  // the thumb is being dragged: show caption_percent in the button
  int caption_percent = 0;
};

// code: the trackbar's notification; slider_position: the trackbar's position now
// (a page step has already moved it); thumb_position: the position sent with the
// notification (meaningful for thumb tracking and the final thumb position);
// fit_percent: the fit step's percentage, which places it among the positions.
ZoomTrackAction HandleZoomTrackbar(ZoomTrackState& state, win::UINT code, int slider_position,
                                   int thumb_position, int fit_percent = 100);
