#pragma once
// What the fault-injection trials share: their number, and the names a folder
// holds after a trial.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fault_trials {

// MIVU_KILL_TRIALS, 200 unless set.
inline int Trials() {
  const char* text = std::getenv("MIVU_KILL_TRIALS");
  const int trials = text != nullptr ? std::atoi(text) : 0;
  return trials > 0 ? trials : 200;
}

// MIVU_KILL_TRIALS too, but a quarter of the default unless set: for trials
// whose each run writes much (a whole journal).
inline int ShortTrials() { return std::getenv("MIVU_KILL_TRIALS") != nullptr ? Trials() : 50; }

inline long long NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Runs work in a child, killed after delay microseconds unless it ended before;
// returns how long an unkilled run took (delay < 0: never killed).
inline long long RunKilledAfter(long long delay, void (*work)()) {
  const long long start = NowMicroseconds();
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  if (child < 0) return -1;
  if (delay >= 0) {
    timespec wait{static_cast<time_t>(delay / 1'000'000), static_cast<long>(delay % 1'000'000) * 1000};
    nanosleep(&wait, nullptr);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return NowMicroseconds() - start;
}

inline std::vector<std::string> Names(const std::string& host_folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_folder))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace fault_trials
