// Loading a folder of 1,000 camera files ("IMG_0001.JPG" ...) whose thumbnails
// all exist, against reading the status of those 2,000 files with a plain stat
// of their exact host names (the reference).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_photos.h"
#include "bench/stat_reference.h"
#include "folder/load_folder.h"
#include "platform/cfile.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::time_t kTime = 1'200'000'000;

// A sparse file: the size without the bytes, which a listing never reads.
void MakeFile(const std::string& host_path, std::size_t size) {
  // The temporary stream creates the file, or empties an existing one, and closes it at the
  // semicolon, so truncate() has a file to extend with a hole.
  std::ofstream{host_path, std::ios::binary};
  if (truncate(host_path.c_str(), static_cast<off_t>(size)) != 0) std::abort();
  // Access and modification time both become kTime. This has to follow truncate(), which would set
  // the modification time again.
  struct timespec times[2] = {{kTime, 0}, {kTime, 0}};
  if (utimensat(AT_FDCWD, host_path.c_str(), times, 0) != 0) std::abort();
}

using NoView = QuietFolderLoadListener;

class CameraFolder {
 public:
  CameraFolder() {
    std::filesystem::create_directories(drive_.HostPath("DCIM/100PHOTO"));
    // MakeFile creates no folders and aborts if the file cannot be made, so the sub-folder for
    // each letter a thumbnail's tag may start with has to exist first.
    for (char c = 'a'; c <= 'z'; ++c) std::filesystem::create_directories(drive_.HostPath("Thumbnails/") + c);
    settings_.main_store = "C:\\Thumbnails";
    settings_.scrapbook_folder = "C:\\ScrapBook";

    char name[32];
    for (int i = 1; i <= kFiles; ++i) {
      std::snprintf(name, sizeof name, "IMG_%04d", i);
      const std::string jpeg = drive_.HostPath(std::string("DCIM/100PHOTO/") + name + ".JPG");
      // The sizes run from 2,000,037 to 2,037,000 bytes, so no two pictures have the same one
      // although MakeFile gives them all one time.
      MakeFile(jpeg, 2'000'000 + static_cast<std::size_t>(i) * 37);
      char tag[kThumbTagLength + 1];
      win::CFileStatus status;
      // Asks for ".jpg" although the host file ends in ".JPG", so the lookup has to ignore case.
      if (!win::CFile::GetStatus((std::string("C:\\DCIM\\100PHOTO\\") + name + ".jpg").c_str(), status))
        std::abort();
      // The tag is computed from the status as read back, not from the values given to MakeFile,
      // and the thumbnail is filed under its first letter: a tag starting with k gives
      // Thumbnails/k/IMG_0001-k....bmp.
      ThumbTag(status.m_size, status.m_ctime, tag);
      const std::string thumbnail = drive_.HostPath("Thumbnails/") + tag[0] + "/" + name + "-" + tag + ".bmp";
      MakeFile(thumbnail, 15798);
      host_paths_.push_back(jpeg);
      host_paths_.push_back(thumbnail);
    }
    // Let the folders' modification times settle, as they have for a folder the user opens.
    usleep(200'000);
  }

  const std::vector<std::string>& host_paths() const { return host_paths_; }
  const StoreSettings& settings() const { return settings_; }

 private:
  bench_photos::PhotoDrive drive_;
  std::vector<std::string> host_paths_;
  StoreSettings settings_;
};

// Built on the first call and shared by both benchmarks, which call it before their timed loops.
CameraFolder& Folder() {
  static CameraFolder folder;
  return folder;
}

void BM_LoadFolder(benchmark::State& state) {
  CameraFolder& folder = Folder();
  auto table = std::make_unique<FolderTable>();
  NoView view;
  for (auto _ : state) {
    ClearTable(*table);
    table->open_folder = "C:\\DCIM\\100PHOTO";
    LoadFolder(*table, folder.settings(), view);
    // A load that misses pictures or thumbnails does different work, so it is reported as an
    // error.
    if (table->count != kFiles || table->missing_thumbnails) state.SkipWithError("thumbnails not found");
    benchmark::DoNotOptimize(table->entries[0].tag);
  }
  // Counts pictures, 1,000 a load, not the 2,000 files behind them.
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond);

void BM_StatOfTheSameFiles(benchmark::State& state) { bench_reference::StatEachFile(state, Folder().host_paths()); }
BENCHMARK(BM_StatOfTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
