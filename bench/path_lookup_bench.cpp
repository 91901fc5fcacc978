// Opening the files of a camera folder ("IMG_0001.JPG" ...) by the lower-case
// names the program forms ("...\IMG_0001.jpg"): path translation with its
// case-insensitive lookup and a stat, against a plain stat of the exact host
// names (the reference).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace {

constexpr int kFiles = 1000;

class CameraFolder {
 public:
  CameraFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivu-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/config");
    std::filesystem::create_directories(root_ + "/c/DCIM/100PHOTO");
    std::ofstream(root_ + "/config/drives") << "C: fixed " << root_ << "/c\n";
    setenv("MIVU_CONFIG", (root_ + "/config").c_str(), 1);
    win::ReloadPlatformConfig();
    char name[32];
    for (int i = 1; i <= kFiles; ++i) {
      std::snprintf(name, sizeof name, "IMG_%04d", i);
      std::ofstream(root_ + "/c/DCIM/100PHOTO/" + name + ".JPG") << "x";
      program_paths_.push_back(std::string("C:\\DCIM\\100PHOTO\\") + name + ".jpg");
      host_paths_.push_back(root_ + "/c/DCIM/100PHOTO/" + name + ".JPG");
    }
    // Let the folder's modification time settle, as it has for a folder the user opens.
    usleep(200'000);
  }
  ~CameraFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::vector<std::string>& program_paths() const { return program_paths_; }
  const std::vector<std::string>& host_paths() const { return host_paths_; }

 private:
  std::string root_;
  std::vector<std::string> program_paths_;
  std::vector<std::string> host_paths_;
};

CameraFolder& Folder() {
  static CameraFolder folder;
  return folder;
}

void BM_StatExactHostNames(benchmark::State& state) {
  const std::vector<std::string>& paths = Folder().host_paths();
  struct stat st;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      if (stat(path.c_str(), &st) != 0) state.SkipWithError("missing file");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_StatExactHostNames);

void BM_StatThroughCaseInsensitiveLookup(benchmark::State& state) {
  const std::vector<std::string>& paths = Folder().program_paths();
  struct stat st;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      std::optional<std::string> host = win::ToHostPath(path);
      if (!host || stat(host->c_str(), &st) != 0) state.SkipWithError("lookup failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_StatThroughCaseInsensitiveLookup);

// The first opening of a folder: every lookup after a change of the folder by
// another program rescans it once. The folder's time is set to seconds long past,
// a different one each time.
void BM_FirstLookupAfterFolderChange(benchmark::State& state) {
  const std::vector<std::string>& paths = Folder().program_paths();
  const std::string& first = Folder().host_paths()[0];
  const std::string folder = first.substr(0, first.rfind('/'));
  time_t seconds = 1'000'000'000;
  for (auto _ : state) {
    timespec times[2] = {{++seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, folder.c_str(), times, 0);
    benchmark::DoNotOptimize(win::ToHostPath(paths[0]));
  }
}
BENCHMARK(BM_FirstLookupAfterFolderChange);

}  // namespace

BENCHMARK_MAIN();
