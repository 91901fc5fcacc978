#pragma once
// The reference the folder benchmarks compare against: one plain stat of each
// host file, the least any listing with file times must do.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace bench_reference {

inline void StatEachFile(benchmark::State& state, const std::vector<std::string>& host_paths) {
  for (auto _ : state) {
    struct stat status;
    for (const std::string& path : host_paths) {
      if (stat(path.c_str(), &status) != 0) state.SkipWithError("stat failed");
      benchmark::DoNotOptimize(status.st_mtime);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(host_paths.size()));
}

}  // namespace bench_reference
