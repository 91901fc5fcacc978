/*
 * Checks the auto-play rules without any window: the texts for interval and position, the clamping
 * of a stored interval index, and the decision to stop, wait or step. The decision depends only on
 * its arguments, so tests pass tick values directly, and StepTicks feeds its results back in to
 * imitate a running timer. Intervals are in tenths of a second and are compared with elapsed
 * ticks.
 */
#include "viewer/auto_play.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = AutoPlayStep::Kind;

TEST(AutoPlayTexts, IntervalAndPosition) {
  EXPECT_EQ(IntervalText(kIntervalTenths[0]), "  0 sec");
  EXPECT_EQ(IntervalText(kIntervalTenths[1]), "0.5 sec");
  EXPECT_EQ(IntervalText(kIntervalTenths[kDefaultIntervalIndex]), "  3 sec");
  EXPECT_EQ(IntervalText(kIntervalTenths[3]), "1.5 sec");
  EXPECT_EQ(IntervalText(kIntervalTenths[kLastIntervalIndex]), "180 sec");
  // The index counts from 0 and the text from 1. The number is padded to three places but never
  // cut, as 1000 shows below.
  EXPECT_EQ(PositionText(0, 12), "  1/12");
  EXPECT_EQ(PositionText(999, 1000), "1000/1000");
  EXPECT_EQ(PositionText(0, 0), "");
}

TEST(AutoPlayTexts, ProfileIndexOutsideTheTableIsClamped) {
  EXPECT_EQ(ClampIntervalIndex(-3), 0);
  EXPECT_EQ(ClampIntervalIndex(0), 0);
  EXPECT_EQ(ClampIntervalIndex(25), 25);
  EXPECT_EQ(ClampIntervalIndex(26), 25);
  EXPECT_EQ(ClampIntervalIndex(4000000), 25);
}

TEST(AutoPlayStepRule, WithoutRepeatEitherEndStopsAtOnce) {
  struct Case {
    int current;
    PlayDirection direction;
    bool repeat;
    Kind kind;
    int next;
  } cases[] = {
      {4, PlayDirection::Forwards, false, Kind::Stop, -1},
      {0, PlayDirection::Backwards, false, Kind::Stop, -1},
      {4, PlayDirection::Forwards, true, Kind::Step, 0},
      {0, PlayDirection::Backwards, true, Kind::Step, 4},
      {0, PlayDirection::Forwards, false, Kind::Step, 1},
      {4, PlayDirection::Backwards, false, Kind::Step, 3},
  };
  for (const Case& c : cases) {
    // Long past the interval, so only the ends decide.
    AutoPlayStep s = DecideAutoPlayStep(5, c.current, c.direction, c.repeat, 30, 1000, 0);
    EXPECT_EQ(s.kind, c.kind) << c.current << " " << c.repeat;
    if (c.kind == Kind::Step) {
      EXPECT_EQ(s.next, c.next);
    }
  }
  // The end test does not wait for the interval.
  EXPECT_EQ(DecideAutoPlayStep(5, 4, PlayDirection::Forwards, false, 30, 1, 0).kind, Kind::Stop);
  // An empty table stops even with repeat on, as there is no entry to wrap to.
  EXPECT_EQ(DecideAutoPlayStep(0, 0, PlayDirection::Forwards, true, 30, 1000, 0).kind, Kind::Stop);
}

// The view's timer as it serves auto-play: a raised full-image request takes the
// next free tick (the load), otherwise the step rule runs. Returns the ticks at
// which a step was taken.
std::vector<unsigned> StepTicks(int interval_index, unsigned ticks) {
  std::vector<unsigned> steps;
  int current = 0;
  bool full_image_request = false;
  unsigned last_step_tick = 0;
  for (unsigned tick = 1; tick <= ticks; ++tick) {
    if (full_image_request) {
      // The load uses up this tick, so the step rule is not asked until the next one.
      full_image_request = false;
      continue;
    }
    AutoPlayStep s = DecideAutoPlayStep(50, current, PlayDirection::Forwards, true,
                                        kIntervalTenths[interval_index], tick, last_step_tick);
    if (s.kind == Kind::Step) {
      current = s.next;
      full_image_request = true;
      last_step_tick = tick;
      steps.push_back(tick);
    }
  }
  return steps;
}

TEST(AutoPlayStepRule, IntervalZeroStepsEverySecondTick) {
  // Tick 1 steps, tick 2 goes to the load, tick 3 steps again: the load alone sets the pace when
  // the interval is 0.
  EXPECT_EQ(StepTicks(0, 8), (std::vector<unsigned>{1, 3, 5, 7}));
}

TEST(AutoPlayStepRule, LongestIntervalWaits1800Ticks) {
  // A step needs more than 1800 elapsed ticks, so the first falls on 1801 and the next 1801 later,
  // on 3602. The load tick lies inside the wait and adds nothing.
  EXPECT_EQ(StepTicks(kLastIntervalIndex, 3700), (std::vector<unsigned>{1801, 3602}));
  EXPECT_EQ(DecideAutoPlayStep(5, 1, PlayDirection::Forwards, true, 1800, 1800, 0).kind, Kind::Wait);
  EXPECT_EQ(DecideAutoPlayStep(5, 1, PlayDirection::Forwards, true, 1800, 1801, 0).kind, Kind::Step);
}

TEST(AutoPlayStepRule, TickCounterWrapsRound) {
  // Sixteen ticks before the wrap: last + 30 becomes 14, yet the unsigned difference is still 30.
  // A plain comparison of the two tick values would go wrong here.
  const unsigned last = 0xFFFFFFF0u;
  EXPECT_EQ(DecideAutoPlayStep(5, 1, PlayDirection::Forwards, true, 30, last + 30, last).kind, Kind::Wait);
  EXPECT_EQ(DecideAutoPlayStep(5, 1, PlayDirection::Forwards, true, 30, last + 31, last).kind, Kind::Step);
}

}  // namespace
