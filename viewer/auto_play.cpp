/*
 * Formats the auto-play texts and decides, from the passed values alone, whether a tick waits,
 * steps or stops.
 */
#include "viewer/auto_play.h"

#include <algorithm>
#include <cstdio>

int ClampIntervalIndex(int index) { return std::clamp(index, 0, kLastIntervalIndex); }

std::string IntervalText(int tenths) {
  char text[32];
  // 5 tenths give "0.5 sec"; 30 give the whole number padded to three places.
  if (tenths % 10 != 0) {
    std::snprintf(text, sizeof text, "%d.%d sec", tenths / 10, tenths % 10);
  } else {
    std::snprintf(text, sizeof text, "%3d sec", tenths / 10);
  }
  return text;
}

std::string PositionText(int current, int count) {
  if (count <= 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%3d/%d", current + 1, count);
  return text;
}

AutoPlayStep DecideAutoPlayStep(int count, int current, PlayDirection direction, bool repeat,
                                unsigned interval, unsigned tick, unsigned last_step_tick) {
  AutoPlayStep step;
  if (count <= 0) {
    step.kind = AutoPlayStep::Kind::Stop;
    return step;
  }
  const int last = count - 1;
  const bool forwards = direction == PlayDirection::Forwards;
  if (!repeat && ((forwards && current >= last) || (!forwards && current <= 0))) {
    step.kind = AutoPlayStep::Kind::Stop;
    return step;
  }
  // With interval 30 and the last step at tick 100, tick 130 still waits and 131 steps. Interval 0
  // steps at the next tick.
  if (tick - last_step_tick > interval) {
    step.kind = AutoPlayStep::Kind::Step;
    if (forwards) {
      // The comparison also wraps an index beyond the last entry to 0.
      step.next = current >= last ? 0 : current + 1;
    } else {
      step.next = current <= 0 ? last : current - 1;
    }
  }
  return step;
}
