// OpenFolder of a folder of 10,000 camera files whose thumbnails all exist, where
// every tenth name has no code page 932 form (accented Latin, emoji, Hangul,
// simplified Chinese, a byte that is not UTF-8, a character Windows forbids), in
// the running program, against the same folder with plain names only (the
// reference), both in one program and one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_program.h"

namespace {

constexpr int kFiles = 10'000;
constexpr const char* kPlainFolder = "C:\\DCIM\\PLAIN";
constexpr const char* kMixedFolder = "C:\\DCIM\\MIXED";
// What the mixed folder's every tenth name holds in place of "IMG_".
constexpr const char* kEscapedPrefixes[] = {"caf\xC3\xA9_", "\xF0\x9F\x98\x80_", "\xEC\x82\xAC\xEC\xA7\x84_",
                                            "\xE9\xA3\x8E\xE6\x99\xAF_", "caf\xE9_", "a?b_"};

// A sparse file of the given size with the benchmarks' time: a listing reads
// only its status.
void MakeSparseFile(const std::string& host_path, off_t size) {
  std::ofstream{host_path, std::ios::binary};
  if (truncate(host_path.c_str(), size) != 0) std::abort();
  bench_program::SetTimes(host_path);
}

class TwoFolders {
 public:
  TwoFolders() {
    bench_program::MakeStoreAndProfile(drive_, kPlainFolder);
    MakeFolder("DCIM/PLAIN", false);
    MakeFolder("DCIM/MIXED", true);
    program_ = std::make_unique<bench_program::StartedProgram>();
    for (int i = 0; i < 4; ++i) program_->Tick();
  }
  CMivuDoc* doc() { return program_->view().GetDocument(); }

 private:
  void MakeFolder(const std::string& relative, bool mixed) {
    std::filesystem::create_directories(drive_.HostPath(relative));
    char number[16];
    for (int i = 1; i <= kFiles; ++i) {
      std::snprintf(number, sizeof number, "%04d", i);
      const std::string base =
          (mixed && i % 10 == 0 ? std::string(kEscapedPrefixes[(i / 10) % std::size(kEscapedPrefixes)])
                                : std::string("IMG_")) +
          number + (mixed ? "m" : "p");
      const std::string jpeg = drive_.HostPath(relative + "/" + base + ".JPG");
      MakeSparseFile(jpeg, 2'000'000 + i * 37);
      const std::string tag = bench_program::HostFileTag(jpeg);
      MakeSparseFile(drive_.HostPath("Thumbnails/") + tag[0] + "/" + base + "-" + tag + ".bmp", 15798);
    }
  }

  bench_photos::PhotoDrive drive_;  // first made, last removed
  std::unique_ptr<bench_program::StartedProgram> program_;
};

TwoFolders& Folders() {
  static TwoFolders folders;
  return folders;
}

void Open(benchmark::State& state, const char* folder) {
  CMivuDoc* doc = Folders().doc();
  for (auto _ : state) {
    doc->OpenFolder(folder);
    if (doc->table().count != kFiles || doc->table().missing_thumbnails) state.SkipWithError("thumbnails not found");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_OpenFolderOfPlainNames(benchmark::State& state) { Open(state, kPlainFolder); }
void BM_OpenFolderWithATenthEscaped(benchmark::State& state) { Open(state, kMixedFolder); }
// Side by side, in turn, so that both meet the same cache and the same load.
BENCHMARK(BM_OpenFolderOfPlainNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFolderWithATenthEscaped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFolderOfPlainNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFolderWithATenthEscaped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
