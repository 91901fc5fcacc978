// What the undo journal adds to each sorting key: recording one move in a journal
// that holds a thousand actions (read, appended and flushed, cut back as it grows),
// and the check that greys the menu item, against the move of a 3 MB picture that
// each record accompanies (the reference: MoveImageFile to another folder and
// back, with the deletes of the sources).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileops/file_move.h"
#include "fileops/undo_journal.h"
#include "platform/drives.h"
#include "platform/filesystem.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPictureBytes = 3 * 1024 * 1024;

class BenchFolders {
 public:
  BenchFolders() {
    std::string pattern = (fs::temp_directory_path() / "mivu-undo-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ + "/config");
    fs::create_directories(root_ + "/c/a");
    fs::create_directories(root_ + "/c/b");
    std::ofstream(root_ + "/config/drives") << "C: fixed " << root_ << "/c\n";
    setenv("MIVU_CONFIG", (root_ + "/config").c_str(), 1);
    win::ReloadPlatformConfig();
    std::string picture(kPictureBytes, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 + (i >> 9));
    std::ofstream(root_ + "/c/a/picture.jpg", std::ios::binary) << picture;
    // A journal of a thousand actions, as after a long sorting session.
    std::string journal(JournalSignature());
    for (int i = 1; i <= kKeptActions; ++i) {
      UndoAction action = Move();
      action.sequence = static_cast<std::uint64_t>(i);
      journal += SerializeRecord(action);
    }
    std::ofstream(root_ + "/config/undo.journal", std::ios::binary) << journal;
  }
  ~BenchFolders() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static UndoAction Move() {
    UndoAction action;
    action.folder = "C:\\Photos\\1997\\summer";
    action.target_folder = "C:\\Sorted\\beach";
    action.name = "IMG_0001.JPG";
    action.size = static_cast<std::int64_t>(kPictureBytes);
    action.modification_time = 1'000'000'001;
    return action;
  }

 private:
  std::string root_;
};

BenchFolders& Folders() {
  static BenchFolders folders;
  return folders;
}

void BM_RecordMove(benchmark::State& state) {
  Folders();
  CUndoJournal journal;
  for (auto _ : state) {
    UndoAction action = BenchFolders::Move();
    if (!journal.Record(action)) state.SkipWithError("not recorded");
  }
}
BENCHMARK(BM_RecordMove)->Unit(benchmark::kMillisecond);

void BM_CanTakeBack(benchmark::State& state) {
  Folders();
  CUndoJournal journal;
  for (auto _ : state) benchmark::DoNotOptimize(journal.NewestOpenAction());
}
BENCHMARK(BM_CanTakeBack)->Unit(benchmark::kMillisecond);

// Reference: two moves of the picture (there and back) per iteration, so time / 2
// is one move.
void BM_MoveImageFileThereAndBack(benchmark::State& state) {
  Folders();
  for (auto _ : state) {
    if (MoveImageFile("C:\\a", "C:\\b", "picture.jpg") != 1 || win::_unlink("C:\\a\\picture.jpg") != 0 ||
        MoveImageFile("C:\\b", "C:\\a", "picture.jpg") != 1 || win::_unlink("C:\\b\\picture.jpg") != 0)
      state.SkipWithError("move failed");
  }
}
BENCHMARK(BM_MoveImageFileThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
