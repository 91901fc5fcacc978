/*
 * Maps zoom steps to percentages and trackbar positions, and turns trackbar notifications into
 * actions for the bar. Step numbers are fixed, but positions shift with the fit percentage, so a
 * position must be converted with the same fit percentage that placed it. Zooming walks along
 * positions, not step numbers.
 */
#include "viewer/zoom_steps.h"

#include <algorithm>
#include <cstdio>

#include "platform/gui/controls.h"

int ZoomPercent(int step, int fit_percent) {
  step = std::clamp(step, 0, kZoomLastStep);
  return step == kZoomFitStep ? fit_percent : kZoomPercents[step];
}

// Fixed steps keep their order and leave a gap for the fit step. At a fit of 60 %, three fixed
// steps are smaller, so fit takes position 3, step 3 (50 %) position 2 and step 4 (67 %) position
// 4.
int ZoomPositionOfStep(int step, int fit_percent) {
  step = std::clamp(step, 0, kZoomLastStep);
  int smaller = 0;  // fixed steps below the fit step's percentage
  for (int s = kZoomFitStep + 1; s <= kZoomLastStep; ++s)
    if (kZoomPercents[s] < fit_percent) ++smaller;
  if (step == kZoomFitStep) return smaller;
  const int fixed_order = step - 1;
  return fixed_order < smaller ? fixed_order : fixed_order + 1;
}

int ZoomStepAtPosition(int position, int fit_percent) {
  position = std::clamp(position, 0, kZoomLastStep);
  for (int step = 0; step <= kZoomLastStep; ++step)
    if (ZoomPositionOfStep(step, fit_percent) == position) return step;
  return kZoomResetStep;  // not reached: the positions are a permutation of the steps
}

namespace {

// The nearest step from `step` in direction (+1 or −1) whose percentage differs.
int NextDifferentStep(int step, int fit_percent, int direction) {
  const int percent = ZoomPercent(step, fit_percent);
  for (int position = ZoomPositionOfStep(step, fit_percent) + direction;
       position >= 0 && position <= kZoomLastStep; position += direction) {
    const int candidate = ZoomStepAtPosition(position, fit_percent);
    // With fit at 100 %, zooming in from the fit step passes position 6, also 100 %, and returns
    // step 7 (125 %).
    if (ZoomPercent(candidate, fit_percent) != percent) return candidate;
  }
  // Nothing different lies that way, so the step stays, brought into range.
  return std::clamp(step, 0, kZoomLastStep);
}

}  // namespace

int ZoomInStep(int step, int fit_percent) { return NextDifferentStep(step, fit_percent, +1); }

int ZoomOutStep(int step, int fit_percent) { return NextDifferentStep(step, fit_percent, -1); }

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
        state.index = ZoomStepAtPosition(slider_position, fit_percent);
        state.latch = 1;
      }
      break;
    case win::TB_THUMBPOSITION:
      state.index = ZoomStepAtPosition(thumb_position, fit_percent);
      break;
    case win::TB_THUMBTRACK:
      action.track_caption = true;
      // Dragging changes only the caption; index waits for the final thumb position, so the image
      // window is not laid out again at every move.
      action.caption_percent = ZoomPercent(ZoomStepAtPosition(thumb_position, fit_percent), fit_percent);
      break;
    case win::TB_ENDTRACK:
      state.latch = 0;
      break;
    default:
      break;
  }
  // Compared after every notification, whatever its code; a page step that lands on the same step
  // applies nothing.
  if (state.index != state.applied) action.apply = true;
  if (state.latch != 0) action.move_back = true;
  return action;
}
