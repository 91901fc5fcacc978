#pragma once
// What the fault-injection trials share: their number, and the names a folder
// holds after a trial.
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

inline std::vector<std::string> Names(const std::string& host_folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_folder))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace fault_trials
