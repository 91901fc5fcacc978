// Sorting actions and the journal's compaction, killed at random moments
// (SIGKILL): no picture is lost or cut, every action the journal kept stays, and
// Ctrl+Z afterwards brings the picture back whole. A short round runs in the test
// command; MIVU_KILL_TRIALS sets a longer one:
//   MIVU_KILL_TRIALS=1000 build/tests/fileops/fileops_tests --gtest_filter='KilledSort*'
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fileops/picture_moves.h"
#include "fileops/take_back.h"
#include "fileops/undo_journal.h"
#include "fileops/undo_record.h"
#include "platform/gui/app.h"
#include "tests/fileops/fault_trials.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using fault_trials::Names;
using fault_trials::RunKilledAfter;
using fault_trials::ShortTrials;

class QuietListener : public RemoveEntryListener {
 public:
  void ShowEntryAfterRemoval(int) override {}
  void RefreshImageWindowIfShown() override {}
  void SetAutoPlayRange(int, int) override {}
};

// The grid shows a third folder: taking back touches only the files.
class ElsewhereHost : public TakeBackHost {
 public:
  ElsewhereHost() : table_(std::make_unique<FolderTable>()) { table_->open_folder = "C:\\elsewhere"; }
  FolderTable& Table() override { return *table_; }
  StoreSettings Settings() override { return {"C:\\Thumbnails", "C:\\ScrapBook", false}; }
  RemoveEntryListener& RemovalListener() override { return listener_; }
  void ShowEntryAgain(const std::string&) override {}
  void TellRefusal(const std::string& file_name, const std::string& reason) override {
    refusals.push_back(file_name + ": " + reason);
  }
  std::vector<std::string> refusals;

 private:
  std::unique_ptr<FolderTable> table_;
  QuietListener listener_;
};

// The entry of C:\pics\a.jpg, as the listing makes it, sorted by the action.
void SortInChild(bool delete_it) {
  auto table = std::make_unique<FolderTable>();
  table->open_folder = "C:\\pics";
  table->count = 1;
  std::snprintf(table->entries[0].name, sizeof table->entries[0].name, "a");
  std::snprintf(table->entries[0].tag, sizeof table->entries[0].tag, "abc");
  const StoreSettings settings{"C:\\Thumbnails", "C:\\ScrapBook", false};
  int index = 0;
  QuietListener listener;
  if (delete_it)
    DeleteEntry(*table, settings, index, listener);
  else
    MoveEntryToFolder(*table, settings, index, "C:\\dest", listener);
}

class KilledSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDrives({"C: fixed " + config_.Host("c")});
    for (char letter = 'a'; letter <= 'z'; ++letter) config_.Host(std::string("c/Thumbnails/") + letter);
    win::SetMessageBoxHandler([](const std::string&, win::UINT) { return win::IDOK; });
  }
  void TearDown() override { win::SetMessageBoxHandler(nullptr); }
  mivu_test::TempConfig config_;
};

