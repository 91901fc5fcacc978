/*
 * Holds the zoom arithmetic without touching a window: HandleZoomTrackbar updates the state it is
 * given and returns what the caller should do.
 */
#include "viewer/zoom_steps.h"

#include <algorithm>
#include <cstdio>

#include "platform/gui/controls.h"

int ZoomPercent(int step, int fit_percent) {
  step = std::clamp(step, 0, kZoomLastStep);
  return step == kZoomFitStep ? fit_percent : kZoomPercents[step];
}

int ZoomInStep(int step, int fit_percent) {
  if (step == kZoomFitStep) {
    // A fit of 70 gives step 5 (80 %) and a fit of 100 gives step 7 (125 %); the last step is the
    // fallback.
    for (int s = kZoomFitStep + 1; s < kZoomLastStep; ++s)
      if (kZoomPercents[s] > fit_percent) return s;
    return kZoomLastStep;
  }
  return step < kZoomLastStep ? step + 1 : step;
}

int ZoomOutStep(int step) { return step > 0 ? step - 1 : step; }

std::string ZoomCaption(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  return text;
}

ZoomTrackAction HandleZoomTrackbar(ZoomTrackState& state, win::UINT code, int slider_position,
                                   int thumb_position, int fit_percent) {
  ZoomTrackAction action;
  switch (code) {
    case win::TB_PAGEUP:
    case win::TB_PAGEDOWN:
      // A held button repeats page steps; only the first one counts.
      if (state.latch == 0) {
        // From step 6, a slider now at 7 sets index to 7; repeats keep 7 until TB_ENDTRACK clears
        // the latch.
        state.index = std::clamp(slider_position, 0, kZoomLastStep);
        state.latch = 1;
      }
      break;
    case win::TB_THUMBPOSITION:
      state.index = std::clamp(thumb_position, 0, kZoomLastStep);
      break;
    case win::TB_THUMBTRACK:
      action.track_caption = true;
      // index is left alone here, so dragging changes the caption and not the zoom.
      action.caption_percent = ZoomPercent(thumb_position, fit_percent);
      break;
    case win::TB_ENDTRACK:
      state.latch = 0;
      break;
    default:
      break;
  }
  if (state.index != state.applied) action.apply = true;
  if (state.latch != 0) action.move_back = true;
  return action;
}
