#pragma once
// Auto-play's intervals, its texts and the step rule the view's timer follows.
#include <string>

constexpr int kIntervalCount = 26;
constexpr int kLastIntervalIndex = kIntervalCount - 1;
constexpr int kDefaultIntervalIndex = 6;  // 3 seconds
// Interval lengths by index, in tenths of a second (= ticks of the view's timer).
constexpr int kIntervalTenths[kIntervalCount] = {0,   5,   10,  15,  20,  25,  30,   40,  50,
                                                 60,  70,  80,  90,  100, 120, 150,  180, 200,
                                                 250, 300, 400, 500, 600, 900, 1200, 1800};

enum class PlayDirection { Backwards = 0, Forwards = 1 };

// An index read from the profile, brought into the table.
int ClampIntervalIndex(int index);

// "%d.%d sec" for a length that is not whole seconds, else "%3d sec".
std::string IntervalText(int tenths);
// "%3d/%d" with the 1-based position and the count; empty for an empty folder.
std::string PositionText(int current, int count);

struct AutoPlayStep {
  enum class Kind { Wait, Stop, Step } kind = Kind::Wait;
  int next = -1;  // the entry to make current, for Step
};

// One timer tick of a running auto-play. Without repeat, reaching the end in the
// playing direction stops at once (tested at every tick, so a start at the end
// stops straight away). Otherwise a step is due at the first tick when more than
// interval ticks have passed since the last one (unsigned, so the counter may wrap).
AutoPlayStep DecideAutoPlayStep(int count, int current, PlayDirection direction, bool repeat,
                                unsigned interval, unsigned tick, unsigned last_step_tick);