TEST_F(KilledSortTest, AKilledMoveOrDeleteLosesNoPictureAndCtrlZBringsItBackWhole) {
  std::string picture(512 << 10, '\0');
  std::mt19937 random(2027);
  for (char& c : picture) c = static_cast<char>(random());
  const std::string pics = config_.Host("c/pics");
  const std::string dest = config_.Host("c/dest");
  const std::string trash = config_.data_home() + "/Trash/files";
  static void (*const kMove)() = [] { SortInChild(false); };
  static void (*const kDelete)() = [] { SortInChild(true); };

  // Whether the trial left a whole picture under the name a.jpg (or the trash's
  // name for it) in folder; a cut one fails the trial.
  const auto whole_in = [&picture](const std::string& folder) {
    if (!fs::exists(folder + "/a.jpg")) return false;
    EXPECT_EQ(mivu_test::ReadHostFile(folder + "/a.jpg"), picture) << "cut picture in " << folder;
    return true;
  };
  mivu_test::WriteHostFile(pics + "/a.jpg", picture);
  const long long move_time = RunKilledAfter(-1, kMove);
  ElsewhereHost host;
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host), 1);
  const long long delete_time = RunKilledAfter(-1, kDelete);
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host), 1);
  ASSERT_TRUE(whole_in(pics));

  int taken_back = 0;
  for (int trial = 0; trial < ShortTrials(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool deleting = trial % 2 == 1;
    const long long whole = deleting ? delete_time : move_time;
    RunKilledAfter(std::uniform_int_distribution<long long>(0, whole + whole / 4)(random), deleting ? kDelete : kMove);
    const bool in_pics = whole_in(pics);
    const bool elsewhere = whole_in(deleting ? trash : dest);
    ASSERT_TRUE(in_pics || elsewhere);  // never lost
    // Ctrl+Z takes back what the journal holds; a kill before the record left the
    // source, and only a copy (or a trashed picture no record names) to clear.
    if (CanTakeBack(ProgramUndoJournal())) {
      ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host), 1) << testing::PrintToString(host.refusals);
      ++taken_back;
    } else if (elsewhere && in_pics) {
      fs::remove((deleting ? trash : dest) + "/a.jpg");
    } else if (elsewhere) {
      fs::rename(trash + "/a.jpg", pics + "/a.jpg");
    }
    for (const std::string& info : Names(config_.data_home() + "/Trash/info")) fs::remove(config_.data_home() + "/Trash/info/" + info);
    ASSERT_TRUE(whole_in(pics));
    ASSERT_FALSE(fs::exists(dest + "/a.jpg"));
    ASSERT_FALSE(fs::exists(trash + "/a.jpg"));
  }
  RecordProperty("taken_back", taken_back);
}

TEST_F(KilledSortTest, AKilledCompactionKeepsEveryActionItKeeps) {
  // A journal one action short of its compaction, the newest two taken back.
  std::string bytes(JournalSignature());
  std::uint64_t sequence = 0;
  const int total = kKeptActions + kCompactionSlack - 1;
  for (int i = 0; i < total; ++i) {
    UndoAction action;
    action.kind = UndoKind::kMove;
    action.folder = "C:\\pics";
    action.target_folder = "C:\\dest";
    action.name = std::to_string(i) + ".jpg";
    action.sequence = ++sequence;
    bytes += SerializeRecord(action);
  }
  for (std::uint64_t target : {sequence, sequence - 1}) {
    UndoAction mark;
    mark.kind = UndoKind::kTakenBack;
    mark.target = target;
    mark.sequence = ++sequence;
    bytes += SerializeRecord(mark);
  }
  const std::string journal = config_.config_folder() + "/undo.journal";
  static void (*const kRecord)() = [] {
    UndoAction action;
    action.kind = UndoKind::kMove;
    action.folder = "C:\\pics";
    action.target_folder = "C:\\dest";
    action.name = "new.jpg";
    ProgramUndoJournal().Record(action);
  };
  mivu_test::WriteHostFile(journal, bytes);
  const long long whole = RunKilledAfter(-1, kRecord);
  ASSERT_LT(mivu_test::ReadHostFile(journal).size(), bytes.size());  // it did compact

  std::mt19937 random(4242);
  std::uniform_int_distribution<long long> moment(0, whole + whole / 4);
  for (int trial = 0; trial < ShortTrials(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    mivu_test::WriteHostFile(journal, bytes);
    RunKilledAfter(moment(random), kRecord);
    CUndoJournal reader;
    std::optional<UndoAction> newest = reader.NewestOpenAction();
    ASSERT_TRUE(newest);
    // The new action, or none of it; then the newest action not taken back.
    if (newest->name == "new.jpg") {
      reader.MarkTakenBack(newest->sequence);
      newest = reader.NewestOpenAction();
      ASSERT_TRUE(newest);
    }
    EXPECT_EQ(newest->name, std::to_string(total - 3) + ".jpg");
    // Every one of the last kept actions is still there, in order.
    const JournalContents contents = ParseJournal(mivu_test::ReadHostFile(journal));
    std::vector<std::string> names;
    for (const UndoAction& record : contents.records)
      if (record.kind == UndoKind::kMove && record.name != "new.jpg") names.push_back(record.name);
    ASSERT_GE(names.size(), static_cast<std::size_t>(kKeptActions - 1));
    for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(kKeptActions); ++k)
      ASSERT_EQ(names[names.size() - 1 - k], std::to_string(total - 1 - static_cast<int>(k)) + ".jpg");
  }
}

}  // namespace
